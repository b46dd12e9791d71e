/*
 * Turns a scene's node tree into what drawing needs: a flat list in drawing order, a comparable
 * shape for a node, and the set of nodes written since the last look. RenderNodeWatch::take starts
 * at the roots and descends only where a change flag is raised, linking and clearing as it goes.
 * The shape functions reduce a node and its material to plain values and identities, so that two
 * looks compare with ==. Both tree walks copy a node's child handles under its lock and visit them
 * after it is released.
 */
#include "rendering/render_nodes.hpp"

#include <atomic>
#include <utility>

#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {

namespace {

void collect(const NodeItem& item, bool only_visible, std::vector<NodeItem>& out) {
    std::vector<NodeItem> children;
    bool children_first = false;
    {
        auto node = item.read();
        if (only_visible && !node->settings.visible) return;
        children = node->children;
        children_first = node->settings.render_children_first;
    }
    // With children B and C, node A gives A, B, C, or B, C, A when it asks for its children first.
    if (!children_first) out.push_back(item);
    for (const NodeItem& child : children) collect(child, only_visible, out);
    if (children_first) out.push_back(item);
}

// Packs the switches so that one integer comparison covers them: visible, depth test and depth
// write alone give 1 + 4 + 8 = 13.
std::uint32_t settings_bits(const NodeSettings& s) {
    return (s.visible ? 1u : 0u) | (s.render_children_first ? 2u : 0u) | (s.depth_test ? 4u : 0u) |
           (s.depth_write ? 8u : 0u) | (s.occlusion_culling ? 16u : 0u) | (s.frustum_culling ? 32u : 0u);
}

template <typename T>
void link_and_clear(const std::vector<Shared<T>>& cells, const NodeItem& owner) {
    for (const Shared<T>& cell : cells) {
        // Linked before the flag is taken, so that a write arriving in between already reaches the
        // owner. The flag's value is dropped, as a written component counts as a write of its
        // whole node.
        cell.link_changes_to(owner);
        cell.change_mark().take_for_render();
    }
}

void take_written(const NodeItem& node, const NodeItem& parent, RenderNodeWatch::Changes& changes) {
    node.link_changes_to(parent);
    // Cleared before the node is read: a write from here on raises it again.
    if (!node.change_mark().take_for_render()) return;
    std::vector<NodeItem> children;
    std::vector<std::uint32_t> instances;
    {
        auto n = node.read();
        link_and_clear(n->components, node);
        for (std::size_t i = 0; i < n->instances.size(); ++i) {
            const InstanceItem& instance = n->instances[i];
            instance.link_changes_to(node);
            if (instance.change_mark().take_for_render()) instances.push_back(static_cast<std::uint32_t>(i));
        }
        children = n->children;
    }
    // Both lists grow together, so index i means the same node in each; a node with no written
    // instance gets an empty list. Parents come before their children.
    changes.written.push_back(node);
    changes.written_instances.push_back(std::move(instances));
    for (const NodeItem& child : children) take_written(child, node, changes);
}

}  // namespace

std::vector<NodeItem> collect_render_nodes(const std::vector<NodeItem>& nodes, bool only_visible) {
    std::vector<NodeItem> out;
    for (const NodeItem& node : nodes) collect(node, only_visible, out);
    return out;
}

MaterialShape material_shape(const ComponentItem& material) {
    MaterialShape shape;
    // An empty item gives the default shape with a null identity.
    if (!material) return shape;
    shape.material = material.identity();
    auto m = material.read();
    if (const Material* own = component::as<Material>(*m)) {
        shape.mode = static_cast<std::uint32_t>(own->data.blend_mode);
        shape.alpha_source = own->has_alpha_source();
        shape.opacity = own->data.alpha;
        shape.casts_shadow = own->data.cast_shadow;
    }
    return shape;
}

NodeShape node_shape(Scene& scene, const NodeItem& node) {
    NodeShape shape;
    ComponentItem material;
    ComponentItem mesh;
    ComponentItem placement;
    {
        auto n = node.read();
        shape.children.reserve(n->children.size());
        for (const NodeItem& child : n->children) shape.children.push_back(child.identity());
        shape.components.reserve(n->components.size());
        for (const ComponentItem& c : n->components) shape.components.push_back(c.identity());
        shape.instance_count = n->instances.size();
        shape.settings = settings_bits(n->settings);
        shape.skinned = !n->skin_joints.empty();
        // Only the handles are taken here; the components are read once the node's lock is gone,
        // so no two of these locks are held together.
        placement = component::find_first<Transformation>(n->components);
        material = component::find_first<Material>(n->components);
        mesh = component::find_first<Mesh>(n->components);
    }
    if (placement) {
        auto t = placement.read();
        if (const Transformation* own = component::as<Transformation>(*t)) shape.local = own->matrix();
    }
    if (mesh) {
        auto m = mesh.read();
        if (const Mesh* own = component::as<Mesh>(*m); own != nullptr && own->mesh_resource.is_value())
            shape.mesh_resource = own->mesh_resource.unwrap().identity();
    }
    // The default material's values enter the shape too, so an edit to it shows up in each node
    // that relies on it.
    if (!material) material = scene.default_material();
    shape.material = material_shape(material);
    return shape;
}

RenderNodeWatch::RenderNodeWatch() {
    static std::atomic<std::uint64_t> next_id{1};
    id_ = next_id.fetch_add(1);
}

RenderNodeWatch::Changes RenderNodeWatch::take(Scene& scene) {
    const std::vector<NodeItem>& roots = scene.nodes;
    Changes changes;
    changes.roots_changed = roots.size() != roots_.size() || std::exchange(scene.render_watch, id_) != id_;
    if (changes.roots_changed) roots_.resize(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
        // Slots added by the resize are null and so differ from a real root. Comparing identities
        // also catches a root swapped for another while the count stayed the same.
        if (roots_[i] != roots[i].identity()) {
            roots_[i] = roots[i].identity();
            changes.roots_changed = true;
        }
        take_written(roots[i], NodeItem(), changes);
    }
    return changes;
}

}  // namespace tavik
