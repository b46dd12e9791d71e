#pragma once
// Node steps shared by the model readers.

#include <string>

#include "state/scene/node.hpp"

namespace tavik::model_nodes {

// A node marked as the root of a loaded file, with the file as its source.
NodeItem create_model_root(std::string name, const std::string& path);
// Gives the node its own instance (unit transform), the way nodes are drawn.
InstanceItem add_self_instance(const NodeItem& node);
// Marks every component below `root` (the root's own are left) as from_file.
void tag_components_from_file(const NodeItem& root);

}  // namespace tavik::model_nodes
