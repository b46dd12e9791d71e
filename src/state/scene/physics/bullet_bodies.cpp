// Bodies and colliders from the scene's nodes: the scan that keeps them in
// step, each body's build, its mass and settings, and the fixed state of
// resting bodies.

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"

namespace tavik {

using namespace physics_glue;

namespace {

// The frame a body turns in, relative to its owner: at the centre of mass, along the principal axes.
btTransform frame_of(const BodyMass& mass) { return btTransform(bt(mass.axes), bt(mass.centre)); }

// No value leaves the centre as worked out from the parts; a value makes mass_of_parts replace it.
std::optional<glm::vec3> given_centre(bool automatic, const glm::vec3& centre) {
    return automatic ? std::nullopt : std::optional<glm::vec3>(centre);
}

// Comes back empty when the node has no mesh component or its link does not resolve. The scale is
// multiplied into the vertices because the poses that place a part carry rotation and translation
// alone.
ShapeGeometry geometry_of(const Node& node, const glm::vec3& scale) {
    ShapeGeometry geometry;
    ComponentItem mesh = component::find_first<MeshResourceRole>(node.components);
    if (!mesh) return geometry;
    MeshResourceItem resource;
    {
        // The inner block ends the component's guard before the resource is read; the resource
        // handle is all that is carried out.
        auto guard = mesh.read();
        resource = component::as<MeshResourceRole>(*guard)->mesh_resource_link().resolved();
    }
    if (!resource) return geometry;
    auto r = resource.read();
    geometry.vertices.reserve(r->collision.vertices.size());
    for (const auto& v : r->collision.vertices) geometry.vertices.push_back(v * scale);
    geometry.triangles = r->collision.indices;
    return geometry;
}

// Auto becomes a triangle mesh on a static node and a convex hull on a dynamic or kinematic one.
// scan_nodes compares this resolved kind with the one a collider was built with, so a switch from
// Auto to the shape it already stood for rebuilds nothing.
ColliderShape resolve_shape_kind(const Node& node) {
    PhysicsSettings settings = node.physics_settings_in_force();
    if (settings.shape != ColliderShape::Auto) return settings.shape;
    return settings.body_type == BodyType::Static ? ColliderShape::TriMesh : ColliderShape::ConvexHull;
}

// A node reports when it or a node above it asks for reports, so turning the flag on at the root
// of a tree covers the whole tree.
bool reports_contacts(const NodeItem& node) {
    for (NodeItem at = node; at;) {
        auto n = at.read();
        if (n->settings.physics.report_contacts) return true;
        at = n->parent_node();
    }
    return false;
}

// The owner of a node's geometry: the first non-static node up from it when
// that node combines its children, else the instance itself.
std::optional<NodeItem> combining_owner(const NodeItem& node) {
    // The nearest non-static node decides and the walk stops there. A static door under a dynamic
    // car that combines its children belongs to the car; if the car does not combine, the door's
    // instances own themselves, even if a node further up would combine.
    for (NodeItem at = node; at;) {
        auto n = at.read();
        if (n->settings.physics.body_type != BodyType::Static) {
            if (n->settings.physics.combine_children) return at;
            return std::nullopt;
        }
        at = n->parent_node();
    }
    return std::nullopt;
}

}  // namespace

namespace physics_glue {

// A combining owner has no instance, so its own node transform is the frame; an item with an
// instance uses that instance's transform.
glm::mat4 world_of(const GeometryItem& item) {
    if (item.instance) return instance::world_transform(*item.instance.read());
    return item.node.read()->world_transform();
}

// Follows the same rule as world_of, so the component is looked for on the object whose transform
// places the body.
ComponentItem transformation_of(const GeometryItem& item) {
    if (item.instance) return component::find_transformation(item.instance.read()->components);
    return component::find_transformation(item.node.read()->components);
}

// `kind` is written before the build is tried, so the caller learns the resolved shape kind even
// when no shape comes back. `scale` must be the part's whole scale, as nothing later scales the
// shape.
std::optional<BuiltShape> part_shape(const GeometryItem& item, const glm::vec3& scale, bool static_body,
                                     bool smooth_edges, ColliderShape& kind) {
    ShapeRequest request;
    ShapeGeometry geometry;
    {
        // The name, kind and vertices are copied out here so that the node's guard is gone before
        // the shape is built.
        auto n = item.node.read();
        request = {resolve_shape_kind(*n), static_body, n->name, smooth_edges};
        geometry = geometry_of(*n, scale);
    }
    kind = request.kind;
    const std::uint32_t node_id = item.key.node_id;
    return build_collider_shape(geometry, request,
                                [node_id](const std::string& message) { BulletPhysicsWorld::warn_once(node_id, message); });
}

}  // namespace physics_glue

// Geometry items gathered by owner, the groups in the order their owners are first met.
struct BulletPhysicsWorld::Grouping {
    struct Group {
        GeometryItem owner;
        std::vector<GeometryItem> members;
    };
    std::vector<Group> groups;
    // Holds indices into `groups`, not pointers, since the vector moves its elements as it grows.
    std::map<PhysicsKey, std::size_t> group_of;

    void add(const NodeItem& node, std::uint32_t node_id, const std::vector<InstanceItem>& instances) {
        if (instances.empty()) return;
        // Depends on the node alone, so it is looked up once for all of its instances.
        std::optional<NodeItem> combining = combining_owner(node);
        for (const auto& instance : instances) {
            GeometryItem item{node, instance, {node_id, instance.read()->id}};
            GeometryItem owner = item;
            // The key without an instance id is shared by the members under this owner, which
            // brings them into one group. Without a combining node each instance keeps its own key
            // and gets a body of its own.
            if (combining) owner = GeometryItem{*combining, {}, {combining->read()->id, std::nullopt}};
            // With two groups present, a new owner is stored with index 2 and its group is then
            // pushed at 2. A known owner keeps its old index, `fresh` is false, and the member
            // just joins.
            auto [at, fresh] = group_of.try_emplace(owner.key, groups.size());
            if (fresh) groups.push_back(Group{owner, {}});
            groups[at->second].members.push_back(std::move(item));
        }
    }
};

// --- Bodies from nodes.

bool BulletPhysicsWorld::takes_part(const Node& node) const {
    // Collision and the internal flag are judged over the hierarchy, but exclusion goes by this
    // node's own id: excluding a parent does not exclude its children.
    return node.has_collision_in_hierarchy() && !node.is_internal_in_hierarchy() && !excluded_.contains(node.id);
}

// Compares the bodies with what the trees call for now: a body that still matches is kept with its
// motion, one that does not is removed, and the groups left without a body are built. The roots
// must cover the whole scene, because a body whose owner is not found under them is removed.
NodeScan BulletPhysicsWorld::scan_nodes(const std::vector<NodeItem>& roots) {
    const Grouping grouping = group_trees(roots);
    const auto& groups = grouping.groups;
    const auto& group_of = grouping.group_of;

    NodeScan scan;
    std::set<PhysicsKey> done;
    // Runs from the back because remove_body erases from `bodies_`; the indices still to be looked
    // at stay valid.
    for (std::size_t i = bodies_.size(); i-- > 0;) {
        const PhysicsBody& body = bodies_[i];
        auto found = group_of.find(body.owner_key);
        bool keep = false;
        if (found != group_of.end()) {
            const Grouping::Group& group = groups[found->second];
            // The member sets include parts that gave no shape, so a part that cannot be built
            // does not force a rebuild of its body on each scan.
            std::set<PhysicsKey> members;
            for (const auto& m : group.members) members.insert(m.key);
            const BodyType kind = group.owner.node.read()->physics_settings_in_force().body_type;
            keep = kind == body.kind && members == body.members &&
                   std::all_of(body.colliders.begin(), body.colliders.end(), [](const PhysicsColliderRecord& c) {
                       return c.kind == resolve_shape_kind(*c.item.node.read());
                   });
        }
        if (keep) {
            done.insert(body.owner_key);
            continue;
        }
        // Counted before the removal, which destroys the entry that `body` refers to. Both totals
        // count colliders, so a body replaced by one with three parts adds 3.
        scan.removed += body.colliders.size();
        remove_body(i);
    }
    for (const auto& group : groups) {
        if (done.contains(group.owner.key)) continue;
        // build_body appends on success, so the new entry is the last one.
        if (build_body(group.owner, group.members)) scan.added += bodies_.back().colliders.size();
    }
    return scan;
}

// Looks at direct children alone, where add_node_body takes a whole subtree. The loop runs over a
// copy of the child list.
std::uint32_t BulletPhysicsWorld::add_child_bodies(const NodeItem& node) {
    Grouping grouping;
    for (const NodeItem& child : std::vector<NodeItem>(node.read()->children)) {
        std::vector<InstanceItem> instances;
        std::uint32_t child_id = 0;
        {
            auto n = child.read();
            child_id = n->id;
            if (takes_part(*n)) instances = n->instances;
        }
        grouping.add(child, child_id, instances);
    }
    return build_new_groups(grouping);
}

std::uint32_t BulletPhysicsWorld::add_node_body(const NodeItem& node) {
    if (!node) return 0;
    // The node may lie under a combining owner that has a body already; build_new_groups then
    // skips the group and the result is 0.
    const std::uint32_t built = build_new_groups(group_trees({node}));
    if (built > 0) refresh_pending_ = true;
    return built;
}

// Walks depth first with its own stack, so a parent's group is met before those of its children. A
// node that does not take part is passed over, but its children are still visited and judged by
// themselves.
BulletPhysicsWorld::Grouping BulletPhysicsWorld::group_trees(const std::vector<NodeItem>& roots) const {
    Grouping grouping;
    std::vector<NodeItem> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        NodeItem node = stack.back();
        stack.pop_back();
        std::vector<InstanceItem> instances;
        std::uint32_t node_id = 0;
        {
            auto n = node.read();
            node_id = n->id;
            // Pushed in reverse so that the first child is popped first and groups form in list
            // order.
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
            if (takes_part(*n)) instances = n->instances;
        }
        grouping.add(node, node_id, instances);
    }
    return grouping;
}

// A second call for the same nodes builds nothing twice.
std::uint32_t BulletPhysicsWorld::build_new_groups(const Grouping& grouping) {
    // Compares owners and not members: an existing body does not gain a part here, and it takes
    // scan_nodes to notice that the member set changed. Owners are unique within a grouping, so
    // the set need not grow during the loop.
    std::set<PhysicsKey> owners;
    for (const auto& body : bodies_) owners.insert(body.owner_key);
    std::uint32_t built = 0;
    for (const auto& group : grouping.groups)
        if (!owners.contains(group.owner.key) && build_body(group.owner, group.members)) ++built;
    return built;
}

// `index` must be in range. Entries behind it move down by one, so indices held across this call
// go stale.
void BulletPhysicsWorld::remove_body(std::size_t index) {
    // Has to come first, as it finds the body by its index while the entry still exists.
    release_resting_on(index);
    PhysicsBody& entry = bodies_[index];
    // The body's compound points at its colliders' shapes: it leaves first.
    if (entry.body) {
        // The slot taken out of the table lives to the end of this statement, so the body is still
        // alive while the world lets go of it.
        if (auto slot = body_slots_.remove(*entry.body)) world_->removeRigidBody((*slot)->body.get());
    }
    for (const auto& collider : entry.colliders) {
        // Parts of a moving body have no object of their own and need no call to the world; their
        // shapes go with the slot.
        if (auto slot = collider_slots_.remove(collider.handle); slot && (*slot)->object)
            world_->removeCollisionObject((*slot)->object.get());
    }
    for (const auto& member : entry.members) saved_poses_.erase(member);
    // A combining owner's key has no instance id and is not among the members, so it is erased
    // separately.
    saved_poses_.erase(entry.owner_key);
    bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(index));
    bodies_changed_ = true;
}

// Matches the owner or the source of a collider. If node 5 combines nodes 6 and 7, asking for 7
// removes the whole body, with the part from 6. Running from the back keeps the indices valid
// while bodies are erased.
bool BulletPhysicsWorld::remove_bodies_of_node(std::uint32_t node_id) {
    bool removed = false;
    for (std::size_t i = bodies_.size(); i-- > 0;) {
        const PhysicsBody& body = bodies_[i];
        bool owns = body.owner_key.node_id == node_id ||
                    std::any_of(body.colliders.begin(), body.colliders.end(),
                                [&](const PhysicsColliderRecord& c) { return c.item.key.node_id == node_id; });
        if (!owns) continue;
        remove_body(i);
        removed = true;
    }
    return removed;
}

void BulletPhysicsWorld::exclude_nodes(const std::set<std::uint32_t>& node_ids) {
    for (std::uint32_t id : node_ids) {
        // The mark stays after the bodies are gone, so a later scan does not bring the node back.
        // A combined body that went with it is built again by that scan from the members that
        // still take part.
        excluded_.insert(id);
        remove_bodies_of_node(id);
    }
}

// Builds nothing itself; the bodies return with the next scan or add call that reaches these
// nodes.
void BulletPhysicsWorld::readmit_nodes(const std::set<std::uint32_t>& node_ids) {
    for (std::uint32_t id : node_ids) excluded_.erase(id);
}

// Makes the colliders first, then the body that joins them, and stores the entry last. Returns
// false when no part gives a shape; nothing has been put in the world or the slot tables by then.
bool BulletPhysicsWorld::build_body(const GeometryItem& owner, const std::vector<GeometryItem>& members) {
    PhysicsSettings settings;
    std::string owner_name;
    {
        auto n = owner.node.read();
        settings = n->physics_settings_in_force();
        owner_name = n->name;
    }
    const glm::mat4 owner_world = world_of(owner);
    const glm::vec3 owner_scale = column_lengths(owner_world);
    const BodyPose owner_pose = pose_of(owner_world);
    // The owner's pose has no scale, so its inverse takes away position and rotation but leaves
    // the owner's scale in the parts. An owner scaled by 2 with a part scaled by 3 in the same
    // axes gives a part scale of 6.
    const glm::mat4 owner_frame_inverse = glm::inverse(matrix_of(owner_pose));
    const bool static_body = settings.body_type == BodyType::Static;
    // refresh_entry applies these same limits; if the two differed, it would see a change in
    // settings that nobody touched.
    const float density = std::max(settings.density, 0.001f);
    const float friction = std::max(settings.friction, 0.0f);
    const float restitution = std::clamp(settings.restitution, 0.0f, 1.0f);

    PhysicsBody entry;
    entry.owner_key = owner.key;
    entry.owner = owner;
    entry.kind = settings.body_type;
    entry.last_owner_matrix = owner_world;
    entry.owner_scale = owner_scale;
    struct Part {
        ColliderHandle handle;
        btTransform at;
    };
    std::vector<Part> parts;
    for (const auto& item : members) {
        // Recorded before the shape is known, so the member set matches what scan_nodes gathers
        // even if this part is skipped below.
        entry.members.insert(item.key);
        const glm::mat4 relative_full = owner_frame_inverse * world_of(item);
        const glm::vec3 scale = column_lengths(relative_full);
        const BodyPose relative = pose_of(relative_full);
        ColliderShape kind = ColliderShape::Box;
        auto shape = part_shape(item, scale, static_body, settings_.smooth_mesh_edges, kind);
        if (!shape) continue;

        auto slot = std::make_unique<ColliderSlot>();
        slot->shape = std::move(*shape);
        slot->reports = reports_contacts(item.node);
        slot->source_node = item.key.node_id;
        slot->one_sided = settings.one_sided_meshes;
        slot->side = ContactNode{owner.key.node_id, owner.key.instance_id};
        slot->category = static_body ? DebugVolume::StaticBody
                         : settings.body_type == BodyType::Kinematic ? DebugVolume::KinematicBody
                                                                    : DebugVolume::DynamicBody;
        btCollisionShape* collision_shape = slot->shape.shape.get();
        const btTransform at = bt_pose(relative);
        // A static part is a collision object in its own right, placed in the world. A part of a
        // moving body has just its shape here and enters the world through the compound.
        if (static_body) {
            slot->object = std::make_unique<btCollisionObject>();
            slot->object->setCollisionShape(collision_shape);
            slot->object->setWorldTransform(bt_pose(owner_pose) * at);
            slot->object->setFriction(friction);
            slot->object->setRestitution(restitution);
        }
        // Taken before the slot moves into the table. The object and the shape are separately
        // owned, so both raw pointers stay good.
        btCollisionObject* object = slot->object.get();
        ColliderHandle handle = collider_slots_.insert(std::move(slot));
        if (object) {
            // The user indices hold a tag and the two halves of the handle, which lead from an
            // object back to its slot. They are set before the world receives the object.
            object->setUserIndex(collider_object);
            object->setUserIndex2(static_cast<int>(handle.index));
            object->setUserIndex3(static_cast<int>(handle.generation));
            world_->addCollisionObject(object, fixed_group.group, fixed_group.mask);
        }
        parts.push_back({handle, at});
        entry.colliders.push_back({handle, item, kind, matrix_of(relative), relative_full, scale});
    }
    if (entry.colliders.empty()) return false;

    if (!static_body) {
        auto slot = std::make_unique<BodySlot>();
        const bool kinematic = settings.body_type == BodyType::Kinematic;
        // Reads the colliders already listed in `entry`, so it has to follow the loop over the
        // members.
        const BodyMass mass = mass_of_parts(entry, density, given_centre(settings.center_of_mass_auto,
                                                                         settings.center_of_mass));
        slot->centre_of_mass = frame_of(mass);
        slot->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (const auto& p : parts) {
            ColliderSlot* collider = collider_slots_.get(p.handle)->get();
            // Marks the collider as part of a body before that body has a handle; the real handle
            // is filled in once the slot is in its table.
            collider->body.emplace();
            // Bullet turns a body about its shape's origin, so the parts are placed relative to
            // the centre of mass. With the centre at (0, 1, 0) and unturned axes, a part at (0, 3,
            // 0) becomes a child at (0, 2, 0).
            slot->compound->addChildShape(slot->centre_of_mass.inverse() * p.at, collider->shape.shape.get());
            // Filled in step with the compound, so child i of the shape is `children[i]`. Contact
            // points name parts by that index.
            slot->children.push_back(p.handle);
        }
        const btVector3 inertia = kinematic ? btVector3(0, 0, 0) : bt(mass.inertia);
        // The body's transform is that of its centre of mass, not of the node; the owner's pose is
        // carried over by the offset.
        btTransform start = bt_pose(owner_pose) * slot->centre_of_mass;
        slot->motion = std::make_unique<btDefaultMotionState>(start);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass.mass, slot->motion.get(),
                                                      slot->compound.get(), inertia);
        info.m_friction = friction;
        info.m_restitution = restitution;
        info.m_linearSleepingThreshold = std::max(settings_.sleep_linear_threshold, 0.0f);
        info.m_angularSleepingThreshold = std::max(settings_.sleep_angular_threshold, 0.0f);
        slot->body = std::make_unique<btRigidBody>(info);
        if (kinematic) {
            slot->body->setCollisionFlags(slot->body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body is moved from outside, and Bullet must not put it to sleep between
            // moves.
            slot->body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            slot->body->setLinearVelocity(bt(settings.linear_velocity));
            slot->body->setAngularVelocity(bt(settings.angular_velocity));
        }
        // Kept apart from the library's own mass, which set_fixed sets to zero while the body is
        // held.
        slot->mass = kinematic ? 0.0f : mass.mass;
        slot->inertia = inertia;
        set_damping(*slot, std::max(settings.linear_damping, 0.0f), std::max(settings.angular_damping, 0.0f));
        btRigidBody* body = slot->body.get();
        RigidBodyHandle handle = body_slots_.insert(std::move(slot));
        for (const auto& p : parts) collider_slots_.get(p.handle)->get()->body = handle;
        body->setUserIndex(body_object);
        body->setUserIndex2(static_cast<int>(handle.index));
        body->setUserIndex3(static_cast<int>(handle.generation));
        const CollisionGroup group = kinematic ? kinematic_group : moving_group;
        world_->addRigidBody(body, group.group, group.mask);
        entry.body = handle;
        entry.linear_damping = std::max(settings.linear_damping, 0.0f);
        entry.angular_damping = std::max(settings.angular_damping, 0.0f);
        ++created_bodies_;
    }
    entry.density = density;
    entry.center_of_mass_auto = settings.center_of_mass_auto;
    entry.center_of_mass = settings.center_of_mass;
    entry.react_on_first_hit = settings.react_on_first_hit;
    // Such a body hangs in place until it is let go. This has to follow addRigidBody, as set_fixed
    // takes the body out of the world and adds it again.
    if (settings.body_type == BodyType::Dynamic && settings.react_on_first_hit) {
        set_fixed(entry, true);
        entry.held = true;
    }

    if (settings.body_type == BodyType::Dynamic) {
        float least = std::min({owner_scale.x, owner_scale.y, owner_scale.z});
        float most = std::max({owner_scale.x, owner_scale.y, owner_scale.z});
        // Scales of 1/1/1.4 pass in silence, while 1/1/2 gives a ratio of 2 and a warning. The
        // first test keeps a zero scale out of the division.
        if (least > 0.0f && most / least > 1.5f)
            warn_once(owner.key.node_id,
                      fmt::format("physics: '{}' is dynamic under a non-uniform scale of {:.2f}/{:.2f}/{:.2f} - it "
                                  "will visibly stretch as it rotates. Bake the scale into the mesh to fix it",
                                  owner_name, owner_scale.x, owner_scale.y, owner_scale.z));
    }
    // Gives the owner a Transformation if it lacks one, on the same object that world_of reads:
    // the instance when there is one, else the node.
    if (!transformation_of(owner)) {
        auto added = ComponentItem::make_as<Transformation>("Physics Transformation");
        if (owner.instance)
            owner.instance.write()->components.push_back(added);
        else
            owner.node.write()->add_component(added);
    }
    bodies_.push_back(std::move(entry));
    bodies_changed_ = true;
    return true;
}

// The body must be out of the world when this is called, because it is added here; refresh_entry
// removes it first.
void BulletPhysicsWorld::rebuild_compound(const PhysicsBody& entry, BodySlot& slot) {
    // The body turns about its new centre from where it stands: its origin,
    // and with it the node, does not move.
    const btTransform origin = slot.origin();
    // A kinematic body keeps the zero mass, zero inertia and centre it was built with.
    if (entry.kind == BodyType::Dynamic) {
        const BodyMass mass =
            mass_of_parts(entry, entry.density, given_centre(entry.center_of_mass_auto, entry.center_of_mass));
        slot.mass = mass.mass;
        slot.inertia = bt(mass.inertia);
        slot.centre_of_mass = frame_of(mass);
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(entry.colliders.size()));
    // Cleared and refilled together with the new compound; a missing collider is left out of both,
    // so the child indices still agree.
    slot.children.clear();
    for (const auto& record : entry.colliders) {
        const auto* found = collider_slots_.get(record.handle);
        if (!found) continue;
        compound->addChildShape(slot.centre_of_mass.inverse() * bt_pose(pose_of(record.relative)),
                                (*found)->shape.shape.get());
        slot.children.push_back(record.handle);
    }
    btRigidBody& body = *slot.body;
    body.setCollisionShape(compound.get());
    // The old compound is destroyed here, after the body has been pointed at the new one.
    slot.compound = std::move(compound);
    // A held or frozen body stays fixed and takes its new mass when it is let go.
    if (slot.mass > 0.0f && !body.isStaticOrKinematicObject()) {
        body.setMassProps(slot.mass, slot.inertia);
        body.updateInertiaTensor();
    }
    const CollisionGroup group = entry.kind == BodyType::Kinematic ? kinematic_group
                                 : entry.held || entry.frozen      ? resting_group
                                                                   : moving_group;
    world_->addRigidBody(&body, group.group, group.mask);
    // Comes after the new centre is set: the same origin now gives a different centre of mass
    // position, and `place` works that out.
    slot.place(origin);
}

BodyMass BulletPhysicsWorld::mass_of_parts(const PhysicsBody& entry, float density,
                                           const std::optional<glm::vec3>& centre) const {
    std::vector<PlacedShape> parts;
    // Starts inside out, so that the first part sets both corners. With no parts `lo` stays above
    // `hi`, which the test before the box fallback relies on.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (const auto& record : entry.colliders) {
        const auto* found = collider_slots_.get(record.handle);
        if (!found) continue;
        const BodyPose pose = pose_of(record.relative);
        parts.push_back({(*found)->shape.mass, pose.rotation, pose.translation});
        btVector3 part_lo, part_hi;
        (*found)->shape.shape->getAabb(bt_pose(pose), part_lo, part_hi);
        lo.setMin(part_lo);
        hi.setMax(part_hi);
    }
    std::optional<BodyMass> mass = body_mass(parts, density);
    // Parts that hold no volume (a closed mesh folded flat) weigh as a thin box of their bounds.
    if (!mass && lo.x() <= hi.x()) {
        // The half sizes are at least 0.001, so a flat sheet of 2 by 0 by 2 weighs as a box with
        // half sizes 1, 0.001 and 1 instead of having no volume.
        const PlacedShape bounds{box_mass(gl((lo + hi) * 0.5f), glm::max(gl((hi - lo) * 0.5f), glm::vec3(0.001f)))};
        mass = body_mass({&bounds, 1}, 0.0f);
    }
    // Never weightless: the library holds a body of no mass fixed.
    BodyMass result = mass.value_or(BodyMass{.mass = 0.001f, .inertia = glm::vec3(1e-6f)});
    // Replaces the centre alone; the mass, inertia and axes stay as worked out above.
    if (centre) result.centre = *centre;
    return result;
}

// Returns false for an index out of range and for an entry without a rigid body, such as a static
// one. A body that is neither frozen nor held is just activated, and its neighbours are left
// alone.
bool BulletPhysicsWorld::wake_body(std::size_t index) {
    if (index >= bodies_.size() || !rigid_body(bodies_[index])) return false;
    PhysicsBody& start = bodies_[index];
    if (!start.frozen && !start.held) {
        rigid_body(start)->activate(true);
        return true;
    }
    // A freed body lets go of the bodies that rest on it or against it too.
    const bool frozen = start.frozen;
    std::vector<bool> visited(bodies_.size(), false);
    std::vector<std::size_t> stack{index};
    // Marked when pushed, not when popped, so a body that touches several others enters the stack
    // once.
    visited[index] = true;
    while (!stack.empty()) {
        std::size_t i = stack.back();
        stack.pop_back();
        PhysicsBody& entry = bodies_[i];
        if (entry.kind == BodyType::Dynamic && (entry.frozen || entry.held)) {
            set_fixed(entry, false);
            entry.frozen = entry.held = false;
            entry.rest_time = 0.0f;
            entry.awake_time = 0.0f;
            entry.rest_anchor.reset();
        }
        for (std::size_t j = 0; j < bodies_.size(); ++j) {
            // A start that was frozen frees frozen neighbours and leaves those that are merely
            // held. A start that was held without being frozen frees both kinds. The freed ones
            // pass it on, so a stack of three comes loose from one call.
            if (visited[j] || !(frozen ? bodies_[j].frozen : (bodies_[j].frozen || bodies_[j].held))) continue;
            if (!boxes_touch(entry, bodies_[j])) continue;
            visited[j] = true;
            stack.push_back(j);
        }
    }
    return true;
}

// Brings an existing body in line with its node's settings without building it anew. Changes of
// body type, members or shape kind are left to scan_nodes.
void BulletPhysicsWorld::refresh_entry(std::size_t index) {
    if (index >= bodies_.size()) return;
    PhysicsBody& entry = bodies_[index];
    const PhysicsSettings settings = entry.owner.node.read()->physics_settings_in_force();
    const float friction = std::max(settings.friction, 0.0f);
    const float restitution = std::clamp(settings.restitution, 0.0f, 1.0f);
    auto set_material = [&](btCollisionObject& object) {
        if (std::abs(object.getFriction() - friction) > 1e-4f) object.setFriction(friction);
        if (std::abs(object.getRestitution() - restitution) > 1e-4f) object.setRestitution(restitution);
    };
    for (const auto& collider : entry.colliders) {
        auto* found = collider_slots_.get(collider.handle);
        if (!found) continue;
        // Just static colliders have an object here; a moving body takes its material below, on
        // the body itself.
        if ((*found)->object) set_material(*(*found)->object);
        // The game turns a node's contact reports on and off after its body was built.
        (*found)->reports = reports_contacts(collider.item.node);
    }

    const float density = std::max(settings.density, 0.001f);
    // A given centre is compared only while it is in use, so editing it under an automatic centre
    // does not cause a rebuild.
    const bool remass = std::abs(density - entry.density) > 1e-4f ||
                        settings.center_of_mass_auto != entry.center_of_mass_auto ||
                        (!settings.center_of_mass_auto &&
                         glm::distance(settings.center_of_mass, entry.center_of_mass) > 1e-4f);
    entry.density = density;
    entry.center_of_mass_auto = settings.center_of_mass_auto;
    entry.center_of_mass = settings.center_of_mass;
    auto* found = entry.body ? body_slots_.get(*entry.body) : nullptr;
    if (found) {
        BodySlot& slot = **found;
        btRigidBody& body = *slot.body;
        set_material(body);
        const float linear = std::max(settings.linear_damping, 0.0f), angular = std::max(settings.angular_damping, 0.0f);
        // `settle_damping` forces the write even when the settings are unchanged, since they say
        // nothing then of what the slot holds.
        if (entry.settle_damping || std::abs(entry.linear_damping - linear) > 1e-4f ||
            std::abs(entry.angular_damping - angular) > 1e-4f)
            set_damping(slot, linear, angular);
        entry.linear_damping = linear;
        entry.angular_damping = angular;
        entry.settle_damping = false;
        if (remass && entry.kind == BodyType::Dynamic) {
            // rebuild_compound adds the body again, with its new shape, mass and group.
            world_->removeRigidBody(&body);
            rebuild_compound(entry, slot);
        }
    }

    if (settings.react_on_first_hit != entry.react_on_first_hit) {
        entry.react_on_first_hit = settings.react_on_first_hit;
        if (entry.kind == BodyType::Dynamic) {
            const bool was_fixed = entry.held || entry.frozen;
            entry.held = settings.react_on_first_hit;
            entry.awake_time = 0.0f;
            // Compares the fixed state before and after, as two flags share it. A body both held
            // and frozen that loses `held` is still fixed by `frozen`, so it is not taken out of
            // the world and put back.
            if (was_fixed != (entry.held || entry.frozen)) set_fixed(entry, entry.held || entry.frozen);
        }
    }
}

// Writes to the slot alone; the damping inside the Bullet body is not touched here.
void BulletPhysicsWorld::set_damping(BodySlot& slot, float linear, float angular) {
    slot.linear_damping = linear;
    slot.angular_damping = angular;
}

// A fixed body keeps its place whatever touches it; the library only sees a
// change of its static flag when the body is added again.
void BulletPhysicsWorld::set_fixed(PhysicsBody& entry, bool fixed) {
    if (!entry.body) return;
    auto* found = body_slots_.get(*entry.body);
    if (!found) return;
    BodySlot& slot = **found;
    btRigidBody* body = slot.body.get();
    world_->removeRigidBody(body);
    // Cleared in both directions: a fixed body keeps no leftover speed, and a freed one starts
    // from rest.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    if (fixed) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    } else {
        // Restores the mass and inertia kept in the slot, including values rebuild_compound stored
        // while the body was fixed.
        body->setMassProps(slot.mass, slot.inertia);
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        // Forced, because a plain setActivationState does not leave the states that disable
        // deactivation or simulation. The zero time that follows reads as a fresh wake in
        // track_sleep, so the still time starts over.
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
    }
    body->updateInertiaTensor();
    // The group goes with the state and is passed when adding, so a fixed body collides as a
    // resting one until it is freed.
    const CollisionGroup group = fixed ? resting_group : moving_group;
    world_->addRigidBody(body, group.group, group.mask);
}
}  // namespace tavik
