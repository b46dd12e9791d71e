// Scene construction, its node tree walks and look-ups, and its materials.
#include "state/scene/scene.hpp"

#include <algorithm>

#include "helper/hash.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/node_walk.hpp"
#include "state/common/id_manager.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {

namespace {

// A node the filter refuses is left out with everything below it.
template <typename Keep>
void walk_into(const std::vector<NodeItem>& list, const NodeFilter* filter, const Keep& keep,
               std::vector<NodeItem>& out) {
    // Returning false stops the descent at this node, while a node that `keep` turns down is still
    // walked through. For a root without a mesh over a child with one, `has_mesh` as `keep` still
    // yields the child; a filter refusing the root loses both.
    node::walk_depth_first(list, [&](const NodeItem& item) {
        if (filter && !(*filter)(item)) return false;
        if (keep(item)) out.push_back(item);
        return true;
    });
}

bool has_mesh(const NodeItem& item) {
    auto n = item.read();
    return static_cast<bool>(component::find_first<MeshRole>(n->components));
}

// `member` is a pointer to one of the instance's callback lists, so one loop serves both render
// hooks. Order is kept, and instances whose list is empty are left out.
template <typename Member>
std::vector<InstanceItem> instances_with_callbacks(const std::vector<InstanceItem>& list, Member member) {
    std::vector<InstanceItem> out;
    for (const auto& instance : list)
        if (!((*instance.read()).*member).empty()) out.push_back(instance);
    return out;
}

}  // namespace

Scene::Scene(std::string scene_name)
    : id(id_manager::next_id(id_manager::IdKind::Scene)),
      uuid(Uuid::v4().to_string()),
      name(std::move(scene_name)) {
    make_physics_world();
}

// The new world starts without the scene's nodes; `readd_physics_nodes` puts them in. The scan
// flag belongs to the world object, so it has to be set again for each new one.
void Scene::make_physics_world() {
    physics_world = std::make_unique<BulletPhysicsWorld>();
    physics_world->periodic_node_scan = true;
}

Scene::~Scene() = default;
// A moved-from scene keeps its id number but its `physics_world` is null, a state
// `readd_physics_nodes` checks for.
Scene::Scene(Scene&&) noexcept = default;
Scene& Scene::operator=(Scene&&) noexcept = default;

void Scene::set_environment_texture(TextureItem texture) {
    TextureState slot;
    slot.item = RefOrValue<TextureItem>::value(std::move(texture));
    environment_texture = std::move(slot);
}

// The parent owns the child through its `children` list and the child points back weakly, so the
// two don't keep each other alive. With a parent given, the root list stays untouched.
NodeItem Scene::add_empty_node(std::string node_name, NodeItem parent) {
    NodeItem item = Node::create(std::move(node_name));
    if (!parent) {
        nodes.push_back(item);
        return item;
    }
    parent.write()->children.push_back(item);
    item.write()->parent = NodeLink::value(parent.weak());
    return item;
}

std::vector<NodeItem> Scene::collect_nodes_recursive(const std::vector<NodeItem>& list) {
    std::vector<NodeItem> out;
    walk_into(list, nullptr, [](const NodeItem&) { return true; }, out);
    return out;
}

std::vector<NodeItem> Scene::collect_mesh_nodes_recursive(const std::vector<NodeItem>& list) {
    std::vector<NodeItem> out;
    walk_into(list, nullptr, has_mesh, out);
    return out;
}

std::vector<NodeItem> Scene::collect_nodes_filtered(const std::vector<NodeItem>& list, const NodeFilter& filter) {
    std::vector<NodeItem> out;
    walk_into(list, &filter, [](const NodeItem&) { return true; }, out);
    return out;
}

NodeFilter Scene::not_internal_filter(bool reject_all) {
    // `reject_all` is captured by value, so the filter can outlive this call. In a filtered walk
    // an untagged node below an internal one is left out too, since the refusal cuts off the
    // subtree.
    return [reject_all](const NodeItem& item) { return !reject_all && !has_internal_tag(item.read()->tags); };
}

std::size_t Scene::readd_physics_nodes() {
    if (!physics_world) return 0;
    // Rebuilding comes before adding, so that the nodes' bodies go into the renewed sets.
    physics_world->rebuild_sets();
    physics_world->add_nodes(nodes);
    return physics_world->collider_count();
}

void Scene::remove_root_node(std::uint32_t node_id) {
    // These handles keep the removed roots alive past the erase, so they can be emptied once the
    // list is settled. Only roots are compared: a child with this id stays.
    std::vector<NodeItem> removed;
    std::erase_if(nodes, [&](const NodeItem& root) {
        if (root.read()->id != node_id) return false;
        removed.push_back(root);
        return true;
    });
    for (const auto& root : removed) {
        {
            // The block ends this write access before the next one on the same node is asked for.
            auto n = root.write();
            n->instances.clear();
            n->instances_changed = true;
        }
        root.write()->components.clear();
    }
}

void Scene::remove_from_root_list(const NodeItem& node) {
    const std::uint32_t node_id = node.read()->id;  // released before the list, which holds the node, is read
    node_list::remove_by_id(nodes, node_id);
}

std::vector<InstanceItem> Scene::instances_with_pre_render_callbacks(const std::vector<InstanceItem>& list) {
    return instances_with_callbacks(list, &Instance::on_before_render);
}

std::vector<InstanceItem> Scene::instances_with_post_render_callbacks(const std::vector<InstanceItem>& list) {
    return instances_with_callbacks(list, &Instance::on_after_render);
}

void Scene::insert_material(const ComponentItem& material) {
    std::uint32_t material_id = material.read()->id();
    // Inserting a second material with an id already present replaces the first.
    materials.insert_or_assign(material_id, material);
}

// The map has no set order, so among materials sharing a name any one may come back. An empty
// handle means none matched.
ComponentItem Scene::material_by_name(const std::string& material_name) const {
    for (const auto& [material_id, material] : materials)
        if (material.read()->name() == material_name) return material;
    return {};
}

ComponentItem Scene::internal_material() const {
    for (const auto& [material_id, material] : materials) {
        auto m = material.read();
        if (m->name() == "default" && m->base().tags.contains(internal_engine_tag)) return material;
    }
    return {};
}

// The name and tag given here must match what `internal_material` tests; otherwise each call would
// miss the earlier material and store another.
ComponentItem Scene::default_material() {
    if (ComponentItem found = internal_material()) return found;
    ComponentItem material = ComponentItem::make_as<Material>("default");
    material.write()->base_mut().tags.insert_or_assign(internal_engine_tag,
                                                       TagData{glm::vec3(0.88f, 0.12f, 0.12f), Origin::Runtime});
    insert_material(material);
    return material;
}

ComponentItem Scene::material_by_id(std::uint32_t material_id) const {
    auto it = materials.find(material_id);
    return it == materials.end() ? ComponentItem() : it->second;
}

// The node's own material is returned without checking that the scene's map holds it. The inner
// block releases the node before the fallback, which may add to `materials`; that is why this
// method isn't const.
ComponentItem Scene::material_of_node(const NodeItem& node) {
    {
        auto n = node.read();
        if (ComponentItem own = component::find_first<Material>(n->components)) return own;
    }
    return default_material();
}

}  // namespace tavik
