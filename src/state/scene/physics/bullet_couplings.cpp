// Trailer couplings: the joint between a vehicle and its trailer, the hitch
// load the trailer puts on the vehicle, and the tear-off, with their part of
// the fixed step.

#include <algorithm>
#include <cmath>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "state/scene/physics/bullet_glue.hpp"

namespace tavik {

using namespace physics_glue;

namespace {

// Smallest half-range of a limited joint axis. step_couplings raises a limit of zero or below to
// this, because a negative one would put lower above upper and free the axis.
constexpr float min_joint_limit = 0.01f;
constexpr float broken_joint_linger = 0.5f;  // seconds a torn joint stays before it goes
constexpr float load_filter_time = 0.03f;

btVector3 any_perpendicular(const btVector3& n) {
    btVector3 p, q;
    btPlaneSpace1(n, p, q);
    return p;
}

// The joint frame of a chassis: x along up (yaw), y sideways (pitch), z
// along forward (roll).
btMatrix3x3 joint_axes(const ChassisFrame& frame) {
    btVector3 up = bt(finite_or(frame.up, glm::vec3(0, 1, 0)));
    btVector3 forward = bt(finite_or(frame.forward, glm::vec3(1, 0, 0)));
    if (up.length2() < 1e-12f) up = btVector3(0, 1, 0);
    up.normalize();
    // Takes the part along up out of forward, so the axes stay at right angles on a tilted frame.
    // If forward runs along up nothing is left, and an arbitrary perpendicular stands in before
    // the normalize.
    forward -= up * up.dot(forward);
    if (forward.length2() < 1e-12f) forward = any_perpendicular(up);
    forward.normalize();
    const btVector3 side = forward.cross(up);
    // The constructor takes its values row by row, so up, side and forward end up as the columns.
    // With side = forward x up the basis is right-handed, as a rotation must be.
    return btMatrix3x3(up.x(), side.x(), forward.x(), up.y(), side.y(), forward.y(), up.z(), side.z(), forward.z());
}

}  // namespace

// Empty both for an unknown trailer and for a coupling that has no joint at the moment. A torn
// joint is still returned until its linger time runs out.
std::optional<JointHandle> BulletPhysicsWorld::coupling_joint(std::uint32_t trailer_id) const {
    auto found = couplings_.find(trailer_id);
    if (found == couplings_.end()) return std::nullopt;
    return found->second.joint;
}

// Moments about the trailer's axle line along its forward axis: its own
// weight at its centre of mass and the hitch loads of the trailers behind it,
// carried by the axle and the hitch.
float BulletPhysicsWorld::hitch_load(std::uint32_t trailer_id, std::uint32_t depth) const {
    // couple_vehicles refuses only a vehicle coupled to itself, so longer loops can be recorded.
    // The depth limit ends the recursion for them: a call deeper than 8 returns 0.
    constexpr std::uint32_t deepest_chain = 8;
    auto record = couplings_.find(trailer_id);
    const PhysicsNodeEntry* entry = node_entry(trailer_id);
    const auto* found = entry ? body_slots_.get(entry->body) : nullptr;
    const std::optional<float> weight = weight_of_node(trailer_id);
    if (depth > deepest_chain || record == couplings_.end() || !found || !weight ||
        record->second.status.state != CouplingState::Coupled)
        return 0.0f;
    const float w = *weight;
    const glm::vec3 forward = glm::length(entry->frame.forward) > 1e-6f ? glm::normalize(entry->frame.forward)
                                                                        : glm::vec3(0.0f, 0.0f, 1.0f);
    const auto& wheels = entry->wheels.wheels();
    // Without wheels there is no axle to share the weight, so the hitch takes it whole.
    if (wheels.empty()) return w;
    float axle = 0.0f;
    for (const auto& wheel : wheels) axle += glm::dot(wheel.spec.connection, forward);
    // Several axles count as one at their mean position: wheels at -1 and -2 along forward give an
    // axle line at -1.5.
    axle /= static_cast<float>(wheels.size());
    const float lever = glm::dot(record->second.trailer_anchor, forward) - axle;
    // Hitch and axle nearly in line would make the division below blow up. The negated comparison
    // also catches a NaN lever.
    if (!(std::abs(lever) >= 0.01f)) return 0.0f;
    float moment = w * (glm::dot(gl((*found)->centre_of_mass.getOrigin()), forward) - axle);
    float total = w;
    for (const auto& [behind, coupling] : couplings_) {
        if (coupling.status.vehicle_id != trailer_id || behind == trailer_id) continue;
        const float load = hitch_load(behind, depth + 1);
        // This trailer is the towing vehicle of the one behind, so that coupling's hitch point is
        // in this trailer's space. A hitch behind the axle has a negative arm and lightens the
        // front.
        moment += load * (glm::dot(coupling.status.parameters.hitch_point, forward) - axle);
        total += load;
    }
    // Example: weight 10000 with its centre 0.5 ahead of the axle and the hitch 5 ahead gives 5000
    // / 5 = 1000. A trailer behind that loads 1000 at 2 behind the axle leaves 3000 / 5 = 600. A
    // negative result, from a centre of mass behind the axle, becomes 0.
    const float load = moment / lever;
    return std::isfinite(load) ? std::clamp(load, 0.0f, total) : 0.0f;
}

void BulletPhysicsWorld::remove_joint(JointHandle handle) {
    auto slot = joint_slots_.remove(handle);
    if (!slot) return;
    // The world keeps only a raw pointer, so the constraint must leave it before the local slot
    // goes out of scope and destroys the joint.
    world_->removeConstraint((*slot)->joint.get());
    // Sleeping bodies would otherwise stay posed as if the joint still held them.
    for (RigidBodyHandle body : {(*slot)->first, (*slot)->second})
        if (btRigidBody* b = rigid_body(body)) b->activate(true);
}

void BulletPhysicsWorld::drop_coupling(std::uint32_t trailer_id) {
    auto found = couplings_.find(trailer_id);
    if (found == couplings_.end()) return;
    if (found->second.joint) remove_joint(*found->second.joint);
    couplings_.erase(found);
}

void BulletPhysicsWorld::couple_vehicles(std::uint32_t vehicle_id, std::uint32_t trailer_id,
                                         const CouplingParameters& parameters) {
    // Gathered first and dropped afterwards, because drop_coupling erases from couplings_ and
    // would invalidate the iterator of this loop. A vehicle pulls one trailer at a time, so the
    // others go.
    std::vector<std::uint32_t> others;
    for (const auto& [trailer, record] : couplings_)
        if (record.status.vehicle_id == vehicle_id && trailer != trailer_id) others.push_back(trailer);
    for (std::uint32_t trailer : others) drop_coupling(trailer);
    if (vehicle_id == trailer_id) return;
    // Repeating the same request keeps the record with its joint, load and brake, and a torn
    // coupling stays torn. Changed parameters or another vehicle start a new record, which
    // step_couplings then joins.
    if (auto found = couplings_.find(trailer_id);
        found != couplings_.end() && found->second.status.vehicle_id == vehicle_id &&
        found->second.status.parameters == parameters)
        return;
    drop_coupling(trailer_id);
    CouplingRecord record;
    record.status.vehicle_id = vehicle_id;
    record.status.parameters = parameters;
    couplings_.emplace(trailer_id, record);
}

// The id may be either end: a vehicle in the middle of a train loses both the coupling to its
// front and the one to its trailer.
void BulletPhysicsWorld::decouple_vehicles(std::uint32_t vehicle_id) {
    std::vector<std::uint32_t> involved;
    for (const auto& [trailer, record] : couplings_)
        if (trailer == vehicle_id || record.status.vehicle_id == vehicle_id) involved.push_back(trailer);
    for (std::uint32_t trailer : involved) drop_coupling(trailer);
}

std::optional<CouplingStatus> BulletPhysicsWorld::coupling(std::uint32_t trailer_id) const {
    auto found = couplings_.find(trailer_id);
    if (found == couplings_.end()) return std::nullopt;
    return found->second.status;
}

void BulletPhysicsWorld::set_coupling_brake(std::uint32_t trailer_id, float brake) {
    if (auto found = couplings_.find(trailer_id); found != couplings_.end())
        found->second.status.brake = std::clamp(finite_or(brake, 0.0f), 0.0f, 1.0f);
}

// Joints for the couplings that lack one, built where the trailer stands.
void BulletPhysicsWorld::step_couplings() {
    for (auto& [trailer_id, record] : couplings_) {
        // A torn coupling is not joined again here; that takes a fresh record from
        // couple_vehicles.
        if (record.status.state == CouplingState::Broken) continue;
        auto vehicle = node_entries_.find(record.status.vehicle_id);
        auto trailer = node_entries_.find(trailer_id);
        // The record outlives a missing node: it goes back to Waiting and is joined once both
        // nodes are there again.
        if (vehicle == node_entries_.end() || trailer == node_entries_.end()) {
            if (record.joint) remove_joint(*record.joint);
            record.joint.reset();
            record.status.state = CouplingState::Waiting;
            continue;
        }
        if (record.joint) {
            const auto* slot = joint_slots_.get(*record.joint);
            // A node whose body was replaced has a new handle, so a joint to the old body is
            // dropped and rebuilt in this same pass.
            if (slot && (*slot)->first == vehicle->second.body && (*slot)->second == trailer->second.body) continue;
            remove_joint(*record.joint);
            record.joint.reset();
        }
        auto* vehicle_slot = body_slots_.get(vehicle->second.body);
        auto* trailer_slot = body_slots_.get(trailer->second.body);
        if (!vehicle_slot || !trailer_slot) {
            record.status.state = CouplingState::Waiting;
            continue;
        }
        BodySlot& v = **vehicle_slot;
        BodySlot& t = **trailer_slot;
        const btVector3 hitch = bt(finite_or(record.status.parameters.hitch_point, glm::vec3(0.0f)));
        const btVector3 world_hitch = v.origin() * hitch;
        // The hitch point as the trailer sees it now. Both joint frames start at the same world
        // point, so the locked linear axes have no gap to close and the trailer is not yanked into
        // place.
        const btVector3 anchor = t.origin().inverse() * world_hitch;
        // Bullet measures constraint frames from the centre of mass, while the hitch and the axes
        // are given in the node's space, hence the inverse offset.
        const btTransform in_vehicle = v.centre_of_mass.inverse() * btTransform(joint_axes(vehicle->second.frame), hitch);
        const btTransform in_trailer = t.centre_of_mass.inverse() * btTransform(joint_axes(trailer->second.frame), anchor);
        auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(*v.body, *t.body, in_vehicle, in_trailer, RO_XYZ);
        joint->setLinearLowerLimit(btVector3(0, 0, 0));
        joint->setLinearUpperLimit(btVector3(0, 0, 0));
        const float limits[3] = {record.status.parameters.yaw_limit, record.status.parameters.pitch_limit,
                                 record.status.parameters.roll_limit};
        for (int axis = 0; axis < 3; ++axis) {
            const float limit = finite_or(limits[axis], 0.0f);
            if (limit >= 3.14159f) {
                joint->setLimit(3 + axis, 1.0f, -1.0f);  // lower above upper: free
            } else {
                const float l = std::max(limit, min_joint_limit);
                joint->setLimit(3 + axis, -l, l);
            }
        }
        // The true turns off collisions between the two linked bodies, whose shapes may overlap at
        // the hitch.
        world_->addConstraint(joint.get(), true);
        v.body->activate(true);
        t.body->activate(true);
        auto slot = std::make_unique<JointSlot>();
        slot->joint = std::move(joint);
        slot->first = vehicle->second.body;
        slot->second = trailer->second.body;
        record.joint = joint_slots_.insert(std::move(slot));
        // Kept for hitch_load, which needs the hitch position in the trailer's space for its
        // lever.
        record.trailer_anchor = gl(anchor);
        record.status.state = CouplingState::Coupled;
        record.status.load = 0.0f;
    }
}

// A coupled train sleeps and wakes as one.
void BulletPhysicsWorld::wake_coupled_bodies() {
    if (couplings_.empty()) return;
    std::set<RigidBodyHandle> awake;
    for (const auto& [id, entry] : node_entries_)
        if (const btRigidBody* body = rigid_body(entry.body); body && body->isActive()) awake.insert(entry.body);
    // The map is not in train order, so passes repeat until nothing changes. With A pulling B and
    // B pulling C, and only C awake, a first pass may wake just B and the next one A. The set only
    // grows, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [trailer_id, record] : couplings_) {
            auto vehicle = node_entries_.find(record.status.vehicle_id);
            auto trailer = node_entries_.find(trailer_id);
            if (vehicle == node_entries_.end() || trailer == node_entries_.end()) continue;
            const RigidBodyHandle a = vehicle->second.body, b = trailer->second.body;
            if (awake.contains(a) == awake.contains(b)) continue;
            awake.insert(a);
            awake.insert(b);
            grew = true;
        }
    }
    for (RigidBodyHandle handle : awake)
        if (btRigidBody* body = rigid_body(handle); body && !body->isActive()) body->activate(true);
}

// How hard each trailer pulls on its hitch, and the tear-off.
void BulletPhysicsWorld::step_coupling_loads(float dt) {
    for (auto& [trailer_id, record] : couplings_) {
        if (!record.joint) continue;
        if (record.status.state == CouplingState::Broken) {
            // The disabled joint stays in the world for this time and keeps collisions between the
            // pair off, so they can move apart first. remove_joint then brings collisions back.
            record.break_timer -= dt;
            if (record.break_timer <= 0.0f) {
                remove_joint(*record.joint);
                record.joint.reset();
            }
            continue;
        }
        auto vehicle = node_entries_.find(record.status.vehicle_id);
        auto trailer = node_entries_.find(trailer_id);
        if (vehicle == node_entries_.end() || trailer == node_entries_.end()) continue;
        const btRigidBody* trailer_body = rigid_body(trailer->second.body);
        const auto* vehicle_slot = body_slots_.get(vehicle->second.body);
        if (!trailer_body || !vehicle_slot) continue;
        // A sleeping body's velocity does not change, so the estimate below would read its full
        // weight as a pull.
        if (!trailer_body->isActive()) {
            record.status.load = 0.0f;
        } else {
            // The wheels' impulses went in before the previous velocity was
            // kept: what changed the velocity since is gravity and the joint.
            const float mass = trailer_body->getInvMass() > 0 ? 1.0f / trailer_body->getInvMass() : 0.0f;
            const glm::vec3 change = (gl(trailer_body->getLinearVelocity()) - trailer->second.previous_velocity) / dt;
            const float estimate = glm::length(mass * (change - settings_.gravity));
            if (std::isfinite(estimate))
                record.status.load += (estimate - record.status.load) * dt / (dt + load_filter_time);
        }
        const btQuaternion vehicle_frame =
            (*vehicle_slot)->origin().getRotation() * btTransform(joint_axes(vehicle->second.frame)).getRotation();
        const btQuaternion trailer_frame =
            (*body_slots_.get(trailer->second.body))->origin().getRotation() *
            btTransform(joint_axes(trailer->second.frame)).getRotation();
        btQuaternion relative = vehicle_frame.inverse() * trailer_frame;
        // q and -q are the same rotation. Choosing w >= 0 keeps each angle below within -pi to pi,
        // the short way round.
        if (relative.w() < 0) relative = -relative;
        // Twist about each joint axis in the order yaw, pitch, roll. A pure yaw of a quarter turn
        // has x = w = 0.707 and gives 1.571.
        record.status.angles = {2.0f * std::atan2(relative.x(), relative.w()),
                                2.0f * std::atan2(relative.y(), relative.w()),
                                2.0f * std::atan2(relative.z(), relative.w())};
        const CouplingParameters& p = record.status.parameters;
        // A break load or break angle of zero or less means that cause never tears the coupling.
        // Only roll counts for the angle.
        const bool overloaded = p.break_load > 0.0f && record.status.load > p.break_load;
        const bool twisted = p.break_angle > 0.0f && std::abs(record.status.angles[2]) > p.break_angle;
        if (overloaded || twisted) {
            // Disabling stops the pull at once, while the slot and handle stay valid for the
            // countdown above.
            if (auto* slot = joint_slots_.get(*record.joint)) (*slot)->joint->setEnabled(false);
            record.status.state = CouplingState::Broken;
            record.break_timer = broken_joint_linger;
        }
    }
}

}  // namespace tavik
