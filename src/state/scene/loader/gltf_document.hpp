#pragma once
// What the steps of one glTF import share: the parsed document (through the
// glTF library, its buffers replaced by the ones the import loaded), the same
// JSON read by our own reader (for exact 64-bit extras and the original
// URIs), what was decoded and built from them, and the result so far. Only
// the import's own sources include this header.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "helper/json/value.hpp"
#include "state/scene/loader/loader.hpp"

namespace tavik::gltf {

// What parsing and decoding one file gives, kept while a scene load builds a
// model from it for every object that names the file. The textures and mesh
// resources made here are shared by every model built; each build makes its
// own nodes, components and materials.
struct ParsedFile {
    tinygltf::Model document;  // buffers replaced by the loaded ones
    json::Value json;          // the document's JSON as our reader sees it
    // Decoded textures by glTF image index (empty where an image failed).
    std::vector<TextureItem> image_textures;
    // Per use: the picture of an image in the colour space a slot needs.
    std::map<std::pair<std::size_t, bool>, TextureItem> textures_by_use;
    // Every texture made for the file, in the order made: the decoded ones,
    // then the copies for a second colour space.
    std::vector<TextureItem> textures;
    // By glTF mesh and primitive index, made on first use; empty for a
    // primitive without positions or triangles.
    std::map<std::pair<std::size_t, std::size_t>, MeshResourceItem> meshes;
};

// One model built from a parsed file.
struct Import {
    ParsedFile& parsed;
    const tinygltf::Model& document;
    const json::Value& json;
    LoadedModel& result;
    std::map<int, ComponentItem> materials;  // glTF material index to Material
    std::string file_name;                   // the model path, for names and sources
    bool log_steps = true;                   // the step lines, written by the first build of a file only
    // Nodes already placed in the scene being read: a file whose hierarchy is not a tree
    // (a node among its own descendants, or a child of two parents) must not recurse without end.
    std::vector<bool> nodes_reached;
};

// The JSON object at document[list][index], or nullptr.
const json::Object* json_entry(const json::Value& document, std::string_view list, std::size_t index);
// The entry's "extras" value, or nullptr.
const json::Value* json_extras(const json::Value& document, std::string_view list, std::size_t index);

// The steps of the import, in the order it runs them.
void load_materials(Import& import);
void load_node(Import& import, int node_index, const NodeItem& parent, const glm::mat4& parent_world,
               std::uint32_t depth);
void load_skins(Import& import, const NodeItem& root);
void load_animations(Import& import, const NodeItem& root);
void map_animatables(const NodeItem& root);
void load_joint_poses(const NodeItem& root);
void load_skin_bounds(const NodeItem& root);

}  // namespace tavik::gltf
