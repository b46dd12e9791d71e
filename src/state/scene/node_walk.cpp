/*
 * Walks node trees with an explicit stack, and builds both flat collections on that one walk, so
 * handles and ids come out in the same order.
 */
#include "state/scene/node_walk.hpp"

#include "state/scene/node.hpp"

namespace tavik::node {

void walk_depth_first(const std::vector<NodeItem>& list, const std::function<bool(const NodeItem&)>& visit) {
    // The back of the vector is the top of the stack, so lists go in reversed: for [a, b], b is
    // pushed first and a is popped first.
    std::vector<NodeItem> open(list.rbegin(), list.rend());
    while (!open.empty()) {
        const NodeItem item = std::move(open.back());
        open.pop_back();
        if (!visit(item)) continue;
        // Read after `visit` returns, so children the callback adds to this node are still walked.
        auto guard = item.read();
        open.insert(open.end(), guard->children.rbegin(), guard->children.rend());
    }
}

std::vector<NodeItem> collect_nodes_recursive(const std::vector<NodeItem>& list) {
    std::vector<NodeItem> out;
    walk_depth_first(list, [&out](const NodeItem& item) {
        out.push_back(item);
        return true;
    });
    return out;
}

std::vector<std::uint32_t> collect_node_ids_recursive(const std::vector<NodeItem>& list) {
    std::vector<std::uint32_t> ids;
    for (const auto& item : collect_nodes_recursive(list)) ids.push_back(item.read()->id);
    return ids;
}

}  // namespace tavik::node
