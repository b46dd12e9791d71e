#pragma once
// Depth-first collection of node subtrees: each node before its children,
// children in list order, a whole subtree before the next sibling.

#include <cstdint>
#include <functional>
#include <vector>

#include "state/scene/components/component.hpp"

namespace tavik::node {

// Visits every node of the lists in that order, with a stack of its own (a
// hierarchy of any depth walks in time linear in its nodes); `visit` answers
// whether to go below the node it is given.
void walk_depth_first(const std::vector<NodeItem>& list, const std::function<bool(const NodeItem&)>& visit);

// Each handle of the list followed by every node below it.
std::vector<NodeItem> collect_nodes_recursive(const std::vector<NodeItem>& list);
// The ids of the same nodes, in the same order.
std::vector<std::uint32_t> collect_node_ids_recursive(const std::vector<NodeItem>& list);

}  // namespace tavik::node
