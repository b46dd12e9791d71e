#pragma once
// Small helpers of the model loaders.

#include <cstdint>
#include <vector>

#include "state/scene/node.hpp"

namespace tavik::gltf {

// The extra the glTF loader writes on every node it creates: the index of the
// glTF node it stands for (several engine nodes may carry the same index).
inline constexpr const char* json_index_key = "__internal_json_index";

// The nodes of the list (in order) whose json index extra equals the index.
std::vector<NodeItem> nodes_with_json_index(const std::vector<NodeItem>& nodes, std::uint64_t index);

}  // namespace tavik::gltf
