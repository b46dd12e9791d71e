/*
 * Takes the result of a model load and places it in the shared resource stores and, if given, a
 * scene. Textures and meshes are registered first, and whatever a store already holds replaces the
 * loaded item. Materials may likewise give way to ones the scene has under the same name. The
 * resulting remaps, from loaded id to kept item, are applied to the nodes before the roots are
 * attached, so the scene receives nodes that already point at the kept items. The ids of
 * everything placed are returned to the caller.
 */
#include "state/scene/loader/asset_container.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/loader/loader.hpp"
#include "state/scene/scene.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader::asset_container";

// Keyed by the loaded item's id; an id that is absent means the loaded item itself was kept.
template <typename Item>
using Remap = std::unordered_map<std::uint32_t, Item>;

// Points every slot that holds a replaced texture at its replacement. Only the
// texture changes: the slot keeps its sampler, transform and enabled flag.
void remap_material_textures(Material& material, const Remap<TextureItem>& remap) {
    for (std::size_t kind = 0; kind < texture_type::count; ++kind) {
        auto type = static_cast<TextureType>(kind);
        auto& slot = material.data.slot(type);
        if (!slot) continue;
        TextureItem held = slot->item.resolved();
        if (!held) continue;
        auto it = remap.find(held.read()->id);
        if (it == remap.end()) continue;
        // The stored texture takes its linear setting from the slot that uses it. If one texture
        // fills slots of several kinds, the last kind visited decides.
        it->second.write()->linear = texture_type::is_linear(type);
        slot->item = RefOrValue<TextureItem>::value(it->second);
        // Raised only when a slot was really redirected, so untouched materials report no change.
        material.changed = true;
    }
}

void rewrite_node(Node& node, const Remap<TextureItem>& textures, const Remap<MeshResourceItem>& meshes,
                  const Remap<ComponentItem>& materials) {
    if (!textures.empty())
        for (const auto& item : component::find_all<Material>(node.components)) {
            auto c = item.write();
            remap_material_textures(*component::as<Material>(*c), textures);
        }
    if (!meshes.empty())
        for (const auto& item : component::find_all<MeshResourceRole>(node.components)) {
            auto c = item.write();
            // A reference into the component, so the assignment below redirects the node's own
            // link; the write guard must live until then.
            auto& link = component::as<MeshResourceRole>(*c)->mesh_resource_link();
            MeshResourceItem held = link.resolved();
            if (!held) continue;
            auto it = meshes.find(held.read()->id);
            if (it != meshes.end()) link = RefOrValue<MeshResourceItem>::value(it->second);
        }
    if (!materials.empty()) {
        // Replacements are gathered first and applied afterwards, so the component list is not
        // altered while the materials are being matched.
        std::vector<std::pair<std::uint32_t, ComponentItem>> replacements;
        for (const auto& item : component::find_all<Material>(node.components)) {
            auto it = materials.find(item.read()->id());
            if (it != materials.end()) replacements.emplace_back(it->first, it->second);
        }
        for (auto& [material_id, replacement] : replacements) {
            node.remove_component(material_id);
            // The replacement goes to the end of the list, so a replaced material can change its
            // place among the node's components.
            node.components.push_back(std::move(replacement));
        }
    }
}

// Registers each item in its store; answers the stored ids and the loaded
// items that the store replaced.
template <typename Item, typename Register>
Remap<Item> register_all(const std::vector<Item>& items, std::vector<std::uint32_t>& placed_ids,
                         const Register& add) {
    Remap<Item> remap;
    for (const auto& item : items) {
        std::uint32_t loaded_id = item.read()->id;
        Item stored = add(item);
        std::uint32_t stored_id = stored.read()->id;
        // If loaded item 12 is already stored as 7, the remap gets 12 to 7 and placed_ids gets 7.
        // An item stored under its own id gets no remap entry.
        if (stored_id != loaded_id) remap.emplace(loaded_id, stored);
        placed_ids.push_back(stored_id);
    }
    return remap;
}

}  // namespace

// Callable only on an rvalue, because it moves the cameras and lights out of the container. The
// order matters: stores, parent check, materials, node rewrite, then the hand-over to the scene.
Result<PlacedAssetIds> AssetContainer::add_to_scene(Scene* scene, ResourceStores& stores) && {
    PlacedAssetIds placed;
    // What this call adds to the stores (rather than finds there), to be given
    // up again when the placement fails.
    std::vector<TextureItem> added_textures;
    std::vector<MeshResourceItem> added_meshes;
    Remap<TextureItem> texture_remap = register_all(textures, placed.textures, [&](const TextureItem& t) {
        // Has to be asked before the add, after which the hash would be found in either case. Only
        // textures that were new to the store may be given up if the placement fails.
        const bool known = stores.textures.contains(t.read()->hash);
        TextureItem stored = stores.add_texture_handle(t, "");
        if (!known) added_textures.push_back(stored);
        return stored;
    });
    Remap<MeshResourceItem> mesh_remap = register_all(meshes, placed.meshes, [&](const MeshResourceItem& m) {
        const bool known = stores.mesh_resources.contains(m.read()->hash);
        MeshResourceItem stored = stores.add_mesh_resources(m, "");
        if (!known) added_meshes.push_back(stored);
        return stored;
    });

    // Without a scene only the stores are filled: the answer holds texture and mesh ids, and the
    // nodes are not rewritten.
    if (!scene) return placed;

    // The parent is looked up before the scene receives anything, so a
    // missing one leaves the scene as it was; what the stores received for
    // nothing leaves them at their next purge.
    NodeItem parent;
    if (options.parent_node_id) {
        parent = scene->find_node_by_id(*options.parent_node_id);
        if (!parent) {
            // Items the stores already had are left alone, since others may be using them.
            for (const auto& texture : added_textures) texture.write()->delete_requested = true;
            for (const auto& mesh : added_meshes) mesh.write()->delete_requested = true;
            log_error(log_target, "asset container: parent node {} of '{}' is not in scene '{}'",
                      *options.parent_node_id, options.path, scene->name);
            return Error(fmt::format("asset container: parent node {} of '{}' is not in scene '{}'",
                                     *options.parent_node_id, options.path, scene->name));
        }
    }

    Remap<ComponentItem> material_remap;
    for (const auto& material : materials) {
        // Id and name are copied out so that the read lock ends before the scene is searched,
        // which may have to read the same material.
        std::uint32_t material_id = 0;
        std::string material_name;
        {
            auto m = material.read();
            material_id = m->id();
            material_name = m->name();
        }
        if (options.reuse_materials_by_name) {
            ComponentItem existing = scene->material_by_name(material_name);
            // A match that is this very material, or has the same id, needs no remap and falls
            // through to the normal insert.
            if (existing && !existing.same(material)) {
                std::uint32_t existing_id = existing.read()->id();
                if (existing_id != material_id) {
                    material_remap.emplace(material_id, existing);
                    placed.materials.push_back(existing_id);
                    continue;
                }
            }
        }
        // A material whose id the scene already knows is not inserted twice, but its id is still
        // reported as placed.
        if (!scene->material_by_id(material_id)) scene->insert_material(material);
        placed.materials.push_back(material_id);
    }

    // With nothing replaced, the nodes need no write lock at all.
    if (!texture_remap.empty() || !mesh_remap.empty() || !material_remap.empty())
        for (const auto& item : nodes) {
            auto n = item.write();
            rewrite_node(*n, texture_remap, mesh_remap, material_remap);
        }

    for (auto& camera : cameras) {
        // The id is noted before the move, after which the camera should no longer be read.
        placed.cameras.push_back(camera.id);
        scene->cameras.push_back(std::move(camera));
    }
    // Drops the moved-from entries.
    cameras.clear();
    for (auto& light : lights) {
        placed.lights.push_back(light.id);
        scene->lights.push_back(LightEntry{std::move(light)});
        scene->lights_changed = true;
    }
    lights.clear();

    for (const auto& root : root_nodes) {
        // Hides the roots only; the settings of the nodes below them are unchanged.
        if (options.hidden) root.write()->settings.visible = false;
        // Both locks on the root end with their statements, so it is unlocked when it is attached
        // below.
        std::uint32_t root_id = root.read()->id;
        placed.root_nodes.push_back(root_id);
        if (parent)
            Node::add_child(parent, root);
        else
            scene->add_node(root);
    }
    // Lists the ids of all the container's nodes, while root_nodes holds just those attached
    // directly.
    for (const auto& item : nodes) placed.nodes.push_back(item.read()->id);
    return placed;
}

AssetContainer AssetContainer::from_loaded_model(LoadedModel model) {
    AssetContainer container;
    container.root_nodes = std::move(model.roots);
    container.nodes = std::move(model.nodes);
    container.textures = std::move(model.textures);
    container.materials = std::move(model.materials);
    container.meshes = std::move(model.meshes);
    container.cameras = std::move(model.cameras);
    container.lights = std::move(model.lights);
    // Refers into the by-value model, so the moves below empty the request that this function
    // owns. The known textures and materials become the container's caches, and
    // drop_unused_textures becomes prune_unused_textures.
    ModelLoadRequest& request = model.request;
    container.options.path = std::move(request.path);
    container.options.extension = std::move(request.extension);
    container.options.texture_cache = std::move(request.known_textures);
    container.options.material_cache = std::move(request.known_materials);
    container.options.max_texture_resolution = request.max_texture_resolution;
    container.options.reuse_materials_by_name = request.reuse_materials_by_name;
    container.options.prune_unused_textures = request.drop_unused_textures;
    container.options.create_mipmaps = request.create_mipmaps;
    return container;
}

// Answers the first texture with the same content hash and lets go of the passed one; otherwise
// adds it. Callers must go on with the returned handle. The search is linear and reads each
// texture under its lock.
TextureItem AssetContainer::cached_texture(TextureItem texture) {
    std::string hash = texture.read()->hash;
    for (const auto& cached : textures)
        if (cached.read()->hash == hash) return cached;
    textures.push_back(texture);
    return texture;
}

void AssetContainer::prune_unused_textures() { loader::drop_unused_textures(textures, materials); }

}  // namespace tavik
