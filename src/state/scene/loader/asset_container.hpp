#pragma once
// AssetContainer: what one model load produced (nodes, textures, materials,
// mesh resources, cameras, lights) with the options it was loaded under. A
// loader never writes into a scene: the container is placed once, on the main
// thread, where equal textures and meshes already in the resource stores and
// (on request) scene materials of the same name are reused, and every
// reference on the loaded nodes is rewritten to the reused objects.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "helper/result.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/resources/resource_stores.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/light.hpp"
#include "state/scene/node.hpp"

namespace tavik {

struct Scene;
struct LoadedModel;
namespace loader {
class ParsedModelCache;
}  // namespace loader

struct ModelLoadOptions {
    std::string path;
    std::string extension;  // chooses the loader: "obj", "glb" or "gltf"
    // When present, the root nodes go under the scene node with this id.
    std::optional<std::uint32_t> parent_node_id;
    // Textures (by content hash) and materials (by name) of earlier loads of the same batch.
    std::optional<std::unordered_map<std::string, TextureItem>> texture_cache;
    std::optional<std::unordered_map<std::string, ComponentItem>> material_cache;
    std::uint32_t max_texture_resolution = 0;
    bool hidden = false;  // the root nodes are placed invisible
    bool reuse_materials_by_name = false;
    bool prune_unused_textures = false;
    bool create_mipmaps = false;  // handed to the texture loader with every texture file
    bool texture_rgba8 = false;
    // The load job's parsed glTF files, while the job runs; none: the file is parsed for this load alone.
    std::shared_ptr<loader::ParsedModelCache> parsed_models;
};

// The ids of everything placed, each list in container order.
struct PlacedAssetIds {
    std::vector<std::uint32_t> textures;  // the stored texture for each loaded one
    std::vector<std::uint32_t> meshes;    // the stored mesh resource for each loaded one
    std::vector<std::uint32_t> materials;  // the material the scene uses for each loaded one
    std::vector<std::uint32_t> cameras;
    std::vector<std::uint32_t> lights;
    std::vector<std::uint32_t> nodes;
    std::vector<std::uint32_t> root_nodes;
};

struct AssetContainer {
    std::vector<NodeItem> root_nodes;
    std::vector<NodeItem> nodes;  // every node of the file, in load order
    std::vector<TextureItem> textures;
    std::vector<ComponentItem> materials;
    std::vector<MeshResourceItem> meshes;
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    ModelLoadOptions options;

    // What a model reader produced, ready to be placed: its lists and the
    // options of its request (no parent yet).
    static AssetContainer from_loaded_model(LoadedModel model);

    // Places the container into the stores and the scene. Without a scene
    // only the textures and meshes are placed (the other lists stay empty).
    // A parent node id that names no node of the scene is an error, found
    // before anything is placed in the scene; the textures and meshes this
    // call added to the stores are then flagged for their purge.
    Result<PlacedAssetIds> add_to_scene(Scene* scene, ResourceStores& stores) &&;
    // The container's texture of equal content, or the given one, added.
    TextureItem cached_texture(TextureItem texture);
    // Drops the textures that none of the container's materials uses.
    void prune_unused_textures();
};

}  // namespace tavik
