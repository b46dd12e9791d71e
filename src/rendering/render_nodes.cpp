#include "rendering/render_nodes.hpp"

namespace tavik {

namespace {

void collect(const NodeItem& item, bool only_visible, std::vector<NodeItem>& out) {
    std::vector<NodeItem> children;
    bool children_first = false;
    {
        auto node = item.read();
        if (only_visible && !node->settings.visible) return;
        children = node->children;
        children_first = node->settings.render_children_first;
    }
    if (!children_first) out.push_back(item);
    for (const NodeItem& child : children) collect(child, only_visible, out);
    if (children_first) out.push_back(item);
}

}  // namespace

std::vector<NodeItem> collect_render_nodes(const std::vector<NodeItem>& nodes, bool only_visible) {
    std::vector<NodeItem> out;
    for (const NodeItem& node : nodes) collect(node, only_visible, out);
    return out;
}

}  // namespace tavik
