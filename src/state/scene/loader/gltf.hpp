#pragma once
// The glTF 2.0 import (JSON .gltf and binary .glb): one model root with the
// file's node tree below it, textures, materials, mesh resources, cameras,
// skins and animations. The glTF library parses and validates the document;
// buffers, images and accessors are read by the import itself, and extras
// come from the document's JSON as our own reader sees it, so that 64-bit
// integers stay exact.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "helper/json/value.hpp"
#include "helper/result.hpp"
#include "state/scene/loader/loader.hpp"

namespace tavik::gltf {

struct ParsedFile;

// The deepest node hierarchy a file may hold (a root node is at depth 1): the
// scene's walks go down a level per call, so a deeper file is refused whole.
inline constexpr std::size_t max_node_depth = 128;

// A file that cannot be read, a document the glTF library refuses, a node
// hierarchy deeper than `max_node_depth` and a buffer that cannot be loaded
// fail the import; nothing is created then.
Result<LoadedModel> load_file(const ModelLoadRequest& request);
// The two halves of load_file, for loads that build one file many times:
// reading, parsing and decoding the pictures (its failures are load_file's),
// then making a model of the parsed file with nodes, components and
// materials of its own. Only the first build of a file writes the step lines.
Result<std::shared_ptr<ParsedFile>> parse_file(const ModelLoadRequest& request);
Result<LoadedModel> build_model(ParsedFile& parsed, const ModelLoadRequest& request, bool log_steps);

// Typed entries from a glTF extras object, members in key order, each marked
// as coming from an asset. Null, arrays and objects are not kept (warned).
void merge_json_extras(Extras& extras, const json::Value* value);
// The `tavik_` keys of the node's extras into its settings; other kinds under
// a key count as absent.
void apply_node_extras(Node& node);

struct LocalTransform {
    glm::vec3 translation{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles (Rz · Ry · Rx), radians
    glm::vec3 scale{1.0f};

    // Within 1e-6 of no translation and no rotation, and a scale of 1 to six decimals.
    bool is_identity() const;
};

// The Euler angles of a rotation quaternion (normalised first).
glm::vec3 euler_angles(const glm::quat& rotation);

}  // namespace tavik::gltf
