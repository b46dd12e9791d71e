#include "state/scene/node_walk.hpp"

#include "state/scene/node.hpp"

namespace tavik::node {

namespace {
void collect_into(const std::vector<NodeItem>& list, std::vector<NodeItem>& out) {
    for (const auto& item : list) {
        out.push_back(item);
        auto guard = item.read();
        collect_into(guard->children, out);
    }
}
}  // namespace

std::vector<NodeItem> collect_nodes_recursive(const std::vector<NodeItem>& list) {
    std::vector<NodeItem> out;
    collect_into(list, out);
    return out;
}

std::vector<std::uint32_t> collect_node_ids_recursive(const std::vector<NodeItem>& list) {
    std::vector<std::uint32_t> ids;
    for (const auto& item : collect_nodes_recursive(list)) ids.push_back(item.read()->id);
    return ids;
}

}  // namespace tavik::node
