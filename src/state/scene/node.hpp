#pragma once
// Node: one scene node, shared through NodeItem handles. It carries a runtime
// id, a persistent uuid, a name, its parent link, ordered children, components
// and instances, stored settings, extras, tags and four observables.
//
// Ownership runs downwards only: a node holds its children and instances; a
// child's parent link and an instance's node link are weak, so a subtree that
// leaves the scene is freed once the last outside handle goes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "helper/bounding_sphere.hpp"
#include "helper/heap_optional.hpp"

#include "helper/observable.hpp"
#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"
#include "state/common/extras.hpp"
#include "state/common/tag_data.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node_settings.hpp"

namespace re2 {
class RE2;
}

namespace tavik {

using NodeLink = RefOrValue<WeakShared<Node>>;
// Joint matrices by node id, shared by one skin computation.
using JointCache = std::unordered_map<std::uint32_t, glm::mat4>;
using NodeFilter = std::function<bool(const NodeItem&)>;

// What one node update reports of its subtree, depth first.
struct NodeUpdateResult {
    std::vector<std::uint32_t> removed_ids;  // nodes whose remove_requested is set
    std::vector<NodeItem> skinned;           // nodes with skin joints
    bool still = false;                      // nothing in the subtree written since its previous update
};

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
    // Visits the instances only after some were added, and then only the
    // dirty ones: for nodes of many instances that their writer keeps up to
    // date itself (tyre marks). The visit lowers `instances_added`.
    bool lazy_instance_update = false;
    bool remove_requested = false;
    bool model_root = false;
    // Positions in `instances` of the instances whose render data changed
    // since the renderer last took this list, in the order they changed; a
    // position may repeat. While `instances_changed` is raised the renderer
    // rebuilds the node's instance data as a whole and the list says nothing
    // more. Written through note_instance_changed.
    std::vector<std::size_t> changed_instances;
    // Joint nodes of the skin deforming this node's meshes, in joint-index order.
    std::vector<RefOrValue<NodeItem>> skin_joints;
    NodeSettings settings;
    Extras extras;
    Tags tags;
    Observable<Node> on_before_update;
    Observable<Node> on_after_update;
    Observable<Node> on_before_render;
    Observable<Node> on_after_render;
    HeapOptional<ModelSource> model_source;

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
    // Appends the instance's position to `changed_instances`. A list that
    // would outgrow the instances (nobody took it for a while) is dropped
    // for a rebuild of the whole instance data, so it stays bounded.
    void note_instance_changed(std::size_t position);

    // --- Lookups and hierarchy queries. The caller holds this node's read lock;
    // ancestors are read-locked one at a time. Walks up follow resolved parents
    // only: no parent, an unresolved one or one that is gone all end the walk.

    // Depth-first over the children (this node is no candidate); the first
    // child whose name holds a match of the pattern. A pattern that does not
    // compile is logged and matches nothing.
    NodeItem find_node_by_name_pattern(const std::string& pattern) const;
    NodeItem find_descendant_matching(const re2::RE2& expression) const;
    // Animation components of this node, then of its descendants depth first,
    // whose lower-cased name holds a match of the pattern.
    ComponentItem find_animation_by_pattern(const std::string& pattern) const;
    std::vector<ComponentItem> find_animations_by_pattern(const std::string& pattern) const;
    ComponentItem find_animation_by_words(const std::vector<std::string>& include,
                                          const std::vector<std::string>& exclude) const;
    // This node when it holds an Animation component, else the first such descendant.
    static NodeItem find_animated_node(const NodeItem& node);

    // Ancestry compares ids; the node itself is no ancestor.
    bool has_ancestor_with_id(std::uint32_t ancestor_id) const;
    bool has_ancestor(const NodeItem& other) const;
    bool has_id_in_ancestry(const NodeItem& other) const;
    std::uint32_t depth() const;
    // The nearest node, this one first, whose model_root is set.
    static NodeItem find_model_root(const NodeItem& node);

    bool is_visible_in_hierarchy() const;
    bool has_collision_in_hierarchy() const;
    bool has_camera_collision_in_hierarchy() const;
    bool is_locked_in_hierarchy() const;
    bool is_internal_in_hierarchy() const;

    // Product of the enabled Alpha components and whether all of them inherit.
    std::pair<float, bool> own_alpha() const;
    float alpha_in_hierarchy() const;
    // The settings of this node when it is not static, else of the first
    // non-static ancestor, else its own.
    PhysicsSettings physics_settings_in_force() const;

    // --- Transforms and bounds. Nothing is cached: every call recomputes.

    // The local matrix and whether it composes with the parent's.
    std::pair<glm::mat4, bool> local_transform() const;
    glm::mat4 world_transform() const;
    // As world_transform, but a node carrying a Joint contributes nothing.
    glm::mat4 world_transform_without_joints() const;
    // The joint chain up to the skeleton's holder (the first ancestor without a Joint).
    glm::mat4 joint_transform(const JointCache* cache, bool animated) const;
    static glm::mat4 transform_to_model_root(const NodeItem& node);
    MeshBounds mesh_bounds() const;
    std::optional<BoundingBox> world_bounding_box(bool only_one_instance, std::uint32_t instance_id,
                                                  bool include_children, const NodeFilter* filter) const;
    std::optional<BoundingBox> instances_bounding_box() const;
    bool any_instance_changed() const;
    bool has_pending_changes() const;

    // --- Update pass and removal.

    // The per-frame update of this node and its subtree.
    static NodeUpdateResult update(const NodeItem& node, UpdateContext& context);
    // Finds the node with the id below this one (caller holds the write lock),
    // releases it and its subtree and takes it out of its parent's children.
    bool remove_descendant(std::uint32_t id);
    // Tells every component of the subtree (and of its instances) of the removal.
    static void notify_node_removed(const NodeItem& node, const NodeItem& removed);
    void stop_animations() const;
    void play_animations_recursive() const;
    // Weights of the MorphTarget components sorted by target id (stable), or
    // nothing without MorphTarget components.
    std::optional<std::vector<float>> morph_target_weights() const;
};

namespace node {

// Depth-first searches over a list, each node before its children.
NodeItem find_node_by_id(const std::vector<NodeItem>& list, std::uint32_t id);
NodeItem find_node_by_name(const std::vector<NodeItem>& list, const std::string& name);

// One matrix per skin joint (joint chain times inverse bind matrix); nothing
// when the node has no skin. Unresolved joints give identity and one warning.
// The caller does not hold the node: a joint chain may pass through it.
std::optional<std::vector<glm::mat4>> compute_skin_joint_matrices(const NodeItem& node, bool animated);

// Whether the node or an ancestor has a changed Transformation, Joint or Alpha;
// reads without clearing.
bool has_transform_change_in_hierarchy(const NodeItem& node);

// Empties each node's instances, components and skin and drops its parent link.
void release_nodes(const std::vector<NodeItem>& list);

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
