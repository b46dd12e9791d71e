// Taking nodes, materials and whole contents out of a scene. Shared resources
// (mesh resources, sound sources, textures) are only flagged here; the state's
// frame update takes them out of its stores.
#include <algorithm>
#include <map>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/scene.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene";

// Ordered by id so that what is flagged and logged does not depend on hashing.
template <typename Item>
using ById = std::map<std::uint32_t, Item>;

// The material map and a node's material search hold only materials; anything
// else is a broken invariant.
const Material& as_material(const Component& component) {
    // component::as gives null when the component is not a Material, and that ends in fatal, so
    // callers use the reference unchecked. It points into the component, so it is valid only while
    // the caller's read guard lives.
    const auto* material = component::as<Material>(component);
    if (!material) fatal("scene: a material entry is not a Material");
    return *material;
}

// Gives one entry per filled slot whose reference resolves, so a texture used in two slots appears
// twice; both callers merge the result by id.
std::vector<TextureItem> texture_items(const Material& material) {
    std::vector<TextureItem> items;
    for (std::size_t kind = 0; kind < texture_type::count; ++kind) {
        const auto& slot = material.data.slot(static_cast<TextureType>(kind));
        if (!slot) continue;
        if (TextureItem texture = slot->item.resolved()) items.push_back(std::move(texture));
    }
    return items;
}

// Collects the resources that the role's link holds on every node, emptying
// each link, then flags those that only the store and this collection hold.
template <typename Role, typename Item, typename Link>
void release_shared_resources(const std::vector<NodeItem>& subtree, Link link) {
    ById<Item> collected;
    for (const auto& item : subtree) {
        // The handles are copied out so that the node's read guard is closed before a component is
        // locked for writing.
        std::vector<ComponentItem> components;
        {
            auto n = item.read();
            components = component::find_all<Role>(n->components);
        }
        for (const auto& component : components) {
            auto c = component.write();
            auto& ref = link(*component::as<Role>(*c));
            if (Item resource = ref.resolved()) collected.insert_or_assign(resource.read()->id, resource);
            // Emptying the link drops its share of the resource; otherwise the count below would
            // include it.
            ref = {};
        }
    }
    // The subtree's links are empty by now, so a count of 2 means the store's handle plus the one
    // in collected. If something outside the subtree also holds the resource, the count is at
    // least 3 and the resource stays unflagged.
    for (auto& [resource_id, resource] : collected)
        if (resource.use_count() == 2) resource.write()->delete_requested = true;
}

}  // namespace

// Works in a fixed order: shared resources are released and materials stripped while the subtree
// is still linked, then the node is detached and unlinked. Returns false for an unknown id, and
// also when the node could be taken neither from the root list nor from below a root.
bool Scene::delete_node(std::uint32_t node_id, bool delete_mesh_resources, bool delete_sound_sources,
                        bool delete_materials, bool delete_textures) {
    NodeItem node = find_node_by_id(node_id);
    if (!node) return false;
    if (delete_textures && !delete_materials)
        log_warning(log_target,
                    "WARNING: delete_textures is set to true, but delete_materials is set to false. This will not "
                    "work as expected. Please set delete_materials to true.");

    std::vector<NodeItem> subtree;
    {
        auto n = node.read();
        subtree = collect_nodes_recursive(n->children);
    }
    subtree.push_back(node);

    if (delete_mesh_resources)
        release_shared_resources<MeshResourceRole, MeshResourceItem>(
            subtree, [](MeshResourceRole& mesh) -> RefOrValue<MeshResourceItem>& { return mesh.mesh_resource_link(); });
    if (delete_sound_sources)
        release_shared_resources<SoundRole, SoundSourceItem>(
            subtree, [](SoundRole& sound) -> RefOrValue<SoundSourceItem>& { return sound.sound_source_link(); });

    ById<ComponentItem> removed_materials;
    if (delete_materials) {
        ById<ComponentItem> taken;
        for (const auto& item : subtree) {
            std::vector<ComponentItem> own;
            {
                auto n = item.read();
                own = component::find_all<Material>(n->components);
            }
            auto n = item.write();
            for (const auto& material : own) {
                std::uint32_t material_id = material.read()->id();
                taken.insert_or_assign(material_id, material);
                n->remove_component(material_id);
            }
        }
        // The subtree is still part of nodes here, but its own material components are already
        // gone, so a hit means a node outside it uses the material. With material 7 on a removed
        // node and on a remaining one, 7 leaves only the removed node.
        const std::vector<NodeItem> everyone = collect_nodes_recursive(nodes);
        for (auto& [material_id, material] : taken) {
            bool still_used = std::any_of(everyone.begin(), everyone.end(), [id = material_id](const NodeItem& item) {
                return static_cast<bool>(component::find_by_id(item.read()->components, id));
            });
            if (still_used) continue;
            // This handle keeps the material readable for the texture pass after remove_material
            // erases it from the scene's map.
            removed_materials.insert_or_assign(material_id, material);
            remove_material(material_id);
        }
    }

    // removed_materials is filled only under delete_materials, so without that flag this pass
    // finds no textures.
    if (delete_textures) {
        ById<TextureItem> textures;
        for (auto& [material_id, material] : removed_materials) {
            auto m = material.read();
            for (auto& texture : texture_items(as_material(*m)))
                textures.insert_or_assign(texture.read()->id, texture);
        }
        for (auto& [texture_id, texture] : textures) {
            bool used_here = std::any_of(materials.begin(), materials.end(), [id = texture_id](const auto& entry) {
                return as_material(*entry.second.read()).uses_texture(id);
            });
            // Materials of other scenes are asked when the state purges its
            // store, which logs the textures it really deletes.
            if (used_here) continue;
            texture.write()->delete_requested = true;
        }
    }

    std::vector<std::uint32_t> subtree_ids;
    subtree_ids.reserve(subtree.size());
    subtree_ids.push_back(node_id);
    // The loop stops one short because the last entry is the node itself, whose id was already put
    // first: entries [a, b, node] give the ids of node, a, b.
    for (std::size_t i = 0; i + 1 < subtree.size(); ++i) subtree_ids.push_back(subtree[i].read()->id);

    detach_nodes(DetachForm::OneNode, node_id, true);

    // A smaller root list is the sign that the node was a root; only otherwise are the trees below
    // the roots searched.
    std::size_t roots_before = nodes.size();
    remove_root_node(node_id);
    bool unlinked = nodes.size() < roots_before;
    if (!unlinked) {
        for (const auto& root : std::vector<NodeItem>(nodes)) {
            if (root.write()->remove_descendant(node_id)) {
                unlinked = true;
                break;
            }
        }
    }
    if (unlinked) removed_node_ids.insert(removed_node_ids.end(), subtree_ids.begin(), subtree_ids.end());
    return unlinked;
}

// Strips the material from every node and instance before erasing the map entry, and does so even
// if the map never held the id; the result tells only whether the map did.
bool Scene::remove_material(std::uint32_t material_id) {
    for (const auto& item : collect_nodes_recursive(nodes)) {
        std::vector<InstanceItem> instances;
        {
            auto n = item.write();
            n->remove_component(material_id);
            instances = n->instances;
        }
        for (const auto& instance : instances) {
            // Testing under a short read guard first means that instances without the material are
            // neither write-locked nor marked changed.
            if (!component::find_by_id(instance.read()->components, material_id)) continue;
            auto i = instance.write();
            component::remove_by_id(i->components, material_id);
            i->changed = true;
        }
    }
    return materials.erase(material_id) > 0;
}

ClearedResources Scene::clear() {
    // Textures and meshes are gathered first, since the clearing below drops the materials and
    // nodes they are reached through.
    ById<TextureItem> textures;
    for (const auto& [material_id, material] : materials) {
        auto m = material.read();
        for (auto& texture : texture_items(as_material(*m)))
            textures.insert_or_assign(texture.read()->id, texture);
    }

    ById<MeshResourceItem> meshes;
    const std::vector<NodeItem> everyone = collect_nodes_recursive(nodes);
    for (const auto& item : everyone) {
        auto n = item.read();
        for (const auto& component : component::find_all<MeshResourceRole>(n->components)) {
            auto c = component.read();
            if (MeshResourceItem resource = component::as<MeshResourceRole>(*c)->mesh_resource_link().resolved())
                meshes.insert_or_assign(resource.read()->id, resource);
        }
    }

    for (const auto& item : everyone) {
        auto n = item.write();
        n->instances.clear();
        n->instances_changed = true;
    }
    nodes.clear();
    cameras.clear();
    lights_changed = true;
    lights.clear();
    materials.clear();
    controllers.clear();
    unread_controllers.clear();
    if (physics_world) physics_world = physics_world->emptied();
    scene_renderer.reset();
    render_data.reset();
    // Comes after materials.clear(), which would otherwise wipe any entry it adds.
    default_material();
    load_state = NotLoaded;

    ClearedResources cleared;
    // The maps hand over each resource once, in ascending id order; nothing is flagged for
    // deletion here, so that is left to the caller.
    for (auto& [texture_id, texture] : textures) cleared.textures.push_back(std::move(texture));
    for (auto& [mesh_id, mesh] : meshes) cleared.meshes.push_back(std::move(mesh));
    return cleared;
}

void Scene::clear_content(bool include_internal, bool delete_resources) {
    // Ids are collected first because delete_node changes nodes, which would break a loop running
    // over it.
    std::vector<std::uint32_t> selected;
    for (const auto& root : nodes) {
        auto n = root.read();
        if (include_internal || !has_internal_tag(n->tags)) selected.push_back(n->id);
    }
    for (std::uint32_t root_id : selected)
        delete_node(root_id, delete_resources, delete_resources, delete_resources, delete_resources);

    detach_nodes(DetachForm::WholeScene, 0, include_internal);

    lights_changed = true;
    // What is not reached through a deleted root is filtered here by tag; materials without the
    // internal tag go even when delete_resources is false.
    std::erase_if(lights, [&](const LightEntry& e) { return include_internal || !has_internal_tag(e.light.tags); });
    std::erase_if(cameras, [&](const Camera& c) { return include_internal || !has_internal_tag(c.tags); });
    std::erase_if(materials, [&](const auto& entry) {
        return include_internal || !has_internal_tag(entry.second.read()->base().tags);
    });
    controllers.clear();
    unread_controllers.clear();
    default_material();
}

}  // namespace tavik
