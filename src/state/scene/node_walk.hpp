#pragma once
// Depth-first collection of node subtrees: each node before its children,
// children in list order, a whole subtree before the next sibling.

#include <cstdint>
#include <vector>

#include "state/scene/components/component.hpp"

namespace tavik::node {

// Each handle of the list followed by every node below it.
std::vector<NodeItem> collect_nodes_recursive(const std::vector<NodeItem>& list);
// The ids of the same nodes, in the same order.
std::vector<std::uint32_t> collect_node_ids_recursive(const std::vector<NodeItem>& list);

}  // namespace tavik::node
