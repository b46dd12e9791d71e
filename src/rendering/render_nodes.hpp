#pragma once
// The render node list: a scene's node tree flattened depth first, each node
// before its descendants unless it asks to be drawn after them.

#include <vector>

#include "state/scene/node.hpp"

namespace tavik {

// With `only_visible`, a hidden node is left out with its whole subtree.
std::vector<NodeItem> collect_render_nodes(const std::vector<NodeItem>& nodes, bool only_visible);

}  // namespace tavik
