#pragma once
// Wheels of a vehicle as suspension rays under a chassis body: each sub-step
// a ray per wheel finds the ground, a spring-damper scaled by the chassis mass
// pushes the chassis up, and forward and side impulses at the contact (limited
// by the tire's grip times its load) drive, brake and hold it on line. The
// ground body takes the opposite impulses. Runs before the world's step, so
// the chassis and the ground both see the wheel forces in that step.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/physics/contacts.hpp"
#include "state/scene/physics/handle_table.hpp"
#include "state/scene/physics/vehicle_body.hpp"
#include "state/scene/physics/wheel_ray_ground.hpp"

class btCollisionObject;
class btCollisionWorld;
class btRigidBody;
class btTransform;

namespace tavik {

struct RaycastWheel {
    WheelSpec spec;
    WheelInput input;
    WheelState state;
};

// What the world knows of a hit collision object (and the compound part hit).
struct WheelGround {
    std::optional<ColliderHandle> collider;
    std::optional<ContactBody> side;
    // The surface slides along itself at this speed (a conveyor belt): the
    // tires grip it as moving ground, so the vehicle is carried.
    glm::vec3 surface_velocity{0.0f};
};
using GroundLookup = std::function<WheelGround(const btCollisionObject* object, int part)>;

class RaycastWheels {
public:
    explicit RaycastWheels(RigidBodyHandle chassis = {}) : chassis_(chassis) {}

    void add_wheel(const WheelSpec& spec);
    std::vector<RaycastWheel>& wheels() { return wheels_; }
    const std::vector<RaycastWheel>& wheels() const { return wheels_; }
    RigidBodyHandle chassis() const { return chassis_; }

    // One sub-step of `dt` seconds. `origin` is the chassis frame in the world
    // (the body's pose without its centre-of-mass offset), the frame the
    // wheel specs are given in.
    void update(float dt, btCollisionWorld& world, btRigidBody& chassis, const btTransform& origin,
                const GroundLookup& lookup);

private:
    RigidBodyHandle chassis_;
    std::vector<RaycastWheel> wheels_;
    // Kept from sub-step to sub-step for its storage only.
    WheelRayGround ground_;
};

}  // namespace tavik
