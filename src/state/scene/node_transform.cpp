// Node matrices (local, world, joint chains, skins) and bounds. Nothing is
// cached on the node: each call recomputes from the components.
#include <algorithm>
#include <cmath>

#include "helper/bounding_sphere.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::node";

const glm::mat4 identity(1.0f);

// Applies `read` to the first component of role T, under its read lock.
template <typename T, typename Read>
bool with_first(const std::vector<ComponentItem>& list, const Read& read) {
    for (const auto& item : list) {
        auto c = item.read();
        if (const T* role = component::as<T>(*c)) {
            read(*c, *role);
            return true;
        }
    }
    return false;
}

// The parent's read lock lasts until its matrix is computed, and that computation locks the
// grandparent in turn, so the locks up to the top are held together.
glm::mat4 parent_world(const Node& node) {
    NodeItem p = node.parent_node();
    return p ? p.read()->world_transform() : identity;
}

void grow(std::optional<BoundingBox>& box, const glm::vec3& point) { bounds::grow_box(box, point); }

// Growing passes over NaN coordinates, axis by axis.
void grow_skipping_nan(std::optional<BoundingBox>& box, const glm::vec3& point) {
    glm::vec3 lo = box ? box->min : point;
    glm::vec3 hi = box ? box->max : point;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::isnan(point[axis])) continue;
        lo[axis] = std::isnan(lo[axis]) ? point[axis] : std::min(lo[axis], point[axis]);
        hi[axis] = std::isnan(hi[axis]) ? point[axis] : std::max(hi[axis], point[axis]);
    }
    box = BoundingBox{lo, hi};
}

void unite(std::optional<BoundingBox>& box, const BoundingBox& other) {
    grow(box, other.min);
    grow(box, other.max);
}

// Drops w without dividing by it, which is right for affine matrices only.
glm::vec3 transform_point(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// The local matrix; `parent_joint()` gives the parent's joint chain, asked
// only for a node with an enabled joint.
template <typename ParentJoint>
std::pair<glm::mat4, bool> local_transform_with(const Node& node, const ParentJoint& parent_joint) {
    std::optional<glm::mat4> joint_local;
    with_first<JointRole>(node.components, [&](const Component& c, const JointRole& joint) {
        // An enabled joint replaces the Transformation altogether and inherits from the parent. A
        // disabled one leaves `joint_local` empty, so the Transformation decides.
        if (c.is_enabled()) joint_local = joint.evaluate_layers(parent_joint());
    });
    if (joint_local) return {*joint_local, true};
    // Without a Transformation, or with the first one disabled, the node sits exactly where its
    // parent does.
    std::pair<glm::mat4, bool> result{identity, true};
    with_first<Transformation>(node.components, [&](const Component& c, const Transformation& t) {
        if (c.is_enabled()) result = {t.matrix(), t.data().parent_inheritance};
    });
    return result;
}

}  // namespace

std::pair<glm::mat4, bool> Node::local_transform() const {
    return local_transform_with(*this, [this] {
        NodeItem p = parent_node();
        return p ? p.read()->joint_transform(nullptr, true) : identity;
    });
}

glm::mat4 Node::world_transform() const {
    auto [local, inherits] = local_transform();
    glm::mat4 parent = parent_world(*this);
    // The parent's matrix stands on the left because the local one acts on a point first. A node
    // that does not inherit has its local matrix as its world matrix.
    return inherits ? parent * local : local;
}

glm::mat4 Node::world_transform_without_joints() const {
    NodeItem p = parent_node();
    glm::mat4 parent = p ? p.read()->world_transform_without_joints() : identity;
    // A node with a joint adds nothing of its own, not even its Transformation, and passes its
    // parent's matrix through.
    if (component::find_first<JointRole>(components)) return parent;
    auto [local, inherits] = local_transform();
    return inherits ? parent * local : local;
}

// The product of the joint matrices from the topmost joint of an unbroken chain down to this node.
// A node without a joint gives identity and so ends the chain for those below it. A cache must
// hold results of this method for the same `animated` value, keyed by node id.
glm::mat4 Node::joint_transform(const JointCache* cache, bool animated) const {
    if (!component::find_first<JointRole>(components)) return identity;
    glm::mat4 parent = identity;
    if (NodeItem p = parent_node()) {
        auto guard = p.read();
        const glm::mat4* hit = nullptr;
        if (cache && !cache->empty()) {
            auto it = cache->find(guard->id);
            if (it != cache->end()) hit = &it->second;
        }
        // A cached parent ends the climb here; otherwise the recursion goes on with the parent
        // still locked.
        parent = hit ? *hit : guard->joint_transform(cache, animated);
    }
    glm::mat4 local = identity;
    with_first<JointRole>(components, [&](const Component&, const JointRole& joint) {
        local = animated ? joint.evaluate_layers(parent) : joint.local_matrix();
    });
    return parent * local;
}

namespace node {

std::optional<std::vector<glm::mat4>> compute_skin_joint_matrices(const NodeItem& node, bool animated) {
    std::vector<RefOrValue<NodeItem>> skin_joints;
    std::string name;
    {
        // The list and the name are copied so that this node is unlocked again before the joints
        // and their ancestors are locked.
        auto n = node.read();
        if (n->skin_joints.empty()) return std::nullopt;
        skin_joints = n->skin_joints;
        name = n->name;
    }
    JointCache cache;
    std::vector<glm::mat4> matrices;
    matrices.reserve(skin_joints.size());
    bool warned = false;
    for (const auto& link : skin_joints) {
        if (!link.is_value()) {
            if (!warned)
                log_warning(log_target, "Node {} has an empty skin joint with id which is not supported!", name);
            warned = true;
            // The placeholder keeps the indices in step: entry i of the result belongs to entry i
            // of `skin_joints`.
            matrices.push_back(identity);
            continue;
        }
        auto joint_node = link.unwrap().read();
        glm::mat4 m = joint_node->joint_transform(&cache, animated);
        // Stored before the inverse bind matrix is multiplied in, because joints further down need
        // the bare chain. With parents listed first, each joint then finds its parent here;
        // another order costs repeated climbs but gives the same matrices.
        cache[joint_node->id] = m;
        with_first<JointRole>(joint_node->components,
                              [&](const Component&, const JointRole& joint) { m = m * joint.inverse_bind_matrix(); });
        matrices.push_back(m);
    }
    return matrices;
}

}  // namespace node

// Climbs from `node` and ignores everything below the first joint that starts the chain. From
// there on it gathers the local matrices of the nodes above, leaving out the starting joint and
// the model root itself. Without such a joint the result is identity.
glm::mat4 Node::transform_to_model_root(const NodeItem& node) {
    glm::mat4 result = identity;
    bool collecting = false;
    for (NodeItem n = node; n;) {
        auto guard = n.read();
        if (guard->model_root) break;
        bool starts = false;
        with_first<JointRole>(guard->components,
                              [&](const Component&, const JointRole& joint) { starts = joint.starts_model_root_chain(); });
        if (starts) {
            collecting = true;
        } else if (collecting) {
            auto [local, inherits] = guard->local_transform();
            result = inherits ? local * result : local;
        }
        NodeItem next = guard->parent_node();
        guard.unlock();
        n = std::move(next);
    }
    return result;
}

// For each mesh a sphere of its own takes precedence over its data box. A node with several meshes
// can therefore end up with both a sphere and a box, each covering different meshes.
MeshBounds Node::mesh_bounds() const {
    MeshBounds bounds;
    for (const auto& item : components) {
        auto c = item.read();
        const auto* mesh = component::as<MeshRole>(*c);
        if (!mesh) continue;
        if (auto sphere = mesh->own_sphere()) {
            BoundingSphere candidate{sphere->center, sphere->radius * mesh->bounds_scale()};
            bounds.bounding_sphere = bounds.bounding_sphere ? bounds::merge_sphere(bounds.bounding_sphere, candidate)
                                                            : candidate;
        } else if (auto box = mesh->data_box()) {
            // Such a box is inverted and holds nothing. Uniting it would turn its corners into
            // real extent: x from 1 to -1 would grow the result to cover -1 to 1.
            if (box->min.x > box->max.x) continue;
            unite(bounds.bounding_box, *box);
        }
    }
    return bounds;
}

namespace {

// A node's world matrix with and without joints and its joint chain, handed
// down a walk: a node below then needs no look at its ancestors, which the
// walk still holds.
struct Placement {
    glm::mat4 world;
    // Matches what world_transform_without_joints() gives for the node.
    glm::mat4 without_joints;
    // Matches joint_transform(nullptr, true), so it is identity for a node without a joint.
    glm::mat4 joint;
};

// Does in one step down what world_transform, world_transform_without_joints and joint_transform
// do by climbing. A change to the rules of one of them has to be made here too, or boxes and world
// matrices drift apart.
Placement placement_under(const Node& node, const Placement& parent) {
    auto [local, inherits] = local_transform_with(node, [&parent] { return parent.joint; });
    Placement own{inherits ? parent.world * local : local, parent.without_joints, identity};
    // A disabled joint counts as well, as it does in joint_transform; being disabled only changes
    // `local`.
    const bool has_joint = with_first<JointRole>(node.components, [&](const Component&, const JointRole& joint) {
        own.joint = parent.joint * joint.evaluate_layers(parent.joint);
    });
    if (!has_joint) own.without_joints = inherits ? parent.without_joints * local : local;
    return own;
}

std::optional<BoundingBox> world_bounding_box_under(const Node& node, const Placement& parent, bool only_one_instance,
                                                    std::uint32_t instance_id, bool include_children,
                                                    const NodeFilter* filter) {
    // Gathered once per node and reused for each instance. The mesh's own box is preferred to its
    // data box.
    std::vector<std::optional<BoundingBox>> mesh_boxes;
    for (const auto& item : node.components) {
        auto c = item.read();
        if (const auto* mesh = component::as<MeshRole>(*c)) {
            auto own = mesh->own_box();
            mesh_boxes.push_back(own ? own : mesh->data_box());
        }
    }
    const Placement own = placement_under(node, parent);
    std::optional<BoundingBox> result;
    for (const auto& instance_item : node.instances) {
        auto instance = instance_item.read();
        // The same id is asked for in the children as well, so descendants contribute only
        // instances that carry it.
        if (only_one_instance && instance->id != instance_id) continue;
        // An unresolved instance, or one placed on another node, is placed by its own link.
        const NodeItem placed_on = instance->parent_node();
        // An instance on this node gets the matrix already worked out by the walk, without the
        // joints when the node is skinned.
        glm::mat4 w = placed_on && placed_on.holds(node)
                          ? instance::world_transform_under(*instance, node.skin_joints.empty() ? own.world
                                                                                                : own.without_joints)
                          : instance::world_transform(*instance);
        for (const auto& box : mesh_boxes) {
            if (!box) continue;
            grow_skipping_nan(result, transform_point(w, box->min));
            grow_skipping_nan(result, transform_point(w, box->max));
        }
    }
    if (include_children) {
        for (const auto& child : node.children) {
            // A rejected child drops out with its whole subtree. A null pointer and an empty
            // function both mean no filter, and the node the walk started from is never put to it.
            if (filter && *filter && !(*filter)(child)) continue;
            if (auto box = world_bounding_box_under(*child.read(), own, only_one_instance, instance_id, true, filter))
                unite(result, *box);
        }
    }
    return result;
}

}  // namespace

std::optional<BoundingBox> Node::world_bounding_box(bool only_one_instance, std::uint32_t instance_id,
                                                    bool include_children, const NodeFilter* filter) const {
    // Identity stands for a missing parent. Only here are the ancestors climbed; the walk below
    // derives everything from these three matrices.
    Placement parent{identity, identity, identity};
    if (NodeItem p = parent_node()) {
        auto guard = p.read();
        parent = {guard->world_transform(), guard->world_transform_without_joints(),
                  guard->joint_transform(nullptr, true)};
    }
    return world_bounding_box_under(*this, parent, only_one_instance, instance_id, include_children, filter);
}

// Uses the world matrices stored on the instances instead of recomputing them, so the box is as
// current as those are. It is empty without a mesh box or without instances.
std::optional<BoundingBox> Node::instances_bounding_box() const {
    std::optional<BoundingBox> mesh_box;
    for (const auto& item : components) {
        auto c = item.read();
        const auto* mesh = component::as<MeshRole>(*c);
        if (!mesh) continue;
        std::optional<BoundingBox> box = mesh->own_box();
        if (box) {
            glm::vec3 center = (box->min + box->max) * 0.5f;
            // Scales about the box's centre, with the absolute value so that a negative scale
            // cannot swap the corners. From 0 to 4 with scale 1.5 the centre is 2 and the half
            // size 3, giving -1 to 5.
            glm::vec3 half = (box->max - box->min) * 0.5f * std::abs(mesh->bounds_scale());
            box = BoundingBox{center - half, center + half};
        } else {
            box = mesh->data_box();
        }
        if (box) unite(mesh_box, *box);
    }
    if (!mesh_box) return std::nullopt;
    std::optional<BoundingBox> result;
    for (const auto& instance_item : instances) {
        glm::mat4 w = instance_item.read()->world_transform;
        // A rotation can make any corner the outermost, so all eight are transformed. The bits of
        // `corner` choose max over min for x, y and z: 5 takes max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 p{corner & 1 ? mesh_box->max.x : mesh_box->min.x, corner & 2 ? mesh_box->max.y : mesh_box->min.y,
                        corner & 4 ? mesh_box->max.z : mesh_box->min.z};
            glm::vec4 h = w * glm::vec4(p, 1.0f);
            grow(result, glm::vec3(h) / h.w);
        }
    }
    return result;
}

bool Node::any_instance_changed() const {
    return std::any_of(instances.begin(), instances.end(),
                       [](const InstanceItem& i) { return i.read()->changed; });
}

// Asks only this node's instances and Transformations. Joint and Alpha flags and the ancestors are
// left to has_transform_change_in_hierarchy.
bool Node::has_pending_changes() const {
    if (any_instance_changed()) return true;
    for (const auto& item : components) {
        auto c = item.read();
        if (const auto* t = component::as<Transformation>(*c); t && t->changed()) return true;
    }
    return false;
}

}  // namespace tavik
