// Vehicles in the world: chassis bodies with their wheel rays and riders, and
// their part of the fixed step (trailer couplings are in bullet_couplings.cpp).

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <fmt/format.h>

#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/vehicle_part_pairs.hpp"

namespace tavik {

using namespace physics_glue;

namespace {

// Bullet treats a body of mass zero as static, so this floor keeps every chassis dynamic. A
// requested mass of 0 or NaN ends up as 1.
constexpr float min_chassis_mass = 1.0f;
// Floor for each axis: Bullet stores a zero inertia component as an inverse of zero, and the
// chassis could then not turn about that axis at all.
constexpr float min_inertia = 0.001f;
constexpr float min_bumper_radius = 0.01f;

struct ChassisPart {
    BuiltShape shape;
    btTransform at;  // chassis space
};

ChassisPart box_part(const glm::vec3& centre, const glm::vec3& half_extents, float rounding) {
    // Non-finite extents become 0.5 and each axis is at least 0.001, so a flat box still has some
    // thickness.
    const glm::vec3 half = glm::max(finite_or(half_extents, glm::vec3(0.5f)), glm::vec3(1e-3f));
    const float r = std::max(finite_or(rounding, 0.0f), 0.0f);
    // The library keeps a box's outer size and rounds its edges by the margin.
    auto box = std::make_unique<btBoxShape>(bt(half + glm::vec3(r)));
    // The rounding is added to the half extents above and then used as the margin. A half extent
    // of 1.0 with rounding 0.1 gives an outer half size of 1.1 around a core of 1.0.
    box->setMargin(r > 0.0f ? r : box_margin(half));
    ChassisPart part;
    part.shape.shape = std::move(box);
    part.shape.kind = ColliderShape::Box;
    part.at = btTransform(btQuaternion::getIdentity(), bt(finite_or(centre, glm::vec3(0.0f))));
    return part;
}

// A hull of the points; their bounding box when they span no volume.
ChassisPart hull_part(const std::vector<glm::vec3>& points, float rounding, const std::function<void()>& flat) {
    // Points with a NaN or infinite coordinate are dropped first, since a single one would spoil
    // both the volume test and the bounding box.
    std::vector<glm::vec3> usable;
    for (const auto& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) usable.push_back(p);
    if (!spans_volume(usable)) {
        flat();
        // With no usable point there is nothing to measure, so a cube with edge 1 around the
        // chassis origin stands in.
        if (usable.empty()) return box_part(glm::vec3(0.0f), glm::vec3(0.5f), 0.0f);
        glm::vec3 lo = usable.front(), hi = usable.front();
        for (const auto& p : usable) lo = glm::min(lo, p), hi = glm::max(hi, p);
        // Points (0,0,0) and (2,0,4) give centre (1,0,2) and half extents (1,0,2); box_part then
        // raises the zero to 0.001.
        return box_part((lo + hi) * 0.5f, (hi - lo) * 0.5f, 0.0f);
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounding box update, which recalcLocalAabb then does once for all
    // points.
    for (const auto& p : usable) hull->addPoint(bt(p), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    const float r = std::max(finite_or(rounding, 0.0f), 0.0f);
    // Unlike a box's margin, a hull's margin lies outside its points, so rounding makes the shape
    // larger. Without rounding the library's default margin stays.
    if (r > 0.0f) hull->setMargin(r);
    ChassisPart part;
    part.shape.shape = std::move(hull);
    part.shape.kind = ColliderShape::ConvexHull;
    // Hull points are already in chassis space, so no offset is needed; the box fallback carries
    // its centre in this transform instead.
    part.at = btTransform::getIdentity();
    return part;
}

// Turns the requested geometry into shapes with their place in chassis space. The cuboid, hull and
// compound cases each yield at least one part, falling back to a box where the input is unusable.
std::vector<ChassisPart> chassis_parts(const ChassisGeometry& shape, const std::function<void(const std::string&)>& warn) {
    std::vector<ChassisPart> parts;
    auto flat = [&] { warn("physics: vehicle chassis hull spans no volume, using its bounding box"); };
    if (const auto* box = std::get_if<ChassisCuboid>(&shape)) {
        parts.push_back(box_part(box->centre, box->half_extents, box->rounding));
    } else if (const auto* hull = std::get_if<ChassisHull>(&shape)) {
        parts.push_back(hull_part(hull->points, hull->rounding, flat));
    } else if (const auto* compound = std::get_if<ChassisCompound>(&shape)) {
        // Each part falls back to its own bounding box, so one flat part does not cost the
        // compound its other hulls. Compound parts get no rounding.
        for (const auto& points : compound->parts) parts.push_back(hull_part(points, 0.0f, flat));
        if (parts.empty()) {
            warn("physics: vehicle chassis compound has no part, using a box");
            parts.push_back(box_part(glm::vec3(0.0f), glm::vec3(0.5f), 0.0f));
        }
    }
    return parts;
}

}  // namespace

// --- Chassis bodies.

btRigidBody* BulletPhysicsWorld::rigid_body(RigidBodyHandle handle) const {
    // Null when the handle no longer names a slot. The slot owns the body, so the pointer must not
    // be kept past the slot's removal.
    const auto* slot = body_slots_.get(handle);
    return slot ? (*slot)->body.get() : nullptr;
}

// The pose of the chassis frame, which is not Bullet's own body transform: that one sits at the
// centre of mass.
std::optional<BodyPose> BulletPhysicsWorld::body_origin(RigidBodyHandle handle) const {
    const auto* slot = body_slots_.get(handle);
    if (!slot) return std::nullopt;
    return pose_of((*slot)->origin());
}

const PhysicsNodeEntry* BulletPhysicsWorld::node_entry(std::uint32_t node_id) const {
    auto found = node_entries_.find(node_id);
    return found == node_entries_.end() ? nullptr : &found->second;
}

// Returns a copy, so the caller's list does not change when a rebuild replaces the node's
// colliders.
std::vector<ColliderHandle> BulletPhysicsWorld::collider_handles_of_node(std::uint32_t node_id) const {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    return entry ? entry->colliders : std::vector<ColliderHandle>{};
}

// Creates the vehicle's body on the first call; each call then replaces its colliders, mass
// properties and wheels. The body and its handle outlive a rebuild, so whatever holds the handle
// stays valid.
void BulletPhysicsWorld::build_vehicle_body(const NodeItem& node, const VehicleBuildRequest& request,
                                            const std::vector<WheelSpec>& specs) {
    if (!node) return;
    const std::uint32_t id = node.read()->id;
    auto found = node_entries_.find(id);
    if (found == node_entries_.end() || !rigid_body(found->second.body)) {
        // An entry whose body is gone counts as missing; its couplings and colliders are cleared
        // before a new one takes its place.
        remove_collider_node(id);
        const glm::mat4 world = node.read()->world_transform();
        const BodyPose pose = math::is_finite(world) ? pose_of(world) : BodyPose{};
        auto slot = std::make_unique<BodySlot>();
        slot->compound = std::make_unique<btCompoundShape>(true, 1);
        slot->motion = std::make_unique<btDefaultMotionState>(bt_pose(pose));
        // The empty compound, the mass and the inertia are placeholders that the second half of
        // this method replaces. The mass must not be zero even here, or Bullet would add the body
        // as static.
        slot->mass = min_chassis_mass;
        slot->inertia = btVector3(1, 1, 1);
        btRigidBody::btRigidBodyConstructionInfo info(slot->mass, slot->motion.get(), slot->compound.get(),
                                                      slot->inertia);
        info.m_linearSleepingThreshold = std::max(settings_.sleep_linear_threshold, 0.0f);
        info.m_angularSleepingThreshold = std::max(settings_.sleep_angular_threshold, 0.0f);
        slot->body = std::make_unique<btRigidBody>(info);
        btRigidBody* body = slot->body.get();
        const RigidBodyHandle handle = body_slots_.insert(std::move(slot));
        // The body carries a kind tag and both halves of its handle, so code that is given only
        // the Bullet object can find the slot again.
        body->setUserIndex(body_object);
        body->setUserIndex2(static_cast<int>(handle.index));
        body->setUserIndex3(static_cast<int>(handle.generation));
        world_->addRigidBody(body);
        PhysicsNodeEntry entry;
        entry.node = node.weak();
        entry.body = handle;
        entry.wheels = RaycastWheels(handle);
        // Later syncs compare the node's matrix with this one to tell whether the scene has moved
        // the node.
        entry.last_seen = world;
        node_entries_.insert_or_assign(id, std::move(entry));
        bodies_changed_ = true;
        // The write-back moves the node through its own transformation.
        if (!component::find_transformation(node.read()->components))
            node.write()->add_component(ComponentItem::make_as<Transformation>("Physics Transformation"));
    }

    PhysicsNodeEntry& entry = node_entries_.at(id);
    // If the node was moved since the last sync, the body follows it first, so the origin read
    // below is the current one.
    sync_node_entry(entry, !running_);
    BodySlot& slot = **body_slots_.get(entry.body);
    btRigidBody* body = slot.body.get();

    // New colliders on the kept body: it leaves the world while its shape changes.
    world_->removeRigidBody(body);
    // Read while the slot still has its old centre of mass; place() below restores it under the
    // new one. The chassis frame thus stays where it is when the centre of mass shifts.
    const btTransform origin = slot.origin();
    // The old compound still points at the shapes these slots own, so it must not be used from
    // here until setCollisionShape swaps it out.
    for (ColliderHandle handle : entry.colliders) collider_slots_.remove(handle);
    entry.colliders.clear();
    slot.children.clear();
    slot.centre_of_mass = btTransform(btQuaternion::getIdentity(), bt(finite_or(request.centre_of_mass, glm::vec3(0.0f))));
    auto compound = std::make_unique<btCompoundShape>(true, 1 + static_cast<int>(request.spheres.size()));
    auto attach = [&](BuiltShape shape, const btTransform& at, VehiclePart part) {
        // The mark goes on the shape itself and tells chassis from bumper, as both sit in the same
        // compound.
        mark_vehicle_part(*shape.shape, part);
        auto collider = std::make_unique<ColliderSlot>();
        collider->shape = std::move(shape);
        collider->body = entry.body;
        collider->side = ContactVehicle{id};
        collider->reports = true;
        collider->category = DebugVolume::DynamicBody;
        // Bullet places a body by its centre of mass, so children are stored relative to it: with
        // the centre at (0,-0.5,0), a part at (0,1,0) is stored at (0,1.5,0). The compound only
        // borrows the shape; the collider slot owns it.
        compound->addChildShape(slot.centre_of_mass.inverse() * at, collider->shape.shape.get());
        const ColliderHandle handle = collider_slots_.insert(std::move(collider));
        // This list grows in step with the compound's children, so child index i belongs to handle
        // i. Adding a child without its handle would break that match.
        slot.children.push_back(handle);
        entry.colliders.push_back(handle);
    };
    for (auto& part : chassis_parts(request.chassis_shape, [id](const std::string& m) { warn_once(id, m); }))
        attach(std::move(part.shape), part.at, VehiclePart::Chassis);
    for (const auto& sphere : request.spheres) {
        BuiltShape ball;
        ball.shape = std::make_unique<btSphereShape>(std::max(finite_or(sphere.radius, 0.0f), min_bumper_radius));
        ball.kind = ColliderShape::Sphere;
        attach(std::move(ball), btTransform(btQuaternion::getIdentity(), bt(finite_or(sphere.center, glm::vec3(0.0f)))),
               VehiclePart::Bumper);
    }
    // The body must point at the new compound before the next line frees the old one.
    body->setCollisionShape(compound.get());
    slot.compound = std::move(compound);

    // Bumpers add no mass: the request's mass properties are the chassis's own.
    slot.mass = std::max(finite_or(request.mass, min_chassis_mass), min_chassis_mass);
    const glm::vec3 inertia = finite_or(request.inertia, glm::vec3(min_inertia));
    slot.inertia = btVector3(std::max(inertia.x, min_inertia), std::max(inertia.y, min_inertia),
                             std::max(inertia.z, min_inertia));
    body->setMassProps(slot.mass, slot.inertia);
    // setMassProps changes only the local inverse inertia; this call carries it over to the
    // world-space tensor.
    body->updateInertiaTensor();
    body->setFriction(std::max(finite_or(request.friction, 0.0f), 0.0f));
    body->setRestitution(std::clamp(finite_or(request.restitution, 0.0f), 0.0f, 1.0f));
    set_damping(slot, std::max(finite_or(request.linear_damping, 0.0f), 0.0f),
                std::max(finite_or(request.angular_damping, 0.0f), 0.0f));
    slot.place(origin);
    world_->addRigidBody(body);
    body->activate(true);

    RaycastWheels wheels(entry.body);
    for (const auto& spec : specs) wheels.add_wheel(spec);
    const std::size_t kept = std::min(wheels.wheels().size(), entry.wheels.wheels().size());
    // The new wheels start with fresh state and input; only the rotation is carried over, by
    // index, so wheels don't jump visibly. Going from four wheels to six, the first four keep
    // theirs.
    for (std::size_t i = 0; i < kept; ++i) wheels.wheels()[i].state.rotation = entry.wheels.wheels()[i].state.rotation;
    entry.wheels = std::move(wheels);
    entry.frame = request.frame;
}

void BulletPhysicsWorld::remove_collider_node(std::uint32_t node_id) {
    // A node can be the trailer or the towing vehicle, so both roles are matched. The ids are
    // collected first because drop_coupling works on the map being walked, and the couplings go
    // while the bodies they join still exist.
    std::vector<std::uint32_t> trailers;
    for (const auto& [trailer, record] : couplings_)
        if (trailer == node_id || record.status.vehicle_id == node_id) trailers.push_back(trailer);
    for (std::uint32_t trailer : trailers) drop_coupling(trailer);
    auto found = node_entries_.find(node_id);
    if (found == node_entries_.end()) return;
    // The slot taken out here keeps the body alive until it has left the world. The colliders go
    // afterwards, since the body's compound points at their shapes.
    if (auto slot = body_slots_.remove(found->second.body)) world_->removeRigidBody((*slot)->body.get());
    for (ColliderHandle handle : found->second.colliders) collider_slots_.remove(handle);
    node_entries_.erase(found);
    bodies_changed_ = true;
}

// Carries a scene-side move of the node over to the body. Returns true only when it did so; a dead
// node, a non-finite matrix or an unmoved node leaves the body and last_seen as they were.
bool BulletPhysicsWorld::sync_node_entry(PhysicsNodeEntry& entry, bool force) {
    NodeItem node = entry.node.lock();
    if (!node) return false;
    const glm::mat4 world = node.read()->world_transform();
    if (!math::is_finite(world) || !owner_moved(world, entry.last_seen, force)) return false;
    const BodyPose pose = pose_of(world);
    if (auto* found = body_slots_.get(entry.body)) {
        (*found)->place(bt_pose(pose));
        (*found)->body->activate(true);
    }
    // The old snapshot would make the next write-back blend from the place the vehicle has just
    // left.
    entry.snapshot.reset();
    place_riders(entry, pose);
    entry.last_seen = world;
    return true;
}

void BulletPhysicsWorld::place_riders(PhysicsNodeEntry& entry, const BodyPose& pose) {
    for (const auto& rider : entry.riders) {
        NodeItem node = rider.node.lock();
        if (!node) continue;
        std::uint32_t id = 0;
        glm::vec3 scale(1.0f);
        {
            // The read access ends with this block, before write_world_pose writes to the same
            // node.
            auto n = node.read();
            id = n->id;
            // A BodyPose has no scale, so the rider's present scale is measured here and written
            // back with the new pose.
            scale = column_lengths(n->world_transform());
        }
        const BodyPose local{glm::normalize(rider.rotation), rider.translation};
        if (!finite(local)) continue;
        // The offset turns with the vehicle: at (10,0,0), turned 90 degrees about Y, an offset of
        // (0,0,1) becomes (1,0,0) and the rider stands at (11,0,0).
        const BodyPose at{pose.rotation * local.rotation, pose.translation + pose.rotation * local.translation};
        write_world_pose(GeometryItem{node, {}, {id, std::nullopt}}, at, scale);
    }
}

void BulletPhysicsWorld::set_riders(std::uint32_t node_id, std::vector<Rider> riders) {
    auto found = node_entries_.find(node_id);
    if (found == node_entries_.end()) return;
    found->second.riders = std::move(riders);
    // The new riders are placed at once and need not wait for the next write-back.
    if (auto pose = body_origin(found->second.body)) place_riders(found->second, *pose);
}

void BulletPhysicsWorld::set_wheel_inputs(std::uint32_t node_id, std::span<const WheelInput> inputs) {
    auto found = node_entries_.find(node_id);
    if (found == node_entries_.end()) return;
    auto& wheels = found->second.wheels.wheels();
    bool drives = false;
    // Inputs match wheels by index. Surplus inputs are ignored, and wheels beyond the end of the
    // list keep their last input.
    for (std::size_t i = 0; i < wheels.size() && i < inputs.size(); ++i) {
        const WheelInput& in = inputs[i];
        const float steering = finite_or(in.steering, 0.0f);
        // Steering is compared with the stored input, so this must come before the assignment
        // below. A steering angle that is merely held, or braking alone, does not count as
        // driving.
        drives = drives || finite_or(in.engine_force, 0.0f) != 0.0f || steering != wheels[i].input.steering;
        // Non-finite values turn neutral: 0 for force, brake and steering, 1 for the scales. Only
        // engine force and steering may be negative.
        wheels[i].input = {finite_or(in.engine_force, 0.0f), std::max(finite_or(in.brake, 0.0f), 0.0f), steering,
                           std::max(finite_or(in.grip, 1.0f), 0.0f), std::max(finite_or(in.side_grip, 1.0f), 0.0f),
                           std::max(finite_or(in.load_scale, 1.0f), 0.0f)};
    }
    // A parked car asleep would keep its wheels still: driving or steering wakes it.
    if (btRigidBody* body = drives ? rigid_body(found->second.body) : nullptr; body && !body->isActive())
        body->activate(true);
}

std::vector<WheelState> BulletPhysicsWorld::wheel_states(std::uint32_t node_id) const {
    std::vector<WheelState> states;
    if (const PhysicsNodeEntry* entry = node_entry(node_id)) {
        states.reserve(entry->wheels.wheels().size());
        for (const auto& wheel : entry->wheels.wheels()) states.push_back(wheel.state);
    }
    return states;
}

std::optional<VehicleBodyState> BulletPhysicsWorld::vehicle_body_state(std::uint32_t node_id) const {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    if (!entry) return std::nullopt;
    const btRigidBody* body = rigid_body(entry->body);
    if (!body) return std::nullopt;
    // The pose is present here, because rigid_body has just found the same slot.
    const BodyPose pose = *body_origin(entry->body);
    return VehicleBodyState{pose.rotation,
                            pose.translation,
                            gl(body->getLinearVelocity()),
                            gl(body->getAngularVelocity()),
                            body->getInvMass() > 0 ? 1.0f / body->getInvMass() : 0.0f,
                            body->isActive()};
}

// Reports what the body was given after clamping, not what was requested: a chassis built with
// mass 0 reads back as 1.
std::optional<BulletPhysicsWorld::ChassisProperties> BulletPhysicsWorld::chassis_properties(std::uint32_t node_id) const {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    if (!entry) return std::nullopt;
    const auto* slot = body_slots_.get(entry->body);
    if (!slot) return std::nullopt;
    const btRigidBody& body = *(*slot)->body;
    return ChassisProperties{(*slot)->mass,
                             gl((*slot)->inertia),
                             gl((*slot)->centre_of_mass.getOrigin()),
                             static_cast<float>(body.getFriction()),
                             static_cast<float>(body.getRestitution()),
                             (*slot)->linear_damping,
                             (*slot)->angular_damping};
}

void BulletPhysicsWorld::set_node_body_pose(std::uint32_t node_id, const glm::quat& rotation,
                                            const glm::vec3& translation) {
    // The rotation is normalized before the finite check, so the check also covers whatever
    // normalizing yields.
    const BodyPose pose{glm::normalize(rotation), translation};
    auto found = node_entries_.find(node_id);
    if (found == node_entries_.end() || !finite(pose)) return;
    auto* slot = body_slots_.get(found->second.body);
    if (!slot) return;
    // Must be read before the teleport, since the trailers' move is worked out from the old and
    // the new origin.
    const btTransform before = (*slot)->origin();
    const btTransform after = bt_pose(pose);
    // Clearing the velocities keeps the body from carrying its old motion into the new place.
    auto teleport = [](BodySlot& s, const btTransform& to) {
        s.place(to);
        s.body->setLinearVelocity(btVector3(0, 0, 0));
        s.body->setAngularVelocity(btVector3(0, 0, 0));
        s.body->activate(true);
    };
    teleport(**slot, after);
    found->second.snapshot.reset();
    // Coupled trailers keep their place behind the vehicle.
    const btTransform move = after * before.inverse();
    for (const auto& [trailer, record] : couplings_) {
        if (record.status.vehicle_id != node_id || trailer == node_id) continue;
        auto trailer_entry = node_entries_.find(trailer);
        if (trailer_entry == node_entries_.end()) continue;
        auto* trailer_slot = body_slots_.get(trailer_entry->second.body);
        if (!trailer_slot) continue;
        // Applies the vehicle's own rigid motion: if it goes from the origin to (10,0,0) without
        // turning, a trailer at (0,0,-5) lands at (10,0,-5).
        teleport(**trailer_slot, move * (*trailer_slot)->origin());
        trailer_entry->second.snapshot.reset();
    }
}

void BulletPhysicsWorld::set_node_velocities(std::uint32_t node_id, const glm::vec3& linear, const glm::vec3& angular) {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    btRigidBody* body = entry ? rigid_body(entry->body) : nullptr;
    if (!body) return;
    body->setLinearVelocity(bt(finite_or(linear, glm::vec3(0.0f))));
    body->setAngularVelocity(bt(finite_or(angular, glm::vec3(0.0f))));
    // Setting a velocity does not wake a sleeping body in Bullet, so it is woken explicitly.
    body->activate(true);
}

// Mass times the strength of gravity: a mass of 1200 under gravity 10 gives 12000. Without a body,
// mass or gravity there is no value, so callers never receive a zero weight.
std::optional<float> BulletPhysicsWorld::weight_of_node(std::uint32_t node_id) const {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    const btRigidBody* body = entry ? rigid_body(entry->body) : nullptr;
    if (!body || !(body->getInvMass() > 0)) return std::nullopt;
    const float weight = glm::length(settings_.gravity) / body->getInvMass();
    if (!(weight > 0.0f)) return std::nullopt;
    return weight;
}

// Looks for a translation near the wanted one where the chassis no longer overlaps fixed
// colliders. It moves nothing itself, keeps the wanted rotation, and returns the translation
// unchanged when there is no body or the pose is not finite.
glm::vec3 BulletPhysicsWorld::resolve_overlap_pose(std::uint32_t node_id, const glm::quat& rotation,
                                                   const glm::vec3& translation) const {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    const auto* found = entry ? body_slots_.get(entry->body) : nullptr;
    const BodyPose wanted{glm::normalize(rotation), translation};
    if (!found || !finite(wanted)) return translation;
    const BodySlot& slot = **found;
    const btCompoundShape& compound = *slot.compound;

    struct Part {
        const btCollisionShape* shape;
        btTransform relative;  // to the body origin
    };
    std::vector<Part> parts;
    btScalar reach = 0.0f;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        // Child transforms are relative to the centre of mass; multiplying by it undoes the shift
        // made in build_vehicle_body.
        const Part part{compound.getChildShape(i), slot.centre_of_mass * compound.getChildTransform(i)};
        btVector3 lo, hi;
        part.shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // An estimate of how far the chassis extends from its origin: the part's distance plus its
        // longest half extent.
        reach = std::max(reach, part.relative.getOrigin().length() + std::max({half.x(), half.y(), half.z()}));
        parts.push_back(part);
    }
    // The step scales with the vehicle: a reach of 2 gives at most 0.1 per round, so the 40 rounds
    // below can move it by 4 at most.
    const btScalar step = 0.05f * reach;
    if (parts.empty() || !(step > 0.0f)) return translation;

    // The deepest contact with each fixed collider, as the way out of it.
    struct Overlaps : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        const btCollisionObject* chassis = nullptr;
        std::map<const btCollisionObject*, btVector3> out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object == chassis || object == probe) return false;
            // Only static objects push the chassis out. Dynamic and kinematic bodies are passed
            // over, and so are objects without contact response.
            if (!object->isStaticObject() || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                return false;
            return ContactResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            if (point.getDistance() >= 0) return 0;
            // The probe may arrive as either object of the pair, and the sign of the normal
            // depends on which.
            const bool probe_first = a->getCollisionObject() == probe;
            const btCollisionObject* other = probe_first ? b->getCollisionObject() : a->getCollisionObject();
            // The normal on the second object points toward the first.
            const btVector3 away = (probe_first ? point.m_normalWorldOnB : -point.m_normalWorldOnB) * -point.getDistance();
            auto [at, fresh] = out.try_emplace(other, away);
            // Only the deepest point for each collider counts. Summing them all would push a
            // chassis lying flat on the ground once per contact point.
            if (!fresh && away.length2() > at->second.length2()) at->second = away;
            return 0;
        }
    };

    btTransform pose = bt_pose(wanted);
    for (int round = 0; round < 40; ++round) {
        btVector3 push(0, 0, 0);
        for (const Part& part : parts) {
            btCollisionObject probe;
            // The probe borrows the chassis part's shape and is never added to the world; the cast
            // is there because Bullet takes a non-const pointer.
            probe.setCollisionShape(const_cast<btCollisionShape*>(part.shape));
            probe.setWorldTransform(pose * part.relative);
            Overlaps overlaps;
            overlaps.probe = &probe;
            overlaps.chassis = slot.body.get();
            overlaps.m_closestDistanceThreshold = 0.0f;
            world_->contactTest(&probe, overlaps);
            for (const auto& [object, away] : overlaps.out) push += away;
        }
        // A downward push is dropped, so that an overhead obstacle cannot press the vehicle into
        // the ground.
        push.setY(std::max(push.y(), btScalar(0)));
        const btScalar depth = push.length();
        // Ends the search once hardly any overlap is left, and keeps the division below away from
        // zero.
        if (depth < 0.001f) break;
        // Short steps let the contacts be measured anew on the way: a push of (0,0.3,0.4) has
        // depth 0.5, and with a step of 0.1 the pose moves by (0,0.06,0.08).
        pose.setOrigin(pose.getOrigin() + push / depth * std::min(step, depth));
    }
    // If the rounds run out, this is the last position reached, which may still overlap something.
    return gl(pose.getOrigin());
}

// Sets the flag on every collider of each body in bodies_ that the node owns or has a collider in,
// so colliders from other nodes on such a body get it too. The count includes colliders that
// already had this value.
std::size_t BulletPhysicsWorld::set_vehicle_wheel_colliders_flag(std::uint32_t node_id, std::uint8_t flag) {
    std::size_t changed = 0;
    for (const auto& entry : bodies_) {
        const bool involved = entry.owner_key.node_id == node_id ||
                              std::any_of(entry.colliders.begin(), entry.colliders.end(),
                                          [&](const PhysicsColliderRecord& c) { return c.item.key.node_id == node_id; });
        if (!involved) continue;
        for (const auto& collider : entry.colliders)
            if (auto* slot = collider_slots_.get(collider.handle)) {
                (*slot)->flag = flag;
                ++changed;
            }
    }
    return changed;
}

// --- The fixed step's part.

void BulletPhysicsWorld::step_vehicle_wheels(float dt) {
    const GroundLookup lookup = [this](const btCollisionObject* object, int part) {
        WheelGround ground;
        ground.collider = collider_of(object, part);
        // A hit that belongs to no known collider leaves the rest of the ground data at its
        // defaults.
        if (!ground.collider) return ground;
        ground.side = side_of(*ground.collider);
        // A velocity set for the collider's source node acts as motion of the surface, as on a
        // conveyor belt, while the ground itself stays put.
        if (const auto* slot = collider_slots_.get(*ground.collider); slot && (*slot)->source_node)
            if (auto belt = node_overrides_.find(*(*slot)->source_node); belt != node_overrides_.end())
                ground.surface_velocity = belt->second;
        return ground;
    };
    for (auto& [id, entry] : node_entries_) {
        auto* found = body_slots_.get(entry.body);
        if (!found) continue;
        BodySlot& slot = **found;
        btRigidBody& chassis = *slot.body;
        auto& wheels = entry.wheels.wheels();
        // Ground that the scene moves (a ferry, a lift) carries the vehicle:
        // the wheels work against the ground's own motion. Dynamic ground
        // answers the wheels' impulses itself.
        btVector3 carried(0, 0, 0);
        // The contacts are those left by the previous wheel update, as this step's update comes
        // further down.
        for (const auto& wheel : wheels) {
            if (!wheel.state.in_contact || !wheel.state.ground_collider) continue;
            const auto* collider = collider_slots_.get(*wheel.state.ground_collider);
            if (!collider || !(*collider)->body) continue;
            const btRigidBody* ground = rigid_body(*(*collider)->body);
            // Ground with an inverse mass above zero is dynamic and is left out.
            if (!ground || ground->getInvMass() > 0) continue;
            btVector3 normal = bt(wheel.state.contact_normal);
            if (normal.length2() < 1e-12f) continue;
            normal.normalize();
            const btVector3 v = ground->getLinearVelocity();
            // Only motion along the surface carries: ground velocity (2,1,0) with normal (0,1,0)
            // adds (2,0,0).
            carried += v - normal * normal.dot(v);
        }
        // The average is over all wheels, airborne ones included: with two of four wheels on
        // ground moving at 3, the vehicle is carried at 1.5.
        if (!wheels.empty()) carried /= static_cast<btScalar>(wheels.size());
        const bool movable = !chassis.isStaticOrKinematicObject();
        const bool on_moving_ground = movable && carried.length2() > 0;
        if (on_moving_ground) {
            // The wheels now see the chassis velocity relative to the ground. The same amount is
            // added back after the update, so the two lines must stay paired.
            chassis.setLinearVelocity(chassis.getLinearVelocity() - carried);
            // Must come before the activity check below, or a sleeping vehicle on moving ground
            // would get no wheel update.
            chassis.activate(true);
        }
        // A sleeping chassis keeps its wheels as they were: impulses on it
        // would pile up in its velocity until it wakes.
        if (!wheels.empty() && movable && chassis.isActive())
            entry.wheels.update(dt, *world_, chassis, slot.origin(), lookup);
        if (on_moving_ground) {
            chassis.setLinearVelocity(chassis.getLinearVelocity() + carried);
            chassis.activate(true);
        }
        // Taken after the wheels' impulses, and also for a chassis whose wheels were not updated.
        entry.previous_velocity = gl(chassis.getLinearVelocity());
    }
}

// Called with true before the last step and with false after it, leaving the two poses that
// write_node_entries blends.
void BulletPhysicsWorld::snapshot_node_entries(bool before_last_step) {
    for (auto& [id, entry] : node_entries_) {
        if (before_last_step) {
            entry.snapshot.reset();
            const btRigidBody* body = rigid_body(entry.body);
            // Sleeping and non-dynamic bodies get no snapshot, so the write-back uses their pose
            // unblended.
            if (!body || body->isStaticOrKinematicObject() || !body->isActive()) continue;
            const BodyPose now = *body_origin(entry.body);
            // Both halves start equal; the later call replaces only the second.
            entry.snapshot = std::pair{now, now};
            entry.suspension_before.clear();
            for (const RaycastWheel& wheel : entry.wheels.wheels())
                entry.suspension_before.push_back(wheel.state.suspension_length);
        } else if (entry.snapshot) {
            // The entry had a snapshot, but its body may have gone in the meantime; then the
            // snapshot goes too.
            if (auto now = body_origin(entry.body))
                entry.snapshot->second = *now;
            else
                entry.snapshot.reset();
        }
    }
}

std::uint64_t BulletPhysicsWorld::write_node_entries(float alpha) {
    std::uint64_t written = 0;
    for (auto& [id, entry] : node_entries_) {
        NodeItem node = entry.node.lock();
        if (!node) continue;
        std::optional<BodyPose> pose = body_origin(entry.body);
        if (!pose || !finite(*pose)) continue;
        // Blends only while the body still stands where the last step left it. If something has
        // moved it since, the actual pose is written rather than a path from the old place.
        if (entry.snapshot && entry.snapshot->second == *pose) pose = blend(entry.snapshot->first, *pose, alpha);
        if (!finite(*pose)) continue;
        // The scale comes from the last matrix seen, since the physics pose has none.
        const glm::vec3 scale = column_lengths(entry.last_seen);
        auto matrix = write_world_pose(GeometryItem{node, {}, {id, std::nullopt}}, *pose, scale);
        if (!matrix) continue;
        place_riders(entry, *pose);
        // Storing the matrix just written keeps sync_node_entry from taking the physics' own write
        // for a move made by the scene.
        entry.last_seen = *matrix;
        ++written;
    }
    return written;
}

// Back at the start of play every vehicle stands where its node stands.
void BulletPhysicsWorld::restore_node_entries() {
    for (auto& [trailer, record] : couplings_) {
        // Joints go before the bodies are moved, so they cannot pull on vehicles put back one
        // after another. The coupling records stay, set to waiting.
        if (record.joint) remove_joint(*record.joint);
        record.joint.reset();
        record.status.state = CouplingState::Waiting;
        record.status.load = 0.0f;
    }
    for (auto& [id, entry] : node_entries_) {
        entry.snapshot.reset();
        NodeItem node = entry.node.lock();
        auto* slot = body_slots_.get(entry.body);
        if (!node || !slot) continue;
        const glm::mat4 world = node.read()->world_transform();
        // Recorded even when the matrix is not finite; in that case the body keeps its pose and
        // velocity.
        entry.last_seen = world;
        if (!math::is_finite(world)) continue;
        (*slot)->place(bt_pose(pose_of(world)));
        (*slot)->body->setLinearVelocity(btVector3(0, 0, 0));
        (*slot)->body->setAngularVelocity(btVector3(0, 0, 0));
        (*slot)->body->activate(true);
        // Clears throttle, brake and steering left over from play; the wheels' state is not reset.
        for (auto& wheel : entry.wheels.wheels()) wheel.input = {};
    }
}

}  // namespace tavik
