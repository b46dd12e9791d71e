#pragma once
// Glue between the world's records and the rigid-body library, shared by the
// world's source files: conversions, pose tests and the owned slots behind
// the world's handles.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "helper/math.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {

namespace physics_glue {

constexpr int body_object = 1;
constexpr int collider_object = 2;

// Points this close count as touching; the library keeps points a little apart too.
constexpr float touching_distance = 0.005f;

inline bool has_touching_point(const btPersistentManifold& manifold) {
    for (int p = 0; p < manifold.getNumContacts(); ++p)
        if (manifold.getContactPoint(p).getDistance() <= touching_distance) return true;
    return false;
}

// Collision groups, set on every object the world adds. Kinematic movers meet
// moving bodies and the dynamic bodies made fixed while they rest or wait for
// their first hit, so those still see a mover coming; they never meet the
// fixed level or each other. The library's own groups would pair kinematic
// bodies with plain level objects and keep them from resting bodies.
struct CollisionGroup {
    int group;
    int mask;
};
constexpr int fixed_bit = btBroadphaseProxy::StaticFilter;
constexpr int kinematic_bit = btBroadphaseProxy::KinematicFilter;
constexpr int resting_bit = 1 << 6;
constexpr CollisionGroup moving_group{btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter};
constexpr CollisionGroup fixed_group{fixed_bit, btBroadphaseProxy::AllFilter ^ fixed_bit ^ kinematic_bit ^ resting_bit};
constexpr CollisionGroup kinematic_group{kinematic_bit, btBroadphaseProxy::AllFilter ^ fixed_bit ^ kinematic_bit};
constexpr CollisionGroup resting_group{resting_bit, btBroadphaseProxy::AllFilter ^ fixed_bit ^ resting_bit};

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

inline btTransform bt_pose(const BodyPose& pose) { return btTransform(bt(pose.rotation), bt(pose.translation)); }
inline BodyPose pose_of(const btTransform& t) { return {glm::normalize(gl(t.getRotation())), gl(t.getOrigin())}; }

inline glm::vec3 column_lengths(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

inline BodyPose pose_of(const glm::mat4& m) { return {math::rotation_from_matrix(m), glm::vec3(m[3])}; }

inline glm::mat4 matrix_of(const BodyPose& pose) {
    return glm::translate(glm::mat4(1.0f), pose.translation) * glm::mat4_cast(pose.rotation);
}

inline glm::vec3 finite_or(const glm::vec3& v, const glm::vec3& fallback) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : fallback;
}

inline float finite_or(float f, float fallback) { return std::isfinite(f) ? f : fallback; }

inline bool finite(const BodyPose& pose) {
    auto ok = [](float f) { return std::isfinite(f); };
    return ok(pose.rotation.w) && ok(pose.rotation.x) && ok(pose.rotation.y) && ok(pose.rotation.z) &&
           ok(pose.translation.x) && ok(pose.translation.y) && ok(pose.translation.z);
}

// Play moves nodes a little each frame and rounding moves them a little
// between reads: only a real change counts while the world runs.
inline bool owner_moved(const glm::mat4& now, const glm::mat4& last, bool forced) {
    bool any = false, large = false;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float a = now[c][r], b = last[c][r], d = std::abs(a - b);
            if (!(d <= 1e-5f)) any = true;
            if (!(d <= (std::max(std::abs(a), std::abs(b)) + 1.0f) * 0.001f)) large = true;
        }
    return forced ? any : large;
}

inline BodyPose blend(const BodyPose& from, const BodyPose& to, float alpha) {
    glm::quat b = to.rotation;
    float dot = glm::dot(from.rotation, b);
    if (dot < 0.0f) b = -b, dot = -dot;
    glm::quat rotation = dot > 0.9999999f ? glm::normalize(glm::lerp(from.rotation, b, alpha))
                                          : glm::slerp(from.rotation, b, alpha);
    return {rotation, from.translation * (1.0f - alpha) + to.translation * alpha};
}

// Shared by the body build and the step (bullet_bodies.cpp).
glm::mat4 world_of(const GeometryItem& item);
// The Transformation component the item's pose is written to; none without one.
ComponentItem transformation_of(const GeometryItem& item);
// The item's mesh under `scale` as the collider its node asks for; the
// failures are told once per node. `kind` takes the kind that was asked for.
std::optional<BuiltShape> part_shape(const GeometryItem& item, const glm::vec3& scale, bool static_body,
                                     bool smooth_edges, ColliderShape& kind);

}  // namespace physics_glue

struct BulletPhysicsWorld::BodySlot {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    btTransform centre_of_mass = btTransform::getIdentity();  // relative to the body origin
    float mass = 0.0f;
    btVector3 inertia{0, 0, 0};
    float still_time = 0.0f;      // below the sleep thresholds, by the world's own clock
    float linear_damping = 0.0f;  // applied by the world's step; the library's own stay 0
    float angular_damping = 0.0f;
    std::vector<ColliderHandle> children;                     // in the compound's child order

    btTransform origin() const { return body->getWorldTransform() * centre_of_mass.inverse(); }
    void place(const btTransform& origin_pose) {
        btTransform at = origin_pose * centre_of_mass;
        body->setWorldTransform(at);
        body->setInterpolationWorldTransform(at);
        motion->setWorldTransform(at);
    }
};

struct BulletPhysicsWorld::ColliderSlot {
    BuiltShape shape;
    // Held instead of `shape` when the shape is one every world uses (the ground plane's).
    std::shared_ptr<const BuiltShape> shared_shape;
    std::optional<RigidBodyHandle> body;
    std::unique_ptr<btCollisionObject> object;  // colliders without a body
    ContactBody side;
    bool reports = false;
    std::uint8_t category = DebugVolume::StaticBody;
    std::uint8_t flag = 0;  // a switch the game sets on wheel colliders
    std::optional<std::uint32_t> source_node;  // whose mesh it was built from
    bool one_sided = false;                    // its triangles collide from the front only
};

struct BulletPhysicsWorld::JointSlot {
    std::unique_ptr<btTypedConstraint> joint;
    RigidBodyHandle first;
    RigidBodyHandle second;
};

}  // namespace tavik
