// Character capsules moved by sweeps through the world's colliders: slide
// along what they meet, climb slopes up to a limit and slide down steeper
// ones, step onto stairs, stay glued to the floor, and shove dynamic bodies.
// The library's own kinematic character lacks separate climb and slide
// angles, step widths, ground snap and pushes, so the move is done here.

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "state/scene/physics/body_part_contacts.hpp"
#include "state/scene/physics/body_part_hits.hpp"
#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/bullet_world.hpp"
#include "state/scene/physics/contact_adjust.hpp"

namespace tavik {

using namespace physics_glue;

namespace {

// World vertical: the slope tests, the step lift, the floor snap and the ground ray all take Y as
// up.
constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};
// Each turn of the move loop handles one hit, so this caps the sweeps in a corner where surfaces
// keep turning the move back. Whatever motion is left after eight turns is dropped.
constexpr int max_slide_iterations = 8;
constexpr int max_depenetration_iterations = 4;
// A small extra distance along a normal: added to each push out of an overlap and after each
// slide, so that the next query starts clear of the surface. It is also the least headroom worth a
// step.
constexpr float normal_nudge = 1e-4f;
// Motions up to this length count as none: the sweep answers no hit for them and the move loop
// ends.
constexpr float tiny_move = 1e-6f;

// Angle between the surface and level ground in radians: 0 for a floor, about 1.57 for a wall,
// about 3.14 for a flat ceiling, so a ceiling also exceeds a climb limit. The clamp matters
// because rounding can leave normal.y just above 1, where acos gives NaN.
float slope_of(const glm::vec3& normal) { return std::acos(std::clamp(normal.y, -1.0f, 1.0f)); }

// Comparisons with NaN are false, so a NaN radius or half height fails here as well. A half height
// of zero passes: the capsule is then a sphere.
bool valid(const CharacterShape& shape) {
    return std::isfinite(shape.center.x) && std::isfinite(shape.center.y) && std::isfinite(shape.center.z) &&
           shape.radius > 0.0f && std::isfinite(shape.radius) && shape.half_height >= 0.0f &&
           std::isfinite(shape.half_height);
}

bool solid(const btCollisionObject* object) {
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
}

// Judged by the body's present flags and mass, not by its node's kind: a body made static or
// kinematic for the moment does not count. The upcast gives null for objects that are not rigid
// bodies.
bool dynamic(const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body && !body->isStaticOrKinematicObject() && body->getInvMass() > 0.0f;
}

// No rotation is needed, as the library's btCapsuleShape has its axis along Y.
btTransform upright(const glm::vec3& center) { return btTransform(btQuaternion::getIdentity(), bt(center)); }

// What the remaining move becomes against a surface: a walkable one is slid
// along (climbing it), a steeper one only sideways; a fall rests on a surface
// flatter than the slide angle and slides down a steeper one.
glm::vec3 slide_along(const glm::vec3& remaining, const glm::vec3& normal, const CharacterMoveRequest& request) {
    // The sideways and vertical parts of the move are treated separately, since the climb angle
    // governs the first and the slide angle the second; a single projection could not keep the two
    // limits apart.
    const float slope = slope_of(normal);
    glm::vec3 vertical = up * remaining.y;
    glm::vec3 horizontal = remaining - vertical;
    if (glm::dot(horizontal, normal) < 0.0f) {
        const glm::vec3 flat(normal.x, 0.0f, normal.z);
        if (slope <= request.max_slope_climb_angle) {
            // Removing the part into the surface leaves a climbing move. On a 30 degree slope with
            // normal (-0.5, 0.866, 0), a move of (1, 0, 0) has a dot of -0.5 and becomes (0.75,
            // 0.433, 0).
            horizontal -= glm::dot(horizontal, normal) * normal;
        } else if (glm::length(flat) > 1e-4f) {
            // Flattening the normal keeps a steep surface from turning forward motion into height.
            // With normal (-0.866, 0.5, 0) the wall direction is (-1, 0, 0), so (0.6, 0, 0.8)
            // becomes (0, 0, 0.8) and gains no Y. The length check above avoids normalising a
            // near-zero vector.
            const glm::vec3 wall = glm::normalize(flat);
            horizontal -= std::min(glm::dot(horizontal, wall), 0.0f) * wall;
        }
    }
    if (vertical.y < 0.0f) {
        // A fall of (0, -1, 0) onto normal (-0.866, 0.5, 0), a 60 degree slope, becomes (-0.433,
        // -0.75, 0) with a 45 degree slide angle. Below that angle it becomes zero, so a standing
        // character does not creep downhill under gravity.
        vertical = slope < request.min_slope_slide_angle ? glm::vec3(0.0f)
                                                          : vertical - glm::dot(vertical, normal) * normal;
    } else if (glm::dot(vertical, normal) < 0.0f) {
        // An upward move against an overhang loses its part into the surface: a flat ceiling stops
        // it, a slanted one turns it partly sideways.
        vertical -= glm::dot(vertical, normal) * normal;
    }
    return horizontal + vertical;
}

}  // namespace

// One sweep's nearest accepted hit. The object pointer is borrowed from the library world, so use
// it before anything removes bodies.
struct BulletPhysicsWorld::CharacterSweep {
    float distance = 0.0f;  // along the motion until the capsule touches
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from the collider toward the capsule
    const btCollisionObject* object = nullptr;
    int part = -1;  // of the object's compound
};

// Goes from the library object to its collider handle, then to the contact side and its node id.
// An object that fails at any of these links counts as foreign, so the character still meets it.
bool BulletPhysicsWorld::own_collider(const btCollisionObject* object, const std::set<std::uint32_t>* own_nodes) const {
    if (!own_nodes || own_nodes->empty()) return false;
    const std::optional<ColliderHandle> collider = collider_of(object, -1);
    if (!collider) return false;
    const std::optional<ContactBody> side = side_of(*collider);
    const std::optional<std::uint32_t> node = side ? node_id_of(*side) : std::nullopt;
    return node && own_nodes->contains(*node);
}

// Answers false, meaning the hit counts, whenever the collider cannot be resolved or is not
// one-sided. Only a triangle known to face away from the character lets it through.
bool BulletPhysicsWorld::behind_one_sided(const btCollisionObject* object, int body_part, int part, int triangle,
                                          const glm::vec3& toward_character) const {
    const std::optional<ColliderHandle> collider = collider_of(object, body_part);
    const auto* slot = collider ? collider_slots_.get(*collider) : nullptr;
    if (!slot || !(*slot)->one_sided) return false;
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape->isCompound()) return !on_mesh_front(*object, part, triangle, bt(toward_character));
    // A moving body's mesh is a child of its compound, placed by the child's transform.
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    // Callers pass -1 when no child was identified; the check keeps such an index from reaching
    // getChildShape.
    if (body_part < 0 || body_part >= compound.getNumChildShapes()) return false;
    const btCollisionShape* child = compound.getChildShape(body_part);
    if (child->getShapeType() != GIMPACT_SHAPE_PROXYTYPE) return false;
    return !on_moving_mesh_front(static_cast<const btGImpactMeshShape&>(*child),
                                 object->getWorldTransform() * compound.getChildTransform(body_part), part, triangle,
                                 bt(toward_character));
}

bool BulletPhysicsWorld::behind_one_sided(const btCollisionObjectWrapper& side, const glm::vec3& toward_character) const {
    // The library may hand a contact's triangle identifiers to the wrong side;
    // the triangle's own wrapper, innermost on its side, keeps them right.
    return behind_one_sided(side.getCollisionObject(), body_part_index(side, -1), side.m_partId, side.m_index,
                            toward_character);
}

namespace {

// Whether a query's hit reports a triangle inside a child of a body's
// compound, whose child the library does not name.
bool on_body_mesh(const btCollisionObject& object, const btCollisionWorld::LocalShapeInfo& shape) {
    // For a convex child the library reports shape part -1 and puts the child's index in the
    // triangle field. A part of 0 or more therefore means a real triangle, and the child must be
    // searched for separately.
    return object.getCollisionShape()->isCompound() && shape.m_shapePart >= 0;
}

}  // namespace

// The deepest contact of a probe, or whether there is any, with the
// character's own colliders and the backs of one-sided meshes left out.
struct BulletPhysicsWorld::CharacterContacts : btCollisionWorld::ContactResultCallback {
    const BulletPhysicsWorld* world = nullptr;
    const btCollisionObject* probe = nullptr;
    const std::set<std::uint32_t>* own = nullptr;
    // Penetration as a positive number; it only grows during a query, so each query needs a fresh
    // object.
    float depth = 0.0f;
    glm::vec3 out{0.0f};  // the way out of the deepest contact
    bool found = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object == probe || (solid(object) && !world->own_collider(object, own));
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // The normal on B points toward A.
        const bool probe_first = a->getCollisionObject() == probe;
        const glm::vec3 toward_probe = probe_first ? gl(point.m_normalWorldOnB) : -gl(point.m_normalWorldOnB);
        if (world->behind_one_sided(probe_first ? *b : *a, toward_probe)) return 0;
        // The two results have different thresholds. A distance of -0.00005 sets found but leaves
        // depth at 0, so the overlap test reports it while depenetration ignores it. With depth at
        // 0.01, a contact at -0.02 replaces it and one at -0.005 does not.
        if (point.getDistance() < 0.0f) found = true;
        if (point.getDistance() >= -1e-4f || -point.getDistance() <= depth) return 0;
        depth = -point.getDistance();
        out = toward_probe;
        return 0;
    }
};

// The base of every move here: the nearest solid, foreign surface that faces the motion. No result
// means either a free path or a motion too short or not finite, so callers check their input
// first.
std::optional<BulletPhysicsWorld::CharacterSweep> BulletPhysicsWorld::sweep_character(const CharacterShape& shape,
                                                                                      const glm::vec3& motion) const {
    const float length = glm::length(motion);
    if (!(length > tiny_move) || !std::isfinite(length)) return std::nullopt;
    struct Closest : btCollisionWorld::ClosestConvexResultCallback {
        const BulletPhysicsWorld* world = nullptr;
        const std::set<std::uint32_t>* own = nullptr;
        const btConvexShape* capsule = nullptr;
        btTransform from, to;
        btVector3 direction;
        Closest(const btTransform& from, const btTransform& to)
            : ClosestConvexResultCallback(from.getOrigin(), to.getOrigin()), from(from), to(to),
              direction(to.getOrigin() - from.getOrigin()) {}
        // Sensors and the character's own colliders are dropped here by whole object, before any
        // shape is tested; one-sided triangles can only be judged later, hit by hit.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return solid(object) && !world->own_collider(object, own);
        }
        // A rejected hit returns without calling the base class, which leaves the closest fraction
        // untouched, so surfaces farther along the path can still be reported. The facing test
        // also drops surfaces parallel to the motion, which lets a capsule move along the floor it
        // rests on.
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normal_in_world) override {
            const btVector3 normal = normal_in_world ? result.m_hitNormalLocal
                                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                           result.m_hitNormalLocal;
            // A surface the capsule moves away from does not hold it, nor the back of a one-sided mesh.
            if (normal.dot(direction) >= 0.0f) return 1.0f;
            if (const auto* shape = result.m_localShapeInfo) {
                const btCollisionObject& object = *result.m_hitCollisionObject;
                // The triangle's child is found by looking at the same sweep at this hit's own
                // fraction, because the closest fraction may still belong to another hit.
                const int body_part = on_body_mesh(object, *shape)
                                          ? body_part_on_sweep(object, *capsule, from, to, result.m_hitFraction)
                                          : -1;
                if (world->behind_one_sided(&object, body_part, shape->m_shapePart, shape->m_triangleIndex, gl(normal)))
                    return 1.0f;
            }
            return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
        }
    };
    const btTransform from = upright(shape.center);
    const btTransform to = upright(shape.center + motion);
    // The library takes the full length of the straight part: a half height of 0.5 and radius 0.3
    // give a height argument of 1.0 and a capsule 1.6 tall.
    btCapsuleShape capsule(shape.radius, 2.0f * shape.half_height);
    Closest closest(from, to);
    // These pointers must be set before the sweep, as the callbacks dereference them. The capsule
    // is a local, so the callback object must not outlive this call.
    closest.world = this;
    closest.own = shape.own_nodes;
    closest.capsule = &capsule;
    world_->convexSweepTest(&capsule, from, to, closest);
    if (!closest.hasHit()) return std::nullopt;
    glm::vec3 normal = gl(closest.m_hitNormalWorld);
    // A zero normal would turn into NaN when normalised and spoil the slope and gap calculations;
    // the direction opposite to the motion stands in for it.
    normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : -motion / length;
    const int part = body_part_on_sweep(*closest.m_hitCollisionObject, capsule, from, to, closest.m_closestHitFraction);
    // The hit fraction runs from 0 to 1 over the motion: 0.25 of a motion of length 2 gives a
    // distance of 0.5.
    return CharacterSweep{closest.m_closestHitFraction * length, gl(closest.m_hitPointWorld), normal,
                          closest.m_hitCollisionObject, part};
}

// Resolves the deepest contact, then probes again from the corrected place, since leaving one
// surface may press the capsule into another. After four rounds the correction so far is returned
// even if some overlap remains.
glm::vec3 BulletPhysicsWorld::depenetrate_character(const CharacterShape& shape) const {
    glm::vec3 correction(0.0f);
    btCapsuleShape capsule(shape.radius, 2.0f * shape.half_height);
    for (int i = 0; i < max_depenetration_iterations; ++i) {
        btCollisionObject probe;
        probe.setCollisionShape(&capsule);
        probe.setWorldTransform(upright(shape.center + correction));
        CharacterContacts deepest;
        deepest.world = this;
        deepest.probe = &probe;
        deepest.own = shape.own_nodes;
        world_->contactTest(&probe, deepest);
        if (deepest.depth <= 0.0f) break;
        // A depth of 0.02 along (1, 0, 0) moves the capsule by 0.0201, just past the surface.
        correction += deepest.out * (deepest.depth + normal_nudge);
    }
    return correction;
}

void BulletPhysicsWorld::push_body(const CharacterCollision& hit, const glm::vec3& velocity, float mass) {
    const auto* slot = collider_slots_.get(hit.collider);
    if (!slot || !(*slot)->body) return;
    const RigidBodyHandle handle = *(*slot)->body;
    // Only entries of the body list are pushed: a body held solely by a vehicle's node entry is
    // not found here and gets no impulse.
    const auto entry = std::find_if(bodies_.begin(), bodies_.end(),
                                    [&](const PhysicsBody& b) { return b.body == handle; });
    if (entry == bodies_.end() || entry->kind != BodyType::Dynamic) return;
    // The normal points toward the character, so the negated dot is the speed into the body. Zero,
    // negative and NaN speeds all leave the body alone, and do so before it is woken.
    const float into = -glm::dot(velocity, hit.normal);
    if (!(into > 0.0f) || !std::isfinite(into)) return;
    // A body resting frozen, or held until its first hit, is set free by the shove.
    wake_body(static_cast<std::size_t>(entry - bodies_.begin()));
    // Looked up and tested after the wake, so that the flags and mass read are those of the freed
    // body. Testing earlier would reject a body that was frozen or held.
    btRigidBody* body = rigid_body(handle);
    if (!body || !dynamic(body)) return;
    // A plastic hit of two masses: the body takes the share its mass leaves.
    const float body_mass = 1.0f / body->getInvMass();
    // With 80 kg against 20 kg the shared mass is 80 * 20 / 100 = 16. At a speed of 2 the impulse
    // is 32, which gives the body 1.6, the common speed after such a hit.
    const float shared = mass * body_mass / (mass + body_mass);
    body->activate(true);
    // The lever arm is taken from the centre of mass, so a shove off centre also turns the body.
    body->applyImpulse(bt(-hit.normal * (into * shared)), bt(hit.point) - body->getCenterOfMassPosition());
}

// A node that is a vehicle entry loses it first, then all the ids are excluded from owning bodies.
// Without this the character's own geometry could stand in the world as an obstacle.
void BulletPhysicsWorld::add_character_nodes(const std::set<std::uint32_t>& node_ids) {
    for (std::uint32_t id : node_ids)
        if (node_entries_.contains(id)) remove_collider_node(id);
    exclude_nodes(node_ids);
}

// The order is: out of any overlap, the slide loop with at most one step, the snap to the floor,
// then the pushes. The answer includes the overlap correction, so it can be non-zero for a zero
// request. Invalid input gives no movement and no collisions.
CharacterMoveResult BulletPhysicsWorld::move_character(const CharacterMoveRequest& request) {
    CharacterMoveResult result;
    if (!valid(request.shape) || !std::isfinite(request.translation.x) || !std::isfinite(request.translation.y) ||
        !std::isfinite(request.translation.z)) {
        return result;
    }
    CharacterShape at = request.shape;
    // From here on moved and at.center change together: at.center stays the request's centre plus
    // moved. A change to only one of them would make the result disagree with the place that was
    // tested.
    glm::vec3 moved = depenetrate_character(at);
    at.center += moved;
    glm::vec3 remaining = request.translation;
    const float offset = std::max(request.offset, 0.0f);
    bool stepped = false;

    // Up by at most the step height, ahead by the step's width, and down onto
    // a walkable top: answers the whole translation of the step.
    auto try_step = [&](const glm::vec3& horizontal) -> std::optional<glm::vec3> {
        // The caller has checked that autostep is set. The lambda reads the current capsule
        // through the reference to at and changes nothing itself, so a failed try leaves the move
        // as it was.
        const CharacterStepRule& rule = *request.autostep;
        const float length = glm::length(horizontal);
        if (length < tiny_move) return std::nullopt;
        const glm::vec3 ahead = horizontal / length;
        const float lift = rule.max_height + offset;
        const auto ceiling = sweep_character(at, up * lift);
        // The gap is kept below a ceiling too. With a step height of 0.3 and an offset of 0.01 the
        // lift is 0.31; a ceiling met at 0.25 leaves a rise of 0.24.
        const float rise = ceiling ? std::max(ceiling->distance - offset, 0.0f) : lift;
        if (rise < normal_nudge) return std::nullopt;
        CharacterShape raised = at;
        raised.center += up * rise;
        const float width = std::max(rule.min_width, 0.0f);
        // A short frame's move of 0.02 with a step width of 0.2 is tested over 0.2. If something
        // blocks it at 0.15, the room is 0.14 and the step is refused.
        const float wanted = std::max(length, width);
        const auto blocked = sweep_character(raised, ahead * wanted);
        const float room = blocked ? blocked->distance - offset : wanted;
        if (room < width) return std::nullopt;
        // The floor a step's width ahead must be walkable.
        CharacterShape probe = raised;
        probe.center += ahead * width;
        // The probe reaches no lower than the offset below the starting height, so a gap or a drop
        // behind the obstacle finds no floor and refuses the step.
        const auto top = sweep_character(probe, -up * (rise + offset));
        if (!top || slope_of(top->normal) > request.max_slope_climb_angle) return std::nullopt;
        // Ahead by at least the width, so the capsule rests on the top and not on its edge.
        CharacterShape placed = raised;
        placed.center += ahead * std::min(wanted, room);
        const auto landing = sweep_character(placed, -up * (rise + offset));
        // With a rise of 0.31 and a landing at 0.12 the drop is 0.11, a net climb of 0.20. If
        // nothing is met, the capsule comes back down by the whole rise.
        const float drop = landing ? std::max(landing->distance - offset, 0.0f) : rise;
        if (rise - drop > rule.max_height + 2.0f * offset) return std::nullopt;
        return placed.center - up * drop - at.center;
    };

    for (int i = 0; i < max_slide_iterations && glm::length(remaining) > tiny_move; ++i) {
        const auto hit = sweep_character(at, remaining);
        if (!hit) {
            moved += remaining;
            at.center += remaining;
            remaining = glm::vec3(0.0f);
            break;
        }
        const float length = glm::length(remaining);
        const glm::vec3 direction = remaining / length;
        // The gap is measured square to the surface, so a slanted approach must stop earlier along
        // its path. With offset 0.01, a head-on hit backs off 0.01 and a cosine of 0.5 backs off
        // 0.02; the floor of 0.2 limits a grazing hit to 0.05.
        const float approach = std::max(-glm::dot(direction, hit->normal), 0.2f);
        // A surface already nearer than the gap gives a negative distance; the clamp makes that no
        // travel instead of a move backwards.
        const float travel = std::clamp(hit->distance - offset / approach, 0.0f, length);
        moved += direction * travel;
        at.center += direction * travel;
        remaining -= direction * travel;

        // Recorded before stepping or sliding is decided, so an obstacle that is then stepped onto
        // is still reported, and one collider can appear several times.
        CharacterCollision collision;
        collision.point = hit->point;
        collision.normal = hit->normal;
        collision.translation = moved;
        if (const auto collider = collider_of(hit->object, hit->part)) {
            collision.collider = *collider;
            if (const auto side = side_of(*collider))
                if (const auto* vehicle = std::get_if<ContactVehicle>(&*side)) collision.vehicle = vehicle->node_id;
        }
        result.collisions.push_back(collision);

        // A flat ceiling also exceeds the climb angle; the test on normal.y keeps it from being
        // taken for a wall to step onto.
        const bool wall = slope_of(hit->normal) > request.max_slope_climb_angle && std::abs(hit->normal.y) < 0.99f;
        // Dynamic bodies are left to the slide and the push. The grounded flag describes the state
        // before the move, so an airborne character does not step.
        if (request.autostep && request.grounded && !stepped && wall && !dynamic(hit->object)) {
            if (const auto step = try_step(remaining - up * remaining.y)) {
                moved += *step;
                at.center += *step;
                stepped = true;
                // The step has already covered the ground ahead and set the capsule down, so only
                // an upward remainder is kept.
                remaining = remaining.y > 0.0f ? up * remaining.y : glm::vec3(0.0f);
                continue;
            }
        }
        if (!request.slide) break;
        remaining = slide_along(remaining, hit->normal, request);
        moved += hit->normal * normal_nudge;
        at.center += hit->normal * normal_nudge;
    }

    // Down onto a floor within the snap distance, but never off a ledge.
    if (request.snap_to_ground && request.grounded && request.translation.y <= 0.0f && *request.snap_to_ground > 0.0f) {
        // The capsule rests one offset above the floor, so the reach is extended by it. With a
        // snap of 0.3 and an offset of 0.01, a floor at 0.15 gives a drop of 0.14.
        const float reach = *request.snap_to_ground + offset;
        if (const auto floor = sweep_character(at, -up * reach);
            floor && slope_of(floor->normal) <= request.max_slope_climb_angle) {
            const float drop = std::max(floor->distance - offset, 0.0f);
            moved -= up * drop;
            at.center -= up * drop;
        }
    }

    // Pushes come last, so waking or shoving a body cannot alter the sweeps of this move. The
    // speed is that of the wanted translation, so a character stopped by a crate still pushes it;
    // zero seconds would divide by zero.
    if (request.push_mass && request.seconds > 0.0f) {
        const glm::vec3 velocity = request.translation / request.seconds;
        for (const CharacterCollision& hit : result.collisions) push_body(hit, velocity, *request.push_mass);
    }
    result.translation = moved;
    return result;
}

bool BulletPhysicsWorld::cast_character_shape(const CharacterShape& shape, float reach,
                                              float max_slope_climb_angle) const {
    if (!valid(shape)) return false;
    // The minimum reach stays above the length that the sweep treats as no motion, so a reach of
    // zero still tests for a floor directly underneath.
    const auto floor = sweep_character(shape, -up * std::max(reach, 1e-4f));
    // Only the first surface met is judged. The extra 0.001 radians keeps a slope right at the
    // limit from flickering between ground and no ground through rounding.
    return floor && slope_of(floor->normal) <= max_slope_climb_angle + 1e-3f;
}

bool BulletPhysicsWorld::character_overlaps(const CharacterShape& shape) const {
    if (!valid(shape)) return false;
    btCapsuleShape capsule(shape.radius, 2.0f * shape.half_height);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(upright(shape.center));
    CharacterContacts any;
    any.world = this;
    any.probe = &probe;
    any.own = shape.own_nodes;
    world_->contactTest(&probe, any);
    // Any penetration counts, however shallow; a capsule that merely touches a surface does not
    // overlap it.
    return any.found;
}

std::optional<CharacterGroundHit> BulletPhysicsWorld::character_ground_ray(const glm::vec3& from, float length,
                                                                           const std::set<std::uint32_t>* own_nodes) const {
    if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
    struct Nearest : btCollisionWorld::ClosestRayResultCallback {
        const BulletPhysicsWorld* world = nullptr;
        const std::set<std::uint32_t>* own = nullptr;
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return solid(object) && !world->own_collider(object, own);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
            // A ray from behind a one-sided mesh passes through it.
            if (const auto* shape = result.m_localShapeInfo) {
                const btCollisionObject& object = *result.m_collisionObject;
                const int body_part = on_body_mesh(object, *shape) ? body_part_on_ray(object, m_rayFromWorld,
                                                                                       m_rayToWorld, result.m_hitFraction)
                                                                   : -1;
                // The direction back toward the ray's start serves as the side the character is
                // on. Returning the unchanged closest fraction lets the ray go on to what lies
                // beyond the mesh.
                if (world->behind_one_sided(&object, body_part, shape->m_shapePart, shape->m_triangleIndex,
                                            gl(m_rayFromWorld - m_rayToWorld)))
                    return m_closestHitFraction;
            }
            return ClosestRayResultCallback::addSingleResult(result, normal_in_world);
        }
    };
    const btVector3 start = bt(from);
    const btVector3 end = bt(from - up * length);
    Nearest nearest(start, end);
    nearest.world = this;
    nearest.own = own_nodes;
    world_->rayTest(start, end, nearest);
    if (!nearest.hasHit()) return std::nullopt;
    // The part at the closest fraction picks the collider within a compound body, so the answer
    // names the piece stood on, not just the body.
    const auto collider = collider_of(nearest.m_collisionObject,
                                      body_part_on_ray(*nearest.m_collisionObject, start, end,
                                                       nearest.m_closestHitFraction));
    // Only the nearest hit is considered: if it has no collider handle, the answer is none even
    // when another collider lies below it.
    if (!collider) return std::nullopt;
    return CharacterGroundHit{*collider, nearest.m_closestHitFraction * length};
}

std::optional<glm::vec3> BulletPhysicsWorld::collider_position(ColliderHandle handle) const {
    const auto* slot = collider_slots_.get(handle);
    if (!slot) return std::nullopt;
    // A collider with its own library object answers that object's origin. One that is part of a
    // body answers the body's origin, which the library keeps at the centre of mass, so all parts
    // of one body share a position.
    if ((*slot)->object) return gl((*slot)->object->getWorldTransform().getOrigin());
    if (!(*slot)->body) return std::nullopt;
    const btRigidBody* body = rigid_body(*(*slot)->body);
    if (!body) return std::nullopt;
    return gl(body->getWorldTransform().getOrigin());
}

void BulletPhysicsWorld::find_character_contacts(std::uint32_t node_id, const CharacterShape& shape,
                                                 const glm::vec3& velocity) {
    // The identity rotation matches the upright capsule used by the sweeps, so contacts are looked
    // for in the same volume that was moved.
    query_character_contacts(node_id, BodyPose{glm::quat(1.0f, 0.0f, 0.0f, 0.0f), shape.center}, shape.half_height,
                             shape.radius, velocity);
}

}  // namespace tavik
