// The world's core: the library world and its handle tables, the settings
// and the ground plane, the run switch and the poses it puts back.

#include "state/scene/physics/bullet_world.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <glm/gtc/matrix_transform.hpp>

#include "helper/console_log.hpp"
#include "state/scene/physics/body_part_contacts.hpp"
#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/contact_adjust.hpp"
#include "state/scene/physics/vehicle_part_pairs.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/components/transformation.hpp"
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

namespace {

// The library's collision configuration holds only its algorithm table and the
// pools of manifolds and algorithms, filled at construction: every world
// shares one. The worlds step and answer queries on the main thread only, so
// the pools are never used from two threads at once. It is never destroyed: a
// world that outlives the statics still gives back its pairs to the pools.
btDefaultCollisionConfiguration& shared_collision_configuration() {
    static auto* configuration = [] {
        // A race of eight cars holds under 50 manifolds and algorithms at once;
        // the library's 4,096 of each kept 4.4 MB resident. Beyond the pool
        // the dispatcher allocates them one by one.
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        use_vehicle_part_pairs();
        return new btDefaultCollisionConfiguration(info);
    }();
    return *configuration;
}

}  // namespace

BulletPhysicsWorld::BulletPhysicsWorld(PhysicsWorldSettings settings)
    : settings_(settings), configuration_(&shared_collision_configuration()) {
    make_library_world();
    sync_ground_plane();
}

void BulletPhysicsWorld::make_library_world() {
    world_.reset();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    dispatcher_ = body_part_dispatcher(configuration_, contact_surfaces());
    btGImpactCollisionAlgorithm::registerAlgorithm(dispatcher_.get());
    world_ = std::make_unique<ContactAdjustingWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_, contact_surfaces());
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
    closing_.clear();
    moved_bodies_.clear();
    bodies_changed_ = true;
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
    auto fresh = std::make_unique<BulletPhysicsWorld>(settings_);
    fresh->periodic_node_scan = periodic_node_scan;
    return fresh;
}

void BulletPhysicsWorld::warn_once(std::uint32_t node_id, const std::string& message) {
    {
        std::lock_guard lock(warned_mutex);
        if (!warned_ids().insert(node_id).second) return;
    }
    log_warning(log_target, "{}", message);
}

// --- Settings and the ground plane.

namespace {

// The ground plane's grid of triangles with its tree and edge angles, built
// once for every world (they were a good part of a new world's cost).
const std::shared_ptr<const BuiltShape>& ground_plane_shape() {
    static const std::shared_ptr<const BuiltShape> built = []() -> std::shared_ptr<const BuiltShape> {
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
        auto shape =
            build_collider_shape(plane, {ColliderShape::TriMesh, true, "ground plane"}, [](const std::string&) {});
        if (!shape) return nullptr;
        return std::make_shared<const BuiltShape>(std::move(*shape));
    }();
    return built;
}

}  // namespace

void BulletPhysicsWorld::sync_ground_plane() {
    if (ground_) {
        if (auto slot = collider_slots_.remove(*ground_)) world_->removeCollisionObject((*slot)->object.get());
        ground_.reset();
    }
    applied_ground_ = std::pair{settings_.ground_plane, settings_.ground_plane_y};
    if (!settings_.ground_plane || !std::isfinite(settings_.ground_plane_y)) return;

    const std::shared_ptr<const BuiltShape>& shape = ground_plane_shape();
    if (!shape) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->shared_shape = shape;
    slot->side = ContactGround{};
    slot->category = DebugVolume::Ground;
    slot->object = std::make_unique<btCollisionObject>();
    // The library reads a static mesh's tree and edge angles only: worlds may share them.
    slot->object->setCollisionShape(const_cast<btCollisionShape*>(shape->shape.get()));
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

// --- Run switch.

void BulletPhysicsWorld::rebuild(bool enabled) {
    if (enabled == running_) return;
    running_ = enabled;
    accumulator_ = 0.0f;
    collector_.clear();
    touching_.clear();
    closing_.clear();
    just_started_ = enabled;
    refresh_pending_ = true;
    bodies_changed_ = true;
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
}  // namespace tavik
