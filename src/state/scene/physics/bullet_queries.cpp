// What the game and the controllers ask of the world: rays, boxes and the
// state of a node's body, the body commands, the characters' contacts and
// the debug volumes.

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include "state/scene/physics/body_part_contacts.hpp"
#include "state/scene/physics/body_part_hits.hpp"
#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/contact_adjust.hpp"
#include "state/scene/node.hpp"

namespace tavik {

using namespace physics_glue;

// --- Debug volumes.

namespace {

// getOpenGLMatrix writes sixteen numbers column by column, which is how glm lays out a mat4, so
// the matrix can be filled in place without a transpose.
glm::mat4 matrix_of(const btTransform& t) {
    glm::mat4 m(1.0f);
    t.getOpenGLMatrix(&m[0][0]);
    return m;
}

// Adds one volume for a simple shape and calls itself for the children of a compound, so nested
// compounds flatten into their leaves. `at` is the world transform of `shape` itself, and the
// category passes down to the children unchanged.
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
            // The library keeps a box's core smaller by its margin; the half extents with margin
            // give back the outer size that collides.
            btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            volume.kind = DebugVolume::Box;
            volume.params = {half.x(), half.y(), half.z()};
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            volume.kind = DebugVolume::Capsule;
            // The capsule's half height covers the straight part without the caps: with 0.5 and a
            // radius of 0.3 the whole capsule is 2 * (0.5 + 0.3) = 1.6 tall.
            volume.params = {capsule.getHalfHeight(), capsule.getRadius(), 0.0f};
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            // A child's transform is relative to its compound, hence the product. The compound
            // itself adds no volume, so this case returns before the push at the end.
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                add_volumes(*compound.getChildShape(i), at * compound.getChildTransform(i), category, out);
            return;
        }
        // Any other shape is drawn as its bounds, taken in the shape's own frame so that the box
        // turns with it. The bounds need not be centred on the shape's origin: from (0, 0, 0) to
        // (2, 4, 6) the half size is (1, 2, 3), and so is the offset that the transform needs.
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

// The pose at which the scene shows the body between two sub-steps. `alpha` is the share of a step
// left in the accumulator: 0.005 of a 0.02 step gives 0.25, a quarter of the way from the
// snapshot's first pose to its second. When the second pose no longer equals the body's present
// one, something else has moved the body since, and a blend would drag it back along an old path.
std::optional<BodyPose> BulletPhysicsWorld::shown_pose(const PhysicsBody& entry) const {
    if (!rigid_body(entry)) return std::nullopt;
    BodyPose pose = pose_of((*body_slots_.get(*entry.body))->origin());
    if (!running_ || !entry.snapshot || entry.snapshot->second != pose) return pose;
    const float alpha = std::clamp(accumulator_ / effective_timestep(settings_), 0.0f, 1.0f);
    return blend(entry.snapshot->first, pose, alpha);
}

// Bodies are drawn where the scene shows them rather than where the library holds them, so the
// volumes line up with the rendered nodes while the world runs.
std::vector<DebugVolume> BulletPhysicsWorld::debug_volumes() const {
    std::vector<DebugVolume> volumes;
    for (const auto& entry : bodies_) {
        const std::optional<BodyPose> pose = shown_pose(entry);
        for (const auto& collider : entry.colliders) {
            const auto* slot = collider_slots_.get(collider.handle);
            if (!slot) continue;
            const ColliderSlot& c = **slot;
            // A collider without a body has an object of its own whose transform is already in
            // world space. The others follow the shown pose of their body through their place
            // relative to the owner.
            const btTransform at = c.object ? c.object->getWorldTransform()
                                            : bt_pose(pose.value_or(BodyPose{})) * bt_pose(pose_of(collider.relative));
            add_volumes(*c.shape.shape, at, c.category, volumes);
        }
    }
    // The ground's slot can hold its shape in `shared_shape`, so the shape is read from the object
    // instead of from `shape`.
    if (ground_)
        if (const auto* slot = collider_slots_.get(*ground_))
            add_volumes(*(*slot)->object->getCollisionShape(), (*slot)->object->getWorldTransform(), (*slot)->category,
                        volumes);
    for (const auto& [id, character] : characters_) {
        // The map holds weak references; a character whose node is gone is passed over here and
        // stays in the map until remove_character.
        NodeItem node = character.node.lock();
        if (!node) continue;
        DebugVolume volume;
        volume.kind = DebugVolume::Capsule;
        volume.params = {character.half_height, character.radius, 0.0f};
        // The capsule stays upright: it takes just the position from the node's matrix, without
        // its turn or scale. A node at height 2 with a centre height of 0.9 puts the centre at
        // 2.9.
        volume.transform = glm::translate(glm::mat4(1.0f), glm::vec3(node.read()->world_transform()[3]) +
                                                               glm::vec3(0.0f, character.center_height, 0.0f));
        volume.category = DebugVolume::Character;
        volumes.push_back(volume);
    }
    const float alpha = std::clamp(accumulator_ / effective_timestep(settings_), 0.0f, 1.0f);
    for (const auto& [id, entry] : node_entries_) {
        std::optional<BodyPose> pose = body_origin(entry.body);
        if (!pose) continue;
        // The same test as in shown_pose: blend only while the snapshot still ends at the body's
        // present pose.
        if (running_ && entry.snapshot && entry.snapshot->second == *pose) pose = blend(entry.snapshot->first, *pose, alpha);
        const auto* slot = body_slots_.get(entry.body);
        // The compound's children are placed relative to the centre of mass, not the body origin,
        // so the pose is carried over to that frame first.
        const btTransform at = bt_pose(*pose) * (*slot)->centre_of_mass;
        for (int i = 0; i < (*slot)->compound->getNumChildShapes(); ++i) {
            // `children` runs parallel to the compound's child shapes, so one index serves both.
            // The fallback category covers a handle that no longer finds its slot.
            const auto* collider = collider_slots_.get((*slot)->children[static_cast<std::size_t>(i)]);
            add_volumes(*(*slot)->compound->getChildShape(i), at * (*slot)->compound->getChildTransform(i),
                        collider ? (*collider)->category : std::uint8_t{DebugVolume::DynamicBody}, volumes);
        }
        const auto& wheels = entry.wheels.wheels();
        // The earlier suspension lengths are read by wheel index below, so they are used only
        // while there is one for each wheel.
        const bool blended = running_ && entry.snapshot && entry.suspension_before.size() == wheels.size();
        for (std::size_t w = 0; w < wheels.size(); ++w) {
            const RaycastWheel& wheel = wheels[w];
            // A zero direction cannot be normalised without dividing by zero; such a wheel hangs
            // straight down.
            const glm::vec3 direction = glm::length(wheel.spec.direction) > 0.0f
                                            ? glm::normalize(wheel.spec.direction)
                                            : glm::vec3(0.0f, -1.0f, 0.0f);
            // Where the scene shows the wheel: between its lengths around the last sub-step.
            const float length = blended ? glm::mix(entry.suspension_before[w], wheel.state.suspension_length, alpha)
                                         : wheel.state.suspension_length;
            // This is in the chassis frame: a connection at (1, 0, 2) with direction (0, -1, 0)
            // and length 0.3 gives (1, -0.3, 2). The pose then turns and moves it into the world.
            const glm::vec3 centre = wheel.spec.connection + direction * length;
            DebugVolume volume;
            volume.kind = DebugVolume::Sphere;
            volume.params = {wheel.spec.radius, 0.0f, 0.0f};
            volume.transform = glm::translate(glm::mat4(1.0f), pose->translation + pose->rotation * centre);
            volume.category = DebugVolume::Character;
            volumes.push_back(volume);
        }
    }
    return volumes;
}

// --- Characters.

void BulletPhysicsWorld::set_character_capsule(const NodeItem& node, float center_height, float half_height,
                                               float radius) {
    const std::uint32_t id = node.read()->id;
    // A second call for the same node replaces its capsule. The weak reference does not keep the
    // node alive.
    characters_[id] = CharacterCapsule{node.weak(), center_height, half_height, radius};
}

void BulletPhysicsWorld::remove_character(std::uint32_t node_id) {
    characters_.erase(node_id);
    // The collector keeps this character's hits under the same id, so both records have to go
    // together.
    collector_.remove_character(node_id);
}

// Finds what the character's capsule touches or nearly touches, one hit per collider, and hands
// the list to the collector. `pose` is the capsule's centre in the world, and `velocity` is the
// character's own.
void BulletPhysicsWorld::query_character_contacts(std::uint32_t node_id, const BodyPose& pose, float half_height,
                                                  float radius, const glm::vec3& velocity) {
    // Written as negated comparisons so that NaN fails them too. A half height of zero is allowed
    // and leaves a sphere. Bad input still sets an empty list, so the hits of an earlier query do
    // not stand in for this one.
    if (!finite(pose) || !(radius > 0.0f) || !(half_height >= 0.0f)) {
        collector_.set_character_hits(node_id, {});
        return;
    }
    // The library finds candidates by overlapping bounds only: the capsule is
    // grown by the keep distance, which shifts every distance by that much.
    btCapsuleShape capsule(radius + character_contact_keep, 2.0f * half_height);
    // The probe lives on the stack and is not added to the world; contactTest merely compares it
    // with what is there.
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
            // The library may hand over the probe as either of the two objects, so the other
            // object, its part index, its contact point and the normal's sign are all chosen by
            // this flag.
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
            // The grown capsule reports distances short by the keep distance. With a keep of 0.05,
            // a true gap of 0.03 arrives as -0.02, and adding 0.05 restores it. The stored normal
            // points from the character toward the collider, and the relative velocity is the
            // collider's minus the character's.
            CharacterHit hit{*collider, point.getDistance() + character_contact_keep, gl(on_collider),
                             probe_first ? -gl(point.m_normalWorldOnB) : gl(point.m_normalWorldOnB), -velocity};
            // A body adds the velocity of the touched point, spin included; the library wants that
            // point as an offset from the centre of mass. Objects that are no rigid body fail the
            // upcast and count as standing still.
            if (const btRigidBody* body = btRigidBody::upcast(other))
                hit.relative_velocity += gl(body->getVelocityInLocalPoint(on_collider - body->getCenterOfMassPosition()));
            // Many points can come from one collider, for example one per triangle. The first is
            // stored and a nearer one replaces it; at equal distance the first stays.
            auto [at, fresh] = hits.try_emplace(*collider, hit);
            if (!fresh && hit.distance < at->second.distance) at->second = hit;
            return 0;
        }
    } nearest;
    nearest.world = this;
    nearest.probe = &probe;
    nearest.velocity = velocity;
    // The capsule already contains the keep distance, so asking for points at zero or below
    // reaches that far and no further.
    nearest.m_closestDistanceThreshold = 0.0f;
    world_->contactTest(&probe, nearest);
    std::vector<CharacterHit> hits;
    for (auto& [handle, hit] : nearest.hits) hits.push_back(hit);
    collector_.set_character_hits(node_id, std::move(hits));
}

// --- Body commands and look-ups.

std::optional<BodyPose> BulletPhysicsWorld::body_pose(std::size_t index) const {
    // The index is a position in `bodies_`; an entry there may have no rigid body, which gives no
    // pose. The result is the body's origin, not its centre of mass.
    if (index >= bodies_.size() || !rigid_body(bodies_[index])) return std::nullopt;
    return pose_of((*body_slots_.get(*bodies_[index].body))->origin());
}

// Puts the body down at the pose at once and at rest, without sweeping through what lies between.
bool BulletPhysicsWorld::set_body_pose(std::size_t index, const BodyPose& pose) {
    if (index >= bodies_.size() || !rigid_body(bodies_[index]) || !finite(pose)) return false;
    BodySlot& slot = **body_slots_.get(*bodies_[index].body);
    // `place` takes the pose of the origin and sets the world, interpolation and motion state
    // transforms together, so none of them still tells of the old place.
    slot.place(bt_pose(pose));
    slot.body->setLinearVelocity(btVector3(0, 0, 0));
    slot.body->setAngularVelocity(btVector3(0, 0, 0));
    slot.body->activate(true);
    // The snapshot describes the way to the old place, so it is dropped and the next read shows
    // the new pose directly.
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
    // A sleeping body would not move with its new velocity until something woke it.
    body->activate(true);
    return true;
}

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether a query with the filter meets the object. Colliders without a body
// stand for static nodes and the ground; every body moves, whether it is
// awake, resting or kinematic.
bool meets(const btCollisionObject& object, RayFilter filter) {
    // Objects without contact response let things pass through, so queries pass through them as
    // well.
    if (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    switch (filter) {
        case RayFilter::All: return true;
        case RayFilter::FixedOnly: return object.getUserIndex() != body_object;
        case RayFilter::MovingOnly: return object.getUserIndex() == body_object;
    }
    return false;
}

// For the objects of a collision world the proxy's client pointer is the collision object itself,
// which makes the cast valid.
bool meets(const btBroadphaseProxy& proxy, RayFilter filter) {
    return meets(*static_cast<const btCollisionObject*>(proxy.m_clientObject), filter);
}

// The objects a probe shape sticks in, with the part of each that it meets.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject& probe, RayFilter filter) : probe(&probe), filter(filter) {}
    // This replaces the library's own test of collision groups: the filter alone decides what the
    // query meets, and objects it rejects are dropped before their shapes are compared.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return meets(*proxy, filter); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int index_a,
                             const btCollisionObjectWrapper* b, int, int index_b) override {
        // Touching at exactly zero counts as overlapping; points with a gap between the surfaces
        // do not.
        if (point.getDistance() > 0) return 0;
        const bool probe_first = a->getCollisionObject() == probe;
        const btCollisionObjectWrapper& other = probe_first ? *b : *a;
        const int part = body_part_index(other, probe_first ? index_b : index_a);
        // Distances are negative inside, so the smallest is the deepest: after -0.01, a point at
        // -0.03 takes its place. The null test lets the first point in whatever its depth.
        if (!deepest || point.getDistance() < depth) {
            deepest = other.getCollisionObject();
            deepest_part = part;
            depth = point.getDistance();
        }
        // One entry per point, so the same part can appear several times; overlap_box sorts the
        // repeats out.
        met.emplace_back(other.getCollisionObject(), part);
        return 0;
    }

    const btCollisionObject* probe;
    RayFilter filter;
    std::vector<std::pair<const btCollisionObject*, int>> met;
    const btCollisionObject* deepest = nullptr;
    int deepest_part = -1;
    btScalar depth = 0;
};

struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    FilteredRay(const btVector3& from, const btVector3& to, RayFilter filter)
        : ClosestRayResultCallback(from, to), filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return meets(*proxy, filter); }
    RayFilter filter;
};

// The point the ray starts from counts as inside a collider this close to its surface.
constexpr btScalar inside_reach = 1e-4f;

}  // namespace

// The direction may have any length above zero and is normalised here, so `max_distance` and the
// returned distance are in world units. Unusable input counts as a ray that hits nothing.
std::optional<RayHit> BulletPhysicsWorld::cast_ray(const RayQuery& query) const {
    const float length = glm::length(query.direction);
    if (!finite(query.origin) || !std::isfinite(length) || !(length > 0.0f) || !std::isfinite(query.max_distance) ||
        !(query.max_distance > 0.0f))
        return std::nullopt;
    const glm::vec3 direction = query.direction / length;
    // The side stays empty when the object leads to no collider; the hit itself is still reported.
    auto hit_on = [&](const btCollisionObject* object, int part, RayHit hit) {
        if (auto collider = collider_of(object, part)) hit.side = side_of(*collider);
        return hit;
    };

    // A solid ray: what it starts in, it meets at once.
    btSphereShape point_shape(inside_reach);
    btCollisionObject point;
    point.setCollisionShape(&point_shape);
    point.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(query.origin)));
    Overlaps inside(point, query.filter);
    world_->contactTest(&point, inside);
    // There is no surface crossing to take a normal from, so it faces back along the ray, at
    // distance zero.
    if (inside.deepest) return hit_on(inside.deepest, inside.deepest_part, {0.0f, query.origin, -direction, {}});

    const btVector3 from = bt(query.origin), to = bt(query.origin + direction * query.max_distance);
    FilteredRay result(from, to, query.filter);
    world_->rayTest(from, to, result);
    if (!result.hasHit()) return std::nullopt;
    // The result names only the whole object; for a body of several parts the part that was met is
    // looked up along the same ray.
    const int part = body_part_on_ray(*result.m_collisionObject, from, to, result.m_closestHitFraction);
    // The fraction runs from 0 at the origin to 1 at the end: 0.25 of a maximum distance of 10 is
    // a hit at 2.5.
    return hit_on(result.m_collisionObject, part,
                  {result.m_closestHitFraction * query.max_distance, gl(result.m_hitPointWorld),
                   gl(result.m_hitNormalWorld.normalized()), {}});
}

std::vector<std::uint32_t> BulletPhysicsWorld::overlap_box(const BoxQuery& query) const {
    const glm::quat& r = query.rotation;
    // The rotation need not have unit length: (2, 0, 0, 0) has length 2 and is divided to (1, 0,
    // 0, 0) below. A length of zero has no direction and is turned away with the other bad input.
    const float turn = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    if (!finite(query.centre) || !finite(query.half_extents) || !std::isfinite(turn) || !(turn > 0.0f) ||
        !glm::all(glm::greaterThan(query.half_extents, glm::vec3(0.0f))))
        return {};
    btBoxShape box(bt(query.half_extents));
    // For a box, changing the margin shifts the core the other way, so the outer size stays the
    // one asked for.
    box.setMargin(box_margin(query.half_extents));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(bt(r / turn), bt(query.centre)));
    Overlaps overlaps(probe, query.filter);
    world_->contactTest(&probe, overlaps);
    // The set lists a node once however many of its parts or points were met, and returns the ids
    // in rising order. Parts that lead to no node are left out.
    std::set<std::uint32_t> ids;
    for (const auto& [object, part] : overlaps.met)
        if (auto collider = collider_of(object, part))
            if (auto side = side_of(*collider))
                if (auto id = node_id_of(*side)) ids.insert(*id);
    return {ids.begin(), ids.end()};
}

std::optional<std::size_t> BulletPhysicsWorld::body_index_of_node(std::uint32_t node_id) const {
    // Entries of the node without a rigid body are passed over, so a later entry that has one is
    // still found.
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i].owner_key.node_id == node_id && rigid_body(bodies_[i])) return i;
    return std::nullopt;
}

bool BulletPhysicsWorld::has_body(std::uint32_t node_id) const {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    return (entry && rigid_body(entry->body)) || body_index_of_node(node_id);
}

// Looks among the node entries first and then among the ordinary bodies, as has_body and
// pushable_body do. For a node entry the kind stays at the default of BodyState.
std::optional<BodyState> BulletPhysicsWorld::body_state(std::uint32_t node_id) const {
    const BodySlot* slot = nullptr;
    BodyState state;
    if (const PhysicsNodeEntry* entry = node_entry(node_id))
        if (const auto* found = body_slots_.get(entry->body)) slot = found->get();
    if (!slot) {
        const std::optional<std::size_t> index = body_index_of_node(node_id);
        if (!index) return std::nullopt;
        const PhysicsBody& entry = bodies_[*index];
        slot = body_slots_.get(*entry.body)->get();
        state.kind = entry.kind;
        // A held or frozen body does not move until it is woken, so callers see it as asleep
        // whatever the library says.
        state.sleeping = entry.held || entry.frozen;
    }
    const btRigidBody& body = *slot->body;
    // The slot's origin undoes the centre-of-mass frame, whose axes may be turned against the
    // node's. The position below is taken without that, because the library's transform already
    // sits at the centre of mass.
    state.rotation = pose_of(slot->origin()).rotation;
    state.linear_velocity = gl(body.getLinearVelocity());
    state.angular_velocity = gl(body.getAngularVelocity());
    state.centre_of_mass = gl(body.getWorldTransform().getOrigin());
    state.sleeping = state.sleeping || body.getActivationState() == ISLAND_SLEEPING;
    // A resting body is fixed in the library for now; it keeps its own mass.
    if (state.kind == BodyType::Dynamic && slot->mass > 0.0f) {
        // Taken from the slot because the library gives a fixed body an inverse mass of zero. A
        // mass of 4 gives 0.25.
        state.inverse_mass = 1.0f / slot->mass;
        // An axis without inertia gets zero instead of a division by zero, which means no push
        // turns the body about it.
        auto inverse = [](btScalar i) { return i > 0 ? 1.0f / i : 0.0f; };
        const glm::mat3 local(glm::vec3(inverse(slot->inertia.x()), 0, 0), glm::vec3(0, inverse(slot->inertia.y()), 0),
                              glm::vec3(0, 0, inverse(slot->inertia.z())));
        // The inertia is diagonal in the centre-of-mass frame, so that frame's rotation, not the
        // node's, carries it into the world: turn * local * transposed turn.
        const glm::mat3 turn = glm::mat3_cast(gl(body.getWorldTransform().getRotation()));
        state.world_inverse_inertia = turn * local * glm::transpose(turn);
    }
    return state;
}

// The shared way in for velocities and impulses. Static and kinematic entries give null, so the
// callers report failure for them.
btRigidBody* BulletPhysicsWorld::pushable_body(std::uint32_t node_id) {
    if (const PhysicsNodeEntry* entry = node_entry(node_id))
        if (btRigidBody* body = rigid_body(entry->body)) return body;
    const std::optional<std::size_t> index = body_index_of_node(node_id);
    if (!index || bodies_[*index].kind != BodyType::Dynamic) return nullptr;
    // While it rests the body is fixed in the library and would take up no push, so it is woken
    // before the caller gets it.
    if (bodies_[*index].held || bodies_[*index].frozen) wake_body(*index);
    return rigid_body(bodies_[*index]);
}

bool BulletPhysicsWorld::set_body_velocities(std::uint32_t node_id, const glm::vec3& linear, const glm::vec3& angular) {
    // Tested before the look-up, because pushable_body wakes a resting body: bad values leave it
    // at rest and keep NaN out of the simulation.
    if (!finite(linear) || !finite(angular)) return false;
    btRigidBody* body = pushable_body(node_id);
    if (!body) return false;
    body->setLinearVelocity(bt(linear));
    body->setAngularVelocity(bt(angular));
    body->activate(true);
    return true;
}

bool BulletPhysicsWorld::apply_impulse(std::uint32_t node_id, const glm::vec3& impulse, const glm::vec3& world_point) {
    if (!finite(impulse) || !finite(world_point)) return false;
    btRigidBody* body = pushable_body(node_id);
    if (!body) return false;
    // The library wants the arm from the centre of mass. With the centre at (0, 1, 0) and the
    // point at (0, 2, 0), the arm is (0, 1, 0), and an impulse of (3, 0, 0) also turns the body by
    // (0, 0, -3).
    body->applyImpulse(bt(impulse), bt(world_point) - body->getCenterOfMassPosition());
    body->activate(true);
    return true;
}

bool BulletPhysicsWorld::apply_angular_impulse(std::uint32_t node_id, const glm::vec3& impulse) {
    if (!finite(impulse)) return false;
    btRigidBody* body = pushable_body(node_id);
    if (!body) return false;
    body->applyTorqueImpulse(bt(impulse));
    body->activate(true);
    return true;
}

bool BulletPhysicsWorld::wake_node_body(std::uint32_t node_id) {
    if (const PhysicsNodeEntry* entry = node_entry(node_id))
        if (btRigidBody* body = rigid_body(entry->body)) {
            body->activate(true);
            return true;
        }
    const std::optional<std::size_t> index = body_index_of_node(node_id);
    // For an ordinary body the answer is that of wake_body; without any body it is false.
    return index && wake_body(*index);
}

}  // namespace tavik
