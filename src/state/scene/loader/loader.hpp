#pragma once
// Small helpers of the model loaders: finding the engine nodes made from one
// glTF node, and reading a mesh's morph target names and displacements. The
// readers check every index and byte range against the file, so a broken
// file gives nothing instead of reading past its buffers.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <tiny_gltf.h>

#include "state/scene/node.hpp"

namespace tavik::gltf {

// The extra the glTF loader writes on every node it creates: the index of the
// glTF node it stands for (several engine nodes may carry the same index).
inline constexpr const char* json_index_key = "__internal_json_index";

// The nodes of the list (in order) whose json index extra equals the index.
std::vector<NodeItem> nodes_with_json_index(const std::vector<NodeItem>& nodes, std::uint64_t index);

// The texts of a JSON array, in order; elements that are not strings are
// skipped (logged), anything but an array gives none.
std::vector<std::string> json_string_list(const tinygltf::Value& array);

struct MorphTargetDisplacements {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec3> tangents;
};

// One morph target (attribute name to accessor index): an absent attribute
// gives an empty list; an attribute whose accessor cannot be read makes the
// whole target unreadable (none).
std::optional<MorphTargetDisplacements> read_morph_target(const tinygltf::Model& model,
                                                          const std::map<std::string, int>& target);

// A float VEC3 accessor, sparse values applied; none when it is not one or
// its data lies outside the file's buffers.
std::optional<std::vector<glm::vec3>> read_vec3_accessor(const tinygltf::Model& model, int accessor_index);

}  // namespace tavik::gltf
