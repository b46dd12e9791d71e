#pragma once
// Node: one scene node, shared through NodeItem handles. It carries a runtime
// id, a persistent uuid, a name, its parent link, ordered children, components
// and instances, stored settings, extras, tags and four observables.
//
// Ownership runs downwards only: a node holds its children and instances; a
// child's parent link and an instance's node link are weak, so a subtree that
// leaves the scene is freed once the last outside handle goes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/observable.hpp"
#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/extras.hpp"
#include "state/scene/components/tag_data.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node_settings.hpp"

namespace tavik {

using NodeLink = RefOrValue<WeakShared<Node>>;

// Where a loaded model came from; the model loaders fill and read it.
struct ModelSource {
    std::string path;
    std::string sub_name;
    std::string extra;
};

struct Node {
    std::uint32_t id = 0;
    std::string uuid;
    std::string name = "default";
    NodeLink parent;
    std::vector<NodeItem> children;
    std::vector<ComponentItem> components;
    std::vector<InstanceItem> instances;
    bool instances_changed = false;
    bool instances_added = false;
    bool lazy_instance_update = false;
    bool remove_requested = false;
    bool model_root = false;
    // Joint nodes of the skin deforming this node's meshes, in joint-index order.
    std::vector<RefOrValue<NodeItem>> skin_joints;
    NodeSettings settings;
    Extras extras;
    Tags tags;
    Observable<Node> on_before_update;
    Observable<Node> on_after_update;
    Observable<Node> on_before_render;
    Observable<Node> on_after_render;
    std::optional<ModelSource> model_source;
    std::optional<glm::vec3> loaded_vector;

    // A node with a fresh id and uuid, named "default", all defaults.
    Node();
    // Node() named as given, in a new handle.
    static NodeItem create(std::string name);

    // The parent's handle, or an empty one for a root, an unresolved parent
    // or a parent that is gone.
    NodeItem parent_node() const { return parent.resolved(); }

    // Appends the child and makes `parent` its parent. A child that is the
    // parent itself or one of its ancestors would make every upward walk
    // endless: that is refused (logged, nothing changes; answers false).
    static bool add_child(const NodeItem& parent, const NodeItem& child);
    // Moves `node` from its former parent (when resolved) under `new_parent`
    // and marks its instances dirty. Refuses cycles like add_child.
    static bool set_parent(const NodeItem& node, const NodeItem& new_parent);

    // Caller holds the write lock.
    void add_component(ComponentItem component) { components.push_back(std::move(component)); }
    // Removes the first component with the id; marks instances dirty when one went.
    void remove_component(std::uint32_t component_id);
    // Wraps the record in a new handle, appends it and answers the handle.
    InstanceItem add_instance(Instance instance);
    // Raises `dirty` on the instances of this node and of every descendant.
    void mark_instances_dirty();

    // Ancestor walk (through resolved parents only): whether one has the id.
    bool has_ancestor_with_id(std::uint32_t ancestor_id) const;
};

namespace node {

// Merges the pairs of component::components_to_merge into `working`: front
// pairs are inserted at index 0 (several end up in reverse order), the others
// appended.
void merge_components(std::vector<ComponentItem>& working, const std::vector<component::MergeEntry>& pairs);

}  // namespace node

namespace node_list {

// Removes every entry whose node has the id, keeping the order of the rest.
void remove_by_id(std::vector<NodeItem>& list, std::uint32_t id);

}  // namespace node_list

}  // namespace tavik
