#pragma once
// The single entry through which a model file becomes a LoadedModel: the
// reader is chosen by the file's extension, and afterwards the textures that
// none of the model's materials uses are dropped. Beside it, small helpers of
// the glTF reader: finding the engine nodes made from one glTF node, and
// reading a mesh's morph target names and displacements. The readers check
// every index and byte range against the file, so a broken file gives
// nothing instead of reading past its buffers.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include "helper/result.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/light.hpp"
#include "state/scene/node.hpp"

namespace tavik {

namespace gltf {
struct ParsedFile;
}  // namespace gltf
namespace wavefront {
struct ParsedFile;
}  // namespace wavefront
namespace loader {
class ParsedModelCache;
}  // namespace loader

struct ModelLoadRequest {
    std::string path;       // also the text of a failure
    std::string extension;  // without the dot, as taken from the path: "obj", "glb" or "gltf" in any case
    // Textures loaded before for this scene, under resource_utils::texture_cache_key.
    std::optional<std::unordered_map<std::string, TextureItem>> known_textures;
    // Materials loaded before for this scene, by name.
    std::optional<std::unordered_map<std::string, ComponentItem>> known_materials;
    std::uint32_t max_texture_resolution = 0;  // 0: no limit
    bool reuse_materials_by_name = false;
    bool drop_unused_textures = true;
    bool skip_lights_and_cameras = true;
    bool create_mipmaps = false;
    // The model files this load job has parsed; none: the file is parsed for this load alone.
    std::shared_ptr<loader::ParsedModelCache> parsed_models;
};

// What a reader produced, ready to be filed into a scene.
struct LoadedModel {
    std::vector<NodeItem> roots;
    std::vector<NodeItem> nodes;  // the roots first, then every node below them, depth first
    std::vector<TextureItem> textures;
    std::vector<ComponentItem> materials;
    std::vector<MeshResourceItem> meshes;
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    ModelLoadRequest request;  // an unchanged copy

    explicit LoadedModel(ModelLoadRequest copy) : request(std::move(copy)) {}
};

namespace loader {

// The model files one scene load job has read, parsed and decoded, by path
// and the settings the decode depends on (size limit, mip chains), so that
// every object naming a file is built from one parse: each gets nodes,
// components and materials of its own and shares the file's textures and
// mesh resources. A file that failed is kept as its failure. One job's
// cache, used on that job's worker only.
//
// A file of another name in the same folder whose bytes are those of a file
// parsed here (copies of one model) is built from that parse too: what it
// names beside itself resolves to the same files. The last few parses
// forgotten stay for such copies (not for their own paths).
class ParsedModelCache {
public:
    using File = std::variant<std::shared_ptr<gltf::ParsedFile>, std::shared_ptr<wavefront::ParsedFile>>;
    using Parsed = Result<File>;
    const Parsed* find(const ModelLoadRequest& request) const;
    // The parse of a file in the request's folder with the same bytes, kept
    // from now on under the request's path too; none when there is no such
    // file or the request's file cannot be read.
    const Parsed* find_same_bytes(const ModelLoadRequest& request);
    const Parsed& keep(const ModelLoadRequest& request, Parsed parsed);
    // Lets go of the file under every setting, once no further object needs it.
    void forget(const std::string& path);

private:
    using Key = std::tuple<std::string, std::uint32_t, bool>;
    // The folder, the bytes' hash and size, and the decode settings.
    using BytesKey = std::tuple<std::string, std::string, std::size_t, std::uint32_t, bool>;
    static Key key(const ModelLoadRequest& request);
    std::map<Key, Parsed> files_;
    std::map<BytesKey, Key> by_bytes_;
    // The bytes key of each path a successful parse is kept under.
    std::map<Key, BytesKey> bytes_of_;
    // The latest parses forgotten under every path, for copies of other
    // names still to come (the path forgotten itself is parsed again).
    struct Forgotten {
        BytesKey content;
        Key key;
        Parsed parsed;
    };
    static constexpr std::size_t forgotten_kept = 4;
    std::vector<Forgotten> forgotten_;
    // The bytes key of the request whose file find_same_bytes read last and
    // found no copy for: keep() files the parse under it.
    std::optional<std::pair<Key, BytesKey>> pending_;
};

// The reader is chosen by the extension, ignoring case; one that names no
// reader is logged and fails. A reader's failure comes back unchanged. A file
// found in the request's cache is not read again.
Result<LoadedModel> load_model_file(const ModelLoadRequest& request);

// Drops, in place and keeping order, the textures that none of the materials uses.
void drop_unused_textures(std::vector<TextureItem>& textures, const std::vector<ComponentItem>& materials);
inline void drop_unused_textures(LoadedModel& model) { drop_unused_textures(model.textures, model.materials); }

}  // namespace loader

namespace gltf {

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

}  // namespace gltf

}  // namespace tavik
