#include "state/scene/physics/bullet_world.hpp"


#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "helper/console_log.hpp"
#include "state/scene/physics/body_part_contacts.hpp"
#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/contact_adjust.hpp"
#include "helper/math.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"

namespace tavik {

using namespace physics_glue;

namespace {

constexpr std::string_view log_target = "physics";

std::mutex warned_mutex;
std::unordered_set<std::uint32_t>& warned_ids() {
    static std::unordered_set<std::uint32_t> ids;
    return ids;
}

glm::mat4 world_of(const GeometryItem& item) {
    if (item.instance) return instance::world_transform(*item.instance.read());
    return item.node.read()->world_transform();
}

ComponentItem transformation_of(const GeometryItem& item) {
    if (item.instance) return component::find_transformation(item.instance.read()->components);
    return component::find_transformation(item.node.read()->components);
}

// The matrix the owner's own transformation is multiplied with, and whether it is.
std::pair<glm::mat4, bool> frame_above(const GeometryItem& item, bool inherits) {
    if (!inherits) return {glm::mat4(1.0f), false};
    if (item.instance) {
        NodeItem node = item.instance.read()->parent_node();
        return {node ? node.read()->world_transform() : glm::mat4(1.0f), true};
    }
    NodeItem parent = item.node.read()->parent_node();
    return {parent ? parent.read()->world_transform() : glm::mat4(1.0f), true};
}

ShapeGeometry geometry_of(const Node& node, const glm::vec3& scale) {
    ShapeGeometry geometry;
    ComponentItem mesh = component::find_first<MeshResourceRole>(node.components);
    if (!mesh) return geometry;
    MeshResourceItem resource;
    {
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

ColliderShape resolve_shape_kind(const Node& node) {
    PhysicsSettings settings = node.physics_settings_in_force();
    if (settings.shape != ColliderShape::Auto) return settings.shape;
    return settings.body_type == BodyType::Static ? ColliderShape::TriMesh : ColliderShape::ConvexHull;
}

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

struct Group {
    GeometryItem owner;
    std::vector<GeometryItem> members;
};

// Geometry items gathered by owner, the groups in the order their owners are first met.
struct Grouping {
    std::vector<Group> groups;
    std::map<PhysicsKey, std::size_t> group_of;

    void add(const NodeItem& node, std::uint32_t node_id, const std::vector<InstanceItem>& instances) {
        if (instances.empty()) return;
        std::optional<NodeItem> combining = combining_owner(node);
        for (const auto& instance : instances) {
            GeometryItem item{node, instance, {node_id, instance.read()->id}};
            GeometryItem owner = item;
            if (combining) owner = GeometryItem{*combining, {}, {combining->read()->id, std::nullopt}};
            auto [at, fresh] = group_of.try_emplace(owner.key, groups.size());
            if (fresh) groups.push_back(Group{owner, {}});
            groups[at->second].members.push_back(std::move(item));
        }
    }
};

// The item's mesh under `scale` as the collider its node asks for; the
// failures are told once per node.
std::optional<BuiltShape> part_shape(const GeometryItem& item, const glm::vec3& scale, bool static_body,
                                     bool smooth_edges, ColliderShape& kind) {
    ShapeRequest request;
    ShapeGeometry geometry;
    {
        auto n = item.node.read();
        request = {resolve_shape_kind(*n), static_body, n->name, smooth_edges};
        geometry = geometry_of(*n, scale);
    }
    kind = request.kind;
    const std::uint32_t node_id = item.key.node_id;
    return build_collider_shape(geometry, request,
                                [node_id](const std::string& message) { BulletPhysicsWorld::warn_once(node_id, message); });
}

}  // namespace

float effective_timestep(const PhysicsWorldSettings& settings) {
    float step = settings.fixed_timestep;
    if (!std::isfinite(step)) return 1.0f / 60.0f;
    return std::max(step, 1e-4f);
}

std::uint32_t effective_substeps(const PhysicsWorldSettings& settings) {
    return std::clamp<std::uint32_t>(settings.max_substeps, 1, 64);
}

int effective_solver_iterations(const PhysicsWorldSettings& settings) {
    return static_cast<int>(std::clamp<std::uint64_t>(settings.solver_iterations, 1, 256));
}

BulletPhysicsWorld::BulletPhysicsWorld(PhysicsWorldSettings settings)
    : settings_(settings), configuration_(std::make_unique<btDefaultCollisionConfiguration>()) {
    make_library_world();
    sync_ground_plane();
}

void BulletPhysicsWorld::make_library_world() {
    world_.reset();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    dispatcher_ = body_part_dispatcher(configuration_.get(), contact_surfaces());
    btGImpactCollisionAlgorithm::registerAlgorithm(dispatcher_.get());
    world_ = std::make_unique<ContactAdjustingWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_.get(), contact_surfaces());
    world_->setGravity(bt(settings_.gravity));
}

// The library starts over; the vehicles keep their bodies (with their motion)
// and the node scan that follows builds the other bodies again.
void BulletPhysicsWorld::rebuild_sets() {
    for (auto& [trailer, record] : couplings_) {
        if (record.joint) remove_joint(*record.joint);
        record.joint.reset();
    }
    // Stopping play still puts back the poses saved before the rebuild.
    auto saved = std::move(saved_poses_);
    for (std::size_t i = bodies_.size(); i-- > 0;) remove_body(i);
    saved_poses_ = std::move(saved);
    if (ground_) {
        if (auto slot = collider_slots_.remove(*ground_)) world_->removeCollisionObject((*slot)->object.get());
        ground_.reset();
    }
    body_slots_.for_each(
        [&](RigidBodyHandle, std::unique_ptr<BodySlot>& slot) { world_->removeRigidBody(slot->body.get()); });
    make_library_world();
    body_slots_.for_each([&](RigidBodyHandle, std::unique_ptr<BodySlot>& slot) {
        world_->addRigidBody(slot->body.get(), moving_group.group, moving_group.mask);
        slot->body->activate(true);
    });

    accumulator_ = 0.0f;
    created_bodies_ = 0;
    collector_.clear();
    touching_.clear();
    moved_bodies_.clear();
    applied_ground_.reset();
    applied_sleep_.reset();
    sync_ground_plane();
}

std::size_t BulletPhysicsWorld::collider_count() const {
    std::size_t count = 0;
    for (const auto& body : bodies_) count += body.colliders.size();
    return count;
}

BulletPhysicsWorld::~BulletPhysicsWorld() {
    // The library world refers to every object it holds: take them out first,
    // joints before the bodies they join.
    joint_slots_.for_each(
        [&](JointHandle, std::unique_ptr<JointSlot>& slot) { world_->removeConstraint(slot->joint.get()); });
    collider_slots_.for_each([&](ColliderHandle, std::unique_ptr<ColliderSlot>& slot) {
        if (slot->object) world_->removeCollisionObject(slot->object.get());
    });
    body_slots_.for_each(
        [&](RigidBodyHandle, std::unique_ptr<BodySlot>& slot) { world_->removeRigidBody(slot->body.get()); });
}

std::unique_ptr<PhysicsWorld> BulletPhysicsWorld::emptied() const {
    return std::make_unique<BulletPhysicsWorld>(settings_);
}

void BulletPhysicsWorld::warn_once(std::uint32_t node_id, const std::string& message) {
    {
        std::lock_guard lock(warned_mutex);
        if (!warned_ids().insert(node_id).second) return;
    }
    log_warning(log_target, "{}", message);
}

// --- Settings and the ground plane.

void BulletPhysicsWorld::sync_ground_plane() {
    if (ground_) {
        if (auto slot = collider_slots_.remove(*ground_)) world_->removeCollisionObject((*slot)->object.get());
        ground_.reset();
    }
    applied_ground_ = std::pair{settings_.ground_plane, settings_.ground_plane_y};
    if (!settings_.ground_plane || !std::isfinite(settings_.ground_plane_y)) return;

    constexpr int side = 41;
    constexpr float cell = 2.0f * ground_plane_half_extent / (side - 1);
    ShapeGeometry plane;
    for (int i = 0; i < side; ++i)
        for (int k = 0; k < side; ++k)
            plane.vertices.emplace_back(-ground_plane_half_extent + cell * k, 0.0f,
                                        -ground_plane_half_extent + cell * i);
    for (std::uint32_t row = 0; row + 1 < side; ++row)
        for (std::uint32_t column = 0; column + 1 < side; ++column) {
            std::uint32_t o = row * side + column;
            plane.triangles.push_back({o, o + 1, o + side + 1});
            plane.triangles.push_back({o, o + side + 1, o + side});
        }
    auto shape = build_collider_shape(plane, {ColliderShape::TriMesh, true, "ground plane"}, [](const std::string&) {});
    if (!shape) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->shape = std::move(*shape);
    slot->side = ContactGround{};
    slot->category = DebugVolume::Ground;
    slot->object = std::make_unique<btCollisionObject>();
    slot->object->setCollisionShape(slot->shape.shape.get());
    slot->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, settings_.ground_plane_y, 0)));
    slot->object->setFriction(0.7f);
    slot->object->setRestitution(0.0f);
    btCollisionObject* object = slot->object.get();
    ground_ = collider_slots_.insert(std::move(slot));
    object->setUserIndex(collider_object);
    object->setUserIndex2(static_cast<int>(ground_->index));
    object->setUserIndex3(static_cast<int>(ground_->generation));
    world_->addCollisionObject(object, fixed_group.group, fixed_group.mask);
}

void BulletPhysicsWorld::update_settings() {
    const bool wanted = settings_.ground_plane;
    if (!applied_ground_ || applied_ground_->first != wanted || (wanted && applied_ground_->second != settings_.ground_plane_y))
        sync_ground_plane();

    std::array<float, 3> sleep{std::max(settings_.sleep_linear_threshold, 0.0f),
                               std::max(settings_.sleep_angular_threshold, 0.0f),
                               std::max(settings_.time_until_sleep, 0.0f)};
    if (applied_sleep_ && *applied_sleep_ == sleep) return;
    applied_sleep_ = sleep;
    body_slots_.for_each([&](RigidBodyHandle, std::unique_ptr<BodySlot>& slot) {
        slot->body->setSleepingThresholds(sleep[0], sleep[1]);
        slot->body->setDeactivationTime(0.0f);
        slot->still_time = 0.0f;
    });
}

// --- Bodies from nodes.

bool BulletPhysicsWorld::takes_part(const Node& node) const {
    return node.has_collision_in_hierarchy() && !node.is_internal_in_hierarchy() && !excluded_.contains(node.id);
}

NodeScan BulletPhysicsWorld::scan_nodes(const std::vector<NodeItem>& roots) {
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
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
            if (takes_part(*n)) instances = n->instances;
        }
        grouping.add(node, node_id, instances);
    }
    const auto& groups = grouping.groups;
    const auto& group_of = grouping.group_of;

    NodeScan scan;
    std::set<PhysicsKey> done;
    for (std::size_t i = bodies_.size(); i-- > 0;) {
        const PhysicsBody& body = bodies_[i];
        auto found = group_of.find(body.owner_key);
        bool keep = false;
        if (found != group_of.end()) {
            const Group& group = groups[found->second];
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
        scan.removed += body.colliders.size();
        remove_body(i);
    }
    for (const auto& group : groups) {
        if (done.contains(group.owner.key)) continue;
        if (build_body(group.owner, group.members)) scan.added += bodies_.back().colliders.size();
    }
    return scan;
}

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
    // A second call for the same node builds nothing twice.
    std::set<PhysicsKey> owners;
    for (const auto& body : bodies_) owners.insert(body.owner_key);
    std::uint32_t built = 0;
    for (const auto& group : grouping.groups)
        if (!owners.contains(group.owner.key) && build_body(group.owner, group.members)) ++built;
    return built;
}

void BulletPhysicsWorld::remove_body(std::size_t index) {
    release_resting_on(index);
    PhysicsBody& entry = bodies_[index];
    // The body's compound points at its colliders' shapes: it leaves first.
    if (entry.body) {
        if (auto slot = body_slots_.remove(*entry.body)) world_->removeRigidBody((*slot)->body.get());
    }
    for (const auto& collider : entry.colliders) {
        if (auto slot = collider_slots_.remove(collider.handle); slot && (*slot)->object)
            world_->removeCollisionObject((*slot)->object.get());
    }
    for (const auto& member : entry.members) saved_poses_.erase(member);
    saved_poses_.erase(entry.owner_key);
    bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(index));
}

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
        excluded_.insert(id);
        remove_bodies_of_node(id);
    }
}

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
    const glm::mat4 owner_frame_inverse = glm::inverse(matrix_of(owner_pose));
    const bool static_body = settings.body_type == BodyType::Static;
    const float density = std::max(settings.density, 0.001f);
    const float friction = std::max(settings.friction, 0.0f);
    const float restitution = std::clamp(settings.restitution, 0.0f, 1.0f);

    PhysicsBody entry{.owner_key = owner.key,
                      .owner = owner,
                      .kind = settings.body_type,
                      .last_owner_matrix = owner_world,
                      .owner_scale = owner_scale};
    struct Part {
        ColliderHandle handle;
        btTransform at;
    };
    std::vector<Part> parts;
    for (const auto& item : members) {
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
        if (static_body) {
            slot->object = std::make_unique<btCollisionObject>();
            slot->object->setCollisionShape(collision_shape);
            slot->object->setWorldTransform(bt_pose(owner_pose) * at);
            slot->object->setFriction(friction);
            slot->object->setRestitution(restitution);
        }
        btCollisionObject* object = slot->object.get();
        ColliderHandle handle = collider_slots_.insert(std::move(slot));
        if (object) {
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
        const PartsMass parts_mass = mass_of_parts(entry, density);
        const float mass = parts_mass.mass;
        const glm::vec3 centre = settings.center_of_mass_auto ? parts_mass.centre : settings.center_of_mass;
        slot->centre_of_mass = btTransform(btQuaternion::getIdentity(), bt(centre));
        slot->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (const auto& p : parts) {
            ColliderSlot* collider = collider_slots_.get(p.handle)->get();
            collider->body.emplace();
            slot->compound->addChildShape(slot->centre_of_mass.inverse() * p.at, collider->shape.shape.get());
            slot->children.push_back(p.handle);
        }
        const bool kinematic = settings.body_type == BodyType::Kinematic;
        btVector3 inertia(0, 0, 0);
        if (!kinematic) slot->compound->calculateLocalInertia(mass, inertia);
        btTransform start = bt_pose(owner_pose) * slot->centre_of_mass;
        slot->motion = std::make_unique<btDefaultMotionState>(start);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, slot->motion.get(),
                                                      slot->compound.get(), inertia);
        info.m_friction = friction;
        info.m_restitution = restitution;
        info.m_linearSleepingThreshold = std::max(settings_.sleep_linear_threshold, 0.0f);
        info.m_angularSleepingThreshold = std::max(settings_.sleep_angular_threshold, 0.0f);
        slot->body = std::make_unique<btRigidBody>(info);
        if (kinematic) {
            slot->body->setCollisionFlags(slot->body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            slot->body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            slot->body->setLinearVelocity(bt(settings.linear_velocity));
            slot->body->setAngularVelocity(bt(settings.angular_velocity));
        }
        slot->mass = kinematic ? 0.0f : mass;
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
    if (settings.body_type == BodyType::Dynamic && settings.react_on_first_hit) {
        set_fixed(entry, true);
        entry.held = true;
    }

    if (settings.body_type == BodyType::Dynamic) {
        float least = std::min({owner_scale.x, owner_scale.y, owner_scale.z});
        float most = std::max({owner_scale.x, owner_scale.y, owner_scale.z});
        if (least > 0.0f && most / least > 1.5f)
            warn_once(owner.key.node_id,
                      fmt::format("physics: '{}' is dynamic under a non-uniform scale of {:.2f}/{:.2f}/{:.2f} - it "
                                  "will visibly stretch as it rotates. Bake the scale into the mesh to fix it",
                                  owner_name, owner_scale.x, owner_scale.y, owner_scale.z));
    }
    if (!transformation_of(owner)) {
        auto added = ComponentItem::make_as<Transformation>("Physics Transformation");
        if (owner.instance)
            owner.instance.write()->components.push_back(added);
        else
            owner.node.write()->add_component(added);
    }
    bodies_.push_back(std::move(entry));
    return true;
}

// --- Run switch.

void BulletPhysicsWorld::rebuild(bool enabled) {
    if (enabled == running_) return;
    running_ = enabled;
    accumulator_ = 0.0f;
    collector_.clear();
    touching_.clear();
    just_started_ = enabled;
    refresh_pending_ = true;
    if (enabled) step_counter_ = 0;
    if (!enabled) restore_saved_poses();
    restore_node_entries();
}

// Stopping play puts back the owners' own transformations as they were
// before play moved them: a moved parent then carries its children back too.
void BulletPhysicsWorld::restore_saved_poses() {
    for (auto& [key, saved] : saved_poses_) {
        auto guard = saved.first.write();
        if (auto* t = component::as<Transformation>(*guard)) t->set_from_matrix(saved.second);
    }
    saved_poses_.clear();
    resting_supports_.clear();
    for (auto& entry : bodies_) {
        entry.snapshot.reset();
        // Back at its start a body is as it was built: frozen ones move again,
        // a body that waits for its first hit waits again.
        const bool holds = entry.kind == BodyType::Dynamic &&
                           entry.owner.node.read()->physics_settings_in_force().react_on_first_hit;
        if (entry.frozen != false || entry.held != holds) set_fixed(entry, holds);
        entry.frozen = false;
        entry.held = holds;
        entry.rest_anchor.reset();
        entry.rest_time = entry.awake_time = 0.0f;
        if (auto* slot = entry.body ? body_slots_.get(*entry.body) : nullptr; slot && entry.settle_damping)
            set_damping(**slot, entry.linear_damping, entry.angular_damping);
        entry.settle_damping = false;
        const glm::mat4 world = world_of(entry.owner);
        entry.last_owner_matrix = world;
        if (!entry.body) continue;
        BodySlot* slot = body_slots_.get(*entry.body) ? body_slots_.get(*entry.body)->get() : nullptr;
        if (!slot) continue;
        slot->place(bt_pose(pose_of(world)));
        slot->body->setLinearVelocity(btVector3(0, 0, 0));
        slot->body->setAngularVelocity(btVector3(0, 0, 0));
        slot->body->activate(true);
    }
}

// --- Scene synchronisation and the fixed step.

btRigidBody* BulletPhysicsWorld::rigid_body(const PhysicsBody& entry) const {
    if (!entry.body) return nullptr;
    const auto* slot = body_slots_.get(*entry.body);
    return slot ? (*slot)->body.get() : nullptr;
}

void BulletPhysicsWorld::sync_from_scene(bool not_playing) {
    const bool forced = not_playing || !running_;
    moved_bodies_.clear();
    for (auto& entry : bodies_) {
        const glm::mat4 world = world_of(entry.owner);
        if (!math::is_finite(world)) continue;
        const BodyPose pose = pose_of(world);
        const bool parts_changed = sync_parts(entry, pose, forced);
        BodySlot* slot_found = entry.body && body_slots_.get(*entry.body) ? body_slots_.get(*entry.body)->get() : nullptr;
        if (!owner_moved(world, entry.last_owner_matrix, forced)) {
            if (slot_found && parts_changed) {
                if (entry.kind != BodyType::Dynamic) moved_bodies_.insert(*entry.body);
                if (forced) world_->updateSingleAabb(slot_found->body.get());
            }
            continue;
        }
        entry.last_owner_matrix = world;
        const glm::vec3 scale = column_lengths(world);
        if (glm::any(glm::greaterThan(glm::abs(scale - entry.owner_scale), glm::vec3(1e-4f)))) entry.owner_scale = scale;
        if (!forced) unfreeze_entry(entry);
        if (entry.body) {
            if (!slot_found) continue;
            BodySlot& slot = *slot_found;
            if (entry.kind == BodyType::Kinematic && !forced) {
                // The next step takes it there, with the speed that carries
                // and pushes what it meets.
                slot.motion->setWorldTransform(bt_pose(pose) * slot.centre_of_mass);
            } else {
                slot.place(bt_pose(pose));
            }
            if (entry.kind == BodyType::Dynamic) {
                slot.body->setLinearVelocity(btVector3(0, 0, 0));
                slot.body->setAngularVelocity(btVector3(0, 0, 0));
            } else {
                moved_bodies_.insert(*entry.body);
            }
            slot.body->activate(true);
            // Queries see it at once when no step follows.
            if (forced) world_->updateSingleAabb(slot.body.get());
            continue;
        }
        for (const auto& collider : entry.colliders) {
            auto* found = collider_slots_.get(collider.handle);
            if (!found || !(*found)->object) continue;
            (*found)->object->setWorldTransform(bt_pose(pose) * bt_pose(pose_of(collider.relative)));
            world_->updateSingleAabb((*found)->object.get());
        }
    }
    std::vector<std::uint32_t> gone;
    for (const auto& [id, entry] : node_entries_)
        if (entry.node.expired()) gone.push_back(id);
    for (std::uint32_t id : gone) remove_collider_node(id);
    for (auto& [id, entry] : node_entries_) sync_node_entry(entry, forced);
}

bool BulletPhysicsWorld::sync_parts(PhysicsBody& entry, const BodyPose& owner_pose, bool forced) {
    const glm::mat4 owner_frame_inverse = glm::inverse(matrix_of(owner_pose));
    BodySlot* slot = entry.body && body_slots_.get(*entry.body) ? body_slots_.get(*entry.body)->get() : nullptr;
    bool changed = false, reshaped = false;
    for (std::size_t i = 0; i < entry.colliders.size(); ++i) {
        PhysicsColliderRecord& record = entry.colliders[i];
        const glm::mat4 relative = owner_frame_inverse * world_of(record.item);
        if (!math::is_finite(relative) || !owner_moved(relative, record.last_relative, forced)) continue;
        auto* found = collider_slots_.get(record.handle);
        if (!found) continue;
        ColliderSlot& collider = **found;
        const glm::vec3 scale = column_lengths(relative);
        if (glm::any(glm::greaterThan(glm::abs(scale - record.scale), glm::vec3(1e-4f)))) {
            ColliderShape kind = record.kind;
            // A shape that cannot be built at the new scale keeps the old one (and says so).
            if (auto shape = part_shape(record.item, scale, entry.kind == BodyType::Static, settings_.smooth_mesh_edges,
                                        kind)) {
                // The library lets go of the old shape before it goes.
                if (slot && !reshaped) world_->removeRigidBody(slot->body.get());
                if (collider.object) world_->removeCollisionObject(collider.object.get());
                collider.shape = std::move(*shape);
                if (collider.object) {
                    collider.object->setCollisionShape(collider.shape.shape.get());
                    world_->addCollisionObject(collider.object.get(), fixed_group.group, fixed_group.mask);
                }
                reshaped = reshaped || slot != nullptr;
            }
            record.scale = scale;
        }
        record.last_relative = relative;
        record.relative = matrix_of(pose_of(relative));
        changed = true;
        if (slot && !reshaped)
            slot->compound->updateChildTransform(static_cast<int>(i),
                                                 slot->centre_of_mass.inverse() * bt_pose(pose_of(record.relative)));
        if (collider.object) {
            collider.object->setWorldTransform(bt_pose(owner_pose) * bt_pose(pose_of(record.relative)));
            world_->updateSingleAabb(collider.object.get());
        }
    }
    if (reshaped) rebuild_compound(entry, *slot);
    return changed;
}

void BulletPhysicsWorld::rebuild_compound(const PhysicsBody& entry, BodySlot& slot) {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(entry.colliders.size()));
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
    slot.compound = std::move(compound);
    if (slot.mass > 0.0f) {
        slot.compound->calculateLocalInertia(slot.mass, slot.inertia);
        if (!body.isStaticOrKinematicObject()) {
            body.setMassProps(slot.mass, slot.inertia);
            body.updateInertiaTensor();
        }
    }
    const CollisionGroup group = entry.kind == BodyType::Kinematic ? kinematic_group
                                 : entry.held || entry.frozen      ? resting_group
                                                                   : moving_group;
    world_->addRigidBody(&body, group.group, group.mask);
}

BulletPhysicsWorld::PartsMass BulletPhysicsWorld::mass_of_parts(const PhysicsBody& entry, float density) const {
    float mass = 0.0f;
    btVector3 weighted(0, 0, 0);
    for (const auto& record : entry.colliders) {
        const auto* found = collider_slots_.get(record.handle);
        if (!found) continue;
        const BuiltShape& shape = (*found)->shape;
        btVector3 lo, hi;
        shape.shape->getAabb(bt_pose(pose_of(record.relative)), lo, hi);
        const float part = density * shape.volume;
        mass += part;
        weighted += (lo + hi) * 0.5f * part;
    }
    mass = std::max(mass, 0.001f);
    return {mass, gl(weighted / mass)};
}

std::uint64_t BulletPhysicsWorld::step(float seconds, bool not_playing) {
    collector_.begin_frame();
    if (!running_ || (created_bodies_ == 0 && node_entries_.empty())) {
        if (running_ && !not_playing) collect_contacts();
        return 0;
    }
    if (refresh_pending_) {
        refresh_pending_ = false;
        for (auto& [id, entry] : node_entries_)
            std::erase_if(entry.riders, [](const Rider& rider) { return rider.node.expired(); });
        for (std::size_t i = 0; i < bodies_.size(); ++i) refresh_entry(i);
    }
    if (not_playing) {
        accumulator_ = 0.0f;
        return 0;
    }
    const float fixed = effective_timestep(settings_);
    const std::uint32_t most = effective_substeps(settings_);
    const float frame = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    accumulator_ = std::min(accumulator_ + frame, static_cast<float>(most) * fixed);
    world_->setGravity(bt(settings_.gravity));
    world_->getSolverInfo().m_numIterations = effective_solver_iterations(settings_);

    // Rounding leaves the capped accumulator a hair below its last whole step.
    const float whole_step = fixed * (1.0f - 1e-5f);
    std::map<RigidBodyHandle, float> speeds_before;
    if (accumulator_ >= whole_step)
        for (const auto& entry : bodies_)
            if (btRigidBody* body = entry.held || entry.frozen ? nullptr : rigid_body(entry))
                speeds_before[*entry.body] = body->getLinearVelocity().length();
    if (accumulator_ >= whole_step)
        for (const auto& [id, entry] : node_entries_)
            if (btRigidBody* body = rigid_body(entry.body)) speeds_before[entry.body] = body->getLinearVelocity().length();
    if (accumulator_ >= whole_step) {
        const bool any_frozen = std::any_of(bodies_.begin(), bodies_.end(), [](const PhysicsBody& b) { return b.frozen; });
        const bool any_held = std::any_of(bodies_.begin(), bodies_.end(), [](const PhysicsBody& b) { return b.held; });
        if (any_frozen || (step_counter_ >= 10 && any_held)) {
            const float whole = std::min(std::floor(accumulator_ / whole_step), static_cast<float>(most));
            wake_ahead_of_movers(fixed * whole);
        }
    }
    std::uint32_t steps = 0;
    while (accumulator_ >= whole_step && steps < most) {
        accumulator_ = std::max(accumulator_ - fixed, 0.0f);
        if (accumulator_ < whole_step || steps + 1 == most) {
            for (auto& entry : bodies_) {
                entry.snapshot.reset();
                btRigidBody* body = entry.kind == BodyType::Dynamic ? rigid_body(entry) : nullptr;
                if (!body || !body->isActive()) continue;
                BodyPose now = pose_of((*body_slots_.get(*entry.body))->origin());
                entry.snapshot = std::pair{now, now};
            }
            snapshot_node_entries(true);
        }
        step_couplings();
        wake_coupled_bodies();
        step_vehicle_wheels(fixed);
        apply_damping(fixed);
        world_->stepSimulation(fixed, 0, fixed);
        track_sleep(fixed);
        ++steps;
        find_touching_pairs();
        step_coupling_loads(fixed);
    }
    collect_contacts();
    if (steps > 0) {
        for (auto& entry : bodies_) {
            if (!entry.snapshot) continue;
            if (!rigid_body(entry)) {
                entry.snapshot.reset();
                continue;
            }
            entry.snapshot->second = pose_of((*body_slots_.get(*entry.body))->origin());
        }
        snapshot_node_entries(false);
        just_started_ = false;
        step_counter_ = steps > UINT32_MAX - step_counter_ ? UINT32_MAX : step_counter_ + steps;
        if (step_counter_ >= 10) {
            wake_touched_bodies(speeds_before);
            check_resting_supports();
        }
        if (!settings_.freeze_resting)
            for (auto& entry : bodies_)
                unfreeze_entry(entry);
        if (step_counter_ >= 10) track_rest(static_cast<float>(steps) * fixed);
    }
    if (ground_) rescue_sunk_bodies();
    return steps;
}

std::optional<glm::mat4> BulletPhysicsWorld::write_world_pose(const GeometryItem& item, const BodyPose& pose,
                                                              const glm::vec3& scale) {
    ComponentItem transformation = transformation_of(item);
    if (!transformation) return std::nullopt;
    const glm::mat4 world = matrix_of(pose) * glm::scale(glm::mat4(1.0f), scale);
    bool inherits = true;
    {
        auto guard = transformation.read();
        const auto* t = component::as<Transformation>(*guard);
        if (!t) return std::nullopt;
        saved_poses_.try_emplace(item.key, transformation, t->matrix());
        inherits = t->data().parent_inheritance;
    }
    const std::pair<glm::mat4, bool> above = frame_above(item, inherits);
    const glm::mat4 local = above.second ? glm::inverse(above.first) * world : world;
    if (!math::is_finite(local)) return std::nullopt;
    {
        auto guard = transformation.write();
        component::as<Transformation>(*guard)->set_from_matrix(local);
    }
    return world_of(item);
}

void BulletPhysicsWorld::write_owner_pose(PhysicsBody& entry, const BodyPose& pose) {
    if (auto world = write_world_pose(entry.owner, pose, entry.owner_scale)) entry.last_owner_matrix = *world;
}

std::uint64_t BulletPhysicsWorld::sync_to_scene(bool not_playing) {
    if (not_playing || !running_ || (created_bodies_ == 0 && node_entries_.empty())) return 0;
    const float fixed = effective_timestep(settings_);
    const float alpha = std::clamp(accumulator_ / fixed, 0.0f, 1.0f);
    std::uint64_t written = 0;
    for (auto& entry : bodies_) {
        if (entry.kind != BodyType::Dynamic || entry.held || entry.frozen) continue;
        btRigidBody* body = rigid_body(entry);
        if (!body || !body->isActive()) continue;
        BodyPose pose = pose_of((*body_slots_.get(*entry.body))->origin());
        if (entry.snapshot && entry.snapshot->second == pose) pose = blend(entry.snapshot->first, pose, alpha);
        if (!finite(pose)) continue;
        write_owner_pose(entry, pose);
        ++written;
    }
    return written + write_node_entries(alpha);
}

// A body that sank through the ground is put back on top of it, as long as
// it is above the plane: beyond its edge it falls freely.
void BulletPhysicsWorld::rescue_sunk_bodies() {
    const float h = settings_.ground_plane_y;
    for (auto& entry : bodies_) {
        if (entry.kind != BodyType::Dynamic) continue;
        btRigidBody* body = rigid_body(entry);
        if (!body) continue;
        // The parts' own bounds: the body's broadphase box is padded, and a
        // body pressed into the ground by an impact would be stopped dead.
        const auto& compound = static_cast<const btCompoundShape&>(*body->getCollisionShape());
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            btVector3 part_lo, part_hi;
            compound.getChildShape(i)->getAabb(body->getWorldTransform() * compound.getChildTransform(i), part_lo,
                                               part_hi);
            lo.setMin(part_lo);
            hi.setMax(part_hi);
        }
        const float lowest = lo.y();
        const float x = 0.5f * (lo.x() + hi.x()), z = 0.5f * (lo.z() + hi.z());
        if (!std::isfinite(lowest) || std::abs(x) > ground_plane_half_extent || std::abs(z) > ground_plane_half_extent)
            continue;
        if (h - lowest <= 0.05f) continue;
        BodySlot& slot = **body_slots_.get(*entry.body);
        btTransform origin = slot.origin();
        origin.setOrigin(origin.getOrigin() + btVector3(0, h - lowest, 0));
        slot.place(origin);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

// --- Contacts: the pairs that touch after each sub-step, against the last ones.

std::optional<ColliderHandle> BulletPhysicsWorld::collider_of(const btCollisionObject* object, int child_index) const {
    const int index = object->getUserIndex2();
    if (index < 0) return std::nullopt;
    const auto generation = static_cast<std::uint32_t>(object->getUserIndex3());
    if (object->getUserIndex() == collider_object) return ColliderHandle{static_cast<std::uint32_t>(index), generation};
    if (object->getUserIndex() != body_object) return std::nullopt;
    const auto* slot = body_slots_.get(RigidBodyHandle{static_cast<std::uint32_t>(index), generation});
    if (!slot || (*slot)->children.empty()) return std::nullopt;
    const auto& children = (*slot)->children;
    if (child_index < 0 || static_cast<std::size_t>(child_index) >= children.size()) return children.front();
    return children[static_cast<std::size_t>(child_index)];
}

ContactSurfaces BulletPhysicsWorld::contact_surfaces() {
    return {[this] { return !node_overrides_.empty(); },
            [this](const btCollisionObject& object, int child_index) {
                ContactSurface surface;
                const std::optional<ColliderHandle> handle = collider_of(&object, child_index);
                const auto* slot = handle ? collider_slots_.get(*handle) : nullptr;
                if (!slot) return surface;
                surface.one_sided = (*slot)->one_sided;
                if (const auto& node = (*slot)->source_node)
                    if (auto found = node_overrides_.find(*node); found != node_overrides_.end())
                        surface.velocity = found->second;
                return surface;
            }};
}

void BulletPhysicsWorld::set_node_override(std::uint32_t node_id, const std::optional<glm::vec3>& belt_velocity) {
    auto found = node_overrides_.find(node_id);
    if (belt_velocity ? found != node_overrides_.end() && found->second == *belt_velocity : found == node_overrides_.end())
        return;
    if (belt_velocity)
        node_overrides_[node_id] = *belt_velocity;
    else
        node_overrides_.erase(found);
    // What rests on the surface starts or stops with it; a body waiting for
    // its first hit keeps waiting.
    for (const auto& belt : bodies_)
        for (const auto& collider : belt.colliders) {
            if (collider.item.key.node_id != node_id) continue;
            const auto* slot = collider_slots_.get(collider.handle);
            const btCollisionObject* object = slot && (*slot)->object ? (*slot)->object.get() : rigid_body(belt);
            if (!object || !object->getBroadphaseHandle()) continue;
            const btBroadphaseProxy& reach = *object->getBroadphaseHandle();
            for (std::size_t i = 0; i < bodies_.size(); ++i) {
                const btRigidBody* body = rigid_body(bodies_[i]);
                if (!body || bodies_[i].held || !body->getBroadphaseHandle()) continue;
                const btBroadphaseProxy& other = *body->getBroadphaseHandle();
                if (TestAabbAgainstAabb2(reach.m_aabbMin, reach.m_aabbMax, other.m_aabbMin, other.m_aabbMax))
                    wake_body(i);
            }
        }
}

void BulletPhysicsWorld::find_touching_pairs() {
    std::map<ColliderPair, ContactData> now;
    const int count = dispatcher_->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const btManifoldPoint* deepest = nullptr;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > touching_distance) continue;
            if (!deepest || point.getDistance() < deepest->getDistance()) deepest = &point;
        }
        if (!deepest) continue;
        auto first = collider_of(manifold->getBody0(), deepest->m_index0);
        auto second = collider_of(manifold->getBody1(), deepest->m_index1);
        if (!first || !second || *first == *second) continue;
        const auto* a = collider_slots_.get(*first);
        const auto* b = collider_slots_.get(*second);
        if (!a || !b || (!(*a)->reports && !(*b)->reports)) continue;

        ContactData data;
        data.point = gl(deepest->getPositionWorldOnA());
        data.normal = -gl(deepest->m_normalWorldOnB);
        auto velocity_at = [&](const btCollisionObject* object) {
            const btRigidBody* body = btRigidBody::upcast(object);
            if (!body) return glm::vec3(0.0f);
            return gl(body->getVelocityInLocalPoint(deepest->getPositionWorldOnA() - body->getCenterOfMassPosition()));
        };
        data.relative_velocity = velocity_at(manifold->getBody1()) - velocity_at(manifold->getBody0());
        if (*second < *first) {
            now.try_emplace({*second, *first}, ContactData{data.point, -data.normal, -data.relative_velocity});
        } else {
            now.try_emplace({*first, *second}, data);
        }
    }
    for (const auto& [pair, data] : now)
        if (!touching_.contains(pair)) collector_.queue({data, pair.first, pair.second, true});
    for (const auto& [pair, data] : touching_)
        if (!now.contains(pair)) collector_.queue({data, pair.first, pair.second, false});
    touching_ = std::move(now);
}

std::optional<ContactBody> BulletPhysicsWorld::side_of(ColliderHandle handle) const {
    const auto* slot = collider_slots_.get(handle);
    if (!slot) return std::nullopt;
    return (*slot)->side;
}

void BulletPhysicsWorld::collect_contacts() {
    collector_.collect([this](ColliderHandle handle) { return side_of(handle); },
                       [this](ColliderHandle first, ColliderHandle second) -> std::optional<ContactData> {
                           if (auto found = touching_.find({first, second}); found != touching_.end())
                               return found->second;
                           if (auto found = touching_.find({second, first}); found != touching_.end())
                               return ContactData{found->second.point, -found->second.normal,
                                                  -found->second.relative_velocity};
                           return std::nullopt;
                       },
                       [this](ColliderHandle handle) { return collider_resolves(handle); });
}

// --- Debug volumes.

namespace {

glm::mat4 matrix_of(const btTransform& t) {
    glm::mat4 m(1.0f);
    t.getOpenGLMatrix(&m[0][0]);
    return m;
}

void add_volumes(const btCollisionShape& shape, const btTransform& at, std::uint8_t category,
                 std::vector<DebugVolume>& out) {
    DebugVolume volume;
    volume.category = category;
    volume.transform = matrix_of(at);
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            volume.kind = DebugVolume::Sphere;
            volume.params = {static_cast<const btSphereShape&>(shape).getRadius(), 0.0f, 0.0f};
            break;
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            volume.kind = DebugVolume::Box;
            volume.params = {half.x(), half.y(), half.z()};
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            volume.kind = DebugVolume::Capsule;
            volume.params = {capsule.getHalfHeight(), capsule.getRadius(), 0.0f};
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                add_volumes(*compound.getChildShape(i), at * compound.getChildTransform(i), category, out);
            return;
        }
        default: {
            btVector3 lo, hi;
            shape.getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            volume.kind = DebugVolume::BoundsBox;
            volume.params = {half.x(), half.y(), half.z()};
            volume.transform = matrix_of(at * btTransform(btQuaternion::getIdentity(), (hi + lo) * 0.5f));
            break;
        }
    }
    out.push_back(volume);
}

}  // namespace

std::optional<BodyPose> BulletPhysicsWorld::shown_pose(const PhysicsBody& entry) const {
    if (!rigid_body(entry)) return std::nullopt;
    BodyPose pose = pose_of((*body_slots_.get(*entry.body))->origin());
    if (!running_ || !entry.snapshot || entry.snapshot->second != pose) return pose;
    const float alpha = std::clamp(accumulator_ / effective_timestep(settings_), 0.0f, 1.0f);
    return blend(entry.snapshot->first, pose, alpha);
}

std::vector<DebugVolume> BulletPhysicsWorld::debug_volumes() const {
    std::vector<DebugVolume> volumes;
    for (const auto& entry : bodies_) {
        const std::optional<BodyPose> pose = shown_pose(entry);
        for (const auto& collider : entry.colliders) {
            const auto* slot = collider_slots_.get(collider.handle);
            if (!slot) continue;
            const ColliderSlot& c = **slot;
            const btTransform at = c.object ? c.object->getWorldTransform()
                                            : bt_pose(pose.value_or(BodyPose{})) * bt_pose(pose_of(collider.relative));
            add_volumes(*c.shape.shape, at, c.category, volumes);
        }
    }
    const float alpha = std::clamp(accumulator_ / effective_timestep(settings_), 0.0f, 1.0f);
    for (const auto& [id, entry] : node_entries_) {
        std::optional<BodyPose> pose = body_origin(entry.body);
        if (!pose) continue;
        if (running_ && entry.snapshot && entry.snapshot->second == *pose) pose = blend(entry.snapshot->first, *pose, alpha);
        const auto* slot = body_slots_.get(entry.body);
        const btTransform at = bt_pose(*pose) * (*slot)->centre_of_mass;
        for (int i = 0; i < (*slot)->compound->getNumChildShapes(); ++i) {
            const auto* collider = collider_slots_.get((*slot)->children[static_cast<std::size_t>(i)]);
            add_volumes(*(*slot)->compound->getChildShape(i), at * (*slot)->compound->getChildTransform(i),
                        collider ? (*collider)->category : std::uint8_t{DebugVolume::DynamicBody}, volumes);
        }
        for (const auto& wheel : entry.wheels.wheels()) {
            const glm::vec3 direction = glm::length(wheel.spec.direction) > 0.0f
                                            ? glm::normalize(wheel.spec.direction)
                                            : glm::vec3(0.0f, -1.0f, 0.0f);
            const glm::vec3 centre = wheel.spec.connection + direction * wheel.state.suspension_length;
            DebugVolume volume;
            volume.kind = DebugVolume::Sphere;
            volume.params = {wheel.spec.radius, 0.0f, 0.0f};
            volume.transform = glm::translate(glm::mat4(1.0f), pose->translation + pose->rotation * centre);
            volume.category = DebugVolume::Character;
            volumes.push_back(volume);
        }
    }
    if (ground_)
        if (const auto* slot = collider_slots_.get(*ground_))
            add_volumes(*(*slot)->shape.shape, (*slot)->object->getWorldTransform(), (*slot)->category, volumes);
    for (const auto& [id, character] : characters_) {
        NodeItem node = character.node.lock();
        if (!node) continue;
        DebugVolume volume;
        volume.kind = DebugVolume::Capsule;
        volume.params = {character.half_height, character.radius, 0.0f};
        volume.transform = glm::translate(glm::mat4(1.0f), glm::vec3(node.read()->world_transform()[3]) +
                                                               glm::vec3(0.0f, character.center_height, 0.0f));
        volume.category = DebugVolume::Character;
        volumes.push_back(volume);
    }
    return volumes;
}

// --- Characters.

void BulletPhysicsWorld::set_character_capsule(const NodeItem& node, float center_height, float half_height,
                                               float radius) {
    const std::uint32_t id = node.read()->id;
    characters_[id] = CharacterCapsule{node.weak(), center_height, half_height, radius};
}

void BulletPhysicsWorld::remove_character(std::uint32_t node_id) {
    characters_.erase(node_id);
    collector_.remove_character(node_id);
}

void BulletPhysicsWorld::query_character_contacts(std::uint32_t node_id, const BodyPose& pose, float half_height,
                                                  float radius, const glm::vec3& velocity) {
    if (!finite(pose) || !(radius > 0.0f) || !(half_height >= 0.0f)) {
        collector_.set_character_hits(node_id, {});
        return;
    }
    // The library finds candidates by overlapping bounds only: the capsule is
    // grown by the keep distance, which shifts every distance by that much.
    btCapsuleShape capsule(radius + character_contact_keep, 2.0f * half_height);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(bt_pose(pose));

    struct Nearest : btCollisionWorld::ContactResultCallback {
        const BulletPhysicsWorld* world = nullptr;
        const btCollisionObject* probe = nullptr;
        glm::vec3 velocity{0.0f};
        std::map<ColliderHandle, CharacterHit> hits;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int index_a,
                                 const btCollisionObjectWrapper* b, int, int index_b) override {
            const bool probe_first = a->getCollisionObject() == probe;
            const btCollisionObject* other = probe_first ? b->getCollisionObject() : a->getCollisionObject();
            // The normal on B points toward A.
            if (world->behind_one_sided(probe_first ? *b : *a,
                                        probe_first ? gl(point.m_normalWorldOnB) : -gl(point.m_normalWorldOnB)))
                return 0;
            auto collider = world->collider_of(other, probe_first ? body_part_index(*b, index_b)
                                                                  : body_part_index(*a, index_a));
            if (!collider) return 0;
            const btVector3 on_collider = probe_first ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
            CharacterHit hit{*collider, point.getDistance() + character_contact_keep, gl(on_collider),
                             probe_first ? -gl(point.m_normalWorldOnB) : gl(point.m_normalWorldOnB), -velocity};
            if (const btRigidBody* body = btRigidBody::upcast(other))
                hit.relative_velocity += gl(body->getVelocityInLocalPoint(on_collider - body->getCenterOfMassPosition()));
            auto [at, fresh] = hits.try_emplace(*collider, hit);
            if (!fresh && hit.distance < at->second.distance) at->second = hit;
            return 0;
        }
    } nearest;
    nearest.world = this;
    nearest.probe = &probe;
    nearest.velocity = velocity;
    nearest.m_closestDistanceThreshold = 0.0f;
    world_->contactTest(&probe, nearest);
    std::vector<CharacterHit> hits;
    for (auto& [handle, hit] : nearest.hits) hits.push_back(hit);
    collector_.set_character_hits(node_id, std::move(hits));
}

// --- Body commands and look-ups.

std::optional<BodyPose> BulletPhysicsWorld::body_pose(std::size_t index) const {
    if (index >= bodies_.size() || !rigid_body(bodies_[index])) return std::nullopt;
    return pose_of((*body_slots_.get(*bodies_[index].body))->origin());
}

bool BulletPhysicsWorld::set_body_pose(std::size_t index, const BodyPose& pose) {
    if (index >= bodies_.size() || !rigid_body(bodies_[index]) || !finite(pose)) return false;
    BodySlot& slot = **body_slots_.get(*bodies_[index].body);
    slot.place(bt_pose(pose));
    slot.body->setLinearVelocity(btVector3(0, 0, 0));
    slot.body->setAngularVelocity(btVector3(0, 0, 0));
    slot.body->activate(true);
    bodies_[index].snapshot.reset();
    return true;
}

std::optional<glm::vec3> BulletPhysicsWorld::linear_velocity(std::size_t index) const {
    if (index >= bodies_.size()) return std::nullopt;
    const btRigidBody* body = rigid_body(bodies_[index]);
    if (!body) return std::nullopt;
    return gl(body->getLinearVelocity());
}

bool BulletPhysicsWorld::set_velocities(std::size_t index, const glm::vec3& linear, const glm::vec3& angular) {
    if (index >= bodies_.size()) return false;
    btRigidBody* body = rigid_body(bodies_[index]);
    if (!body) return false;
    body->setLinearVelocity(bt(linear));
    body->setAngularVelocity(bt(angular));
    body->activate(true);
    return true;
}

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
            if (visited[j] || !(frozen ? bodies_[j].frozen : (bodies_[j].frozen || bodies_[j].held))) continue;
            if (!boxes_touch(entry, bodies_[j])) continue;
            visited[j] = true;
            stack.push_back(j);
        }
    }
    return true;
}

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
    for (const auto& collider : entry.colliders)
        if (auto* found = collider_slots_.get(collider.handle); found && (*found)->object) set_material(*(*found)->object);

    const float density = std::max(settings.density, 0.001f);
    auto* found = entry.body ? body_slots_.get(*entry.body) : nullptr;
    if (found) {
        BodySlot& slot = **found;
        btRigidBody& body = *slot.body;
        set_material(body);
        const float linear = std::max(settings.linear_damping, 0.0f), angular = std::max(settings.angular_damping, 0.0f);
        if (entry.settle_damping || std::abs(entry.linear_damping - linear) > 1e-4f ||
            std::abs(entry.angular_damping - angular) > 1e-4f)
            set_damping(slot, linear, angular);
        entry.linear_damping = linear;
        entry.angular_damping = angular;
        entry.settle_damping = false;
        const bool custom_centre = !settings.center_of_mass_auto;
        const bool remass = std::abs(density - entry.density) > 1e-4f ||
                            settings.center_of_mass_auto != entry.center_of_mass_auto ||
                            (custom_centre && glm::distance(settings.center_of_mass, entry.center_of_mass) > 1e-4f);
        if (remass && entry.kind == BodyType::Dynamic) {
            const PartsMass parts = mass_of_parts(entry, density);
            const glm::vec3 centre = custom_centre ? settings.center_of_mass : parts.centre;
            // The body turns about its new centre from where it stands: its
            // origin, and with it the node, does not move. A held or frozen
            // body stays fixed and takes the new mass when it is let go.
            const btTransform origin = slot.origin();
            world_->removeRigidBody(&body);
            slot.mass = parts.mass;
            slot.centre_of_mass = btTransform(btQuaternion::getIdentity(), bt(centre));
            rebuild_compound(entry, slot);
            slot.place(origin);
        }
    }
    entry.density = density;
    entry.center_of_mass_auto = settings.center_of_mass_auto;
    entry.center_of_mass = settings.center_of_mass;

    if (settings.react_on_first_hit != entry.react_on_first_hit) {
        entry.react_on_first_hit = settings.react_on_first_hit;
        if (entry.kind == BodyType::Dynamic) {
            const bool was_fixed = entry.held || entry.frozen;
            entry.held = settings.react_on_first_hit;
            entry.awake_time = 0.0f;
            if (was_fixed != (entry.held || entry.frozen)) set_fixed(entry, entry.held || entry.frozen);
        }
    }
}

void BulletPhysicsWorld::set_damping(BodySlot& slot, float linear, float angular) {
    slot.linear_damping = linear;
    slot.angular_damping = angular;
}

void BulletPhysicsWorld::apply_damping(float dt) {
    body_slots_.for_each([&](RigidBodyHandle, std::unique_ptr<BodySlot>& slot) {
        btRigidBody& body = *slot->body;
        if (body.isStaticOrKinematicObject() || !body.isActive()) return;
        if (slot->linear_damping > 0.0f)
            body.setLinearVelocity(body.getLinearVelocity() / (1.0f + dt * slot->linear_damping));
        if (slot->angular_damping > 0.0f)
            body.setAngularVelocity(body.getAngularVelocity() / (1.0f + dt * slot->angular_damping));
    });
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
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    if (fixed) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    } else {
        body->setMassProps(slot.mass, slot.inertia);
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
    }
    body->updateInertiaTensor();
    const CollisionGroup group = fixed ? resting_group : moving_group;
    world_->addRigidBody(body, group.group, group.mask);
}

bool BulletPhysicsWorld::boxes_touch(const PhysicsBody& a, const PhysicsBody& b) const {
    auto box_of = [&](const PhysicsBody& entry, btVector3& lo, btVector3& hi) {
        if (const btRigidBody* body = rigid_body(entry)) {
            body->getAabb(lo, hi);
            return true;
        }
        return false;
    };
    btVector3 alo, ahi, blo, bhi;
    if (!box_of(a, alo, ahi) || !box_of(b, blo, bhi)) return false;
    const btScalar slack = 0.01f;
    return alo.x() <= bhi.x() + slack && blo.x() <= ahi.x() + slack && alo.y() <= bhi.y() + slack &&
           blo.y() <= ahi.y() + slack && alo.z() <= bhi.z() + slack && blo.z() <= ahi.z() + slack;
}

// A held or frozen body goes free when a moving body hits it fast enough.
void BulletPhysicsWorld::wake_touched_bodies(const std::map<RigidBodyHandle, float>& speeds_before) {
    std::map<const btCollisionObject*, std::size_t> resting;
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i].held || bodies_[i].frozen)
            if (const btRigidBody* body = rigid_body(bodies_[i])) resting[body] = i;
    if (resting.empty()) return;
    std::set<std::size_t> hit;
    const int count = dispatcher_->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) continue;
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* self = side ? manifold->getBody1() : manifold->getBody0();
            const btCollisionObject* other = side ? manifold->getBody0() : manifold->getBody1();
            auto found = resting.find(self);
            if (found == resting.end() || other->getUserIndex() != body_object) continue;
            RigidBodyHandle mover{static_cast<std::uint32_t>(other->getUserIndex2()),
                                  static_cast<std::uint32_t>(other->getUserIndex3())};
            const PhysicsBody& entry = bodies_[found->second];
            const float threshold = std::max(entry.held ? settings_.hit_speed : settings_.wake_speed, 0.0f);
            auto speed = speeds_before.find(mover);
            if (moved_bodies_.contains(mover) || (speed != speeds_before.end() && speed->second > threshold))
                hit.insert(found->second);
        }
    }
    for (std::size_t i : hit) wake_body(i);
}

// A fast body frees the frozen or held bodies it can reach within the
// frame's sub-steps before they run: met while still fixed, they would stop
// it dead instead of taking up its push.
void BulletPhysicsWorld::wake_ahead_of_movers(float simulated) {
    struct Mover {
        btRigidBody* body;
        btScalar margin;
    };
    std::vector<Mover> movers;
    const float wake_speed = std::max(settings_.wake_speed, 0.0f);
    auto consider = [&](btRigidBody* body) {
        if (!body || !body->isActive()) return;
        btVector3 lo, hi;
        body->getAabb(lo, hi);
        const btScalar reach = 0.5f * (hi - lo).length();
        const btScalar speed = body->getLinearVelocity().length() + body->getAngularVelocity().length() * reach;
        if (speed > wake_speed) movers.push_back({body, speed * simulated + 0.01f});
    };
    for (const auto& entry : bodies_) {
        if (entry.kind != BodyType::Dynamic || entry.held || entry.frozen) continue;
        if (entry.rest_anchor && entry.rest_time >= 0.25f) continue;
        if (settings_.settle_time > 0.0f && entry.awake_time >= settings_.settle_time) continue;
        consider(rigid_body(entry));
    }
    for (const auto& [id, entry] : node_entries_) consider(rigid_body(entry.body));
    if (movers.empty()) return;

    // Points within the margin, and whether one of them is met or approached fast enough.
    struct Reach : btCollisionWorld::ContactResultCallback {
        const btRigidBody* mover = nullptr;
        btScalar threshold = 0.0f;
        bool reached = false;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            const bool mover_first = a->getCollisionObject() == mover;
            const btVector3 on_mover = mover_first ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
            // The normal on the second object points toward the first.
            const btVector3 toward = mover_first ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            const btVector3 velocity = mover->getVelocityInLocalPoint(on_mover - mover->getCenterOfMassPosition());
            if (point.getDistance() <= 0 || velocity.dot(toward) > threshold) reached = true;
            return 0;
        }
    };
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const PhysicsBody& entry = bodies_[i];
        btRigidBody* resting = entry.held || entry.frozen ? rigid_body(entry) : nullptr;
        if (!resting) continue;
        btVector3 rlo, rhi;
        resting->getAabb(rlo, rhi);
        for (const Mover& mover : movers) {
            btVector3 lo, hi;
            mover.body->getAabb(lo, hi);
            const btVector3 grow(mover.margin, mover.margin, mover.margin);
            if (!TestAabbAgainstAabb2(lo - grow, hi + grow, rlo, rhi)) continue;
            Reach reach;
            reach.mover = mover.body;
            reach.threshold = std::max(entry.held ? settings_.hit_speed : settings_.wake_speed, 0.0f);
            reach.m_closestDistanceThreshold = mover.margin;
            world_->contactPairTest(mover.body, resting, reach);
            if (!reach.reached) continue;
            chosen.push_back(i);
            break;
        }
    }
    for (std::size_t i : chosen) wake_body(i);
}

std::optional<RayHit> BulletPhysicsWorld::cast_ray(const glm::vec3& origin, const glm::vec3& direction,
                                                   float max_distance) const {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(max_distance > 0.0f) || !std::isfinite(max_distance)) return std::nullopt;
    const glm::vec3 to = origin + direction / length * max_distance;
    btCollisionWorld::ClosestRayResultCallback result(bt(origin), bt(to));
    world_->rayTest(bt(origin), bt(to), result);
    if (!result.hasHit()) return std::nullopt;
    RayHit hit{result.m_closestHitFraction * max_distance, gl(result.m_hitPointWorld),
               gl(result.m_hitNormalWorld), std::nullopt};
    if (auto collider = collider_of(result.m_collisionObject, -1)) hit.side = side_of(*collider);
    return hit;
}

}  // namespace tavik
