#pragma once
// What a vehicle controller hands the physics world to build a vehicle (a
// chassis body carried by suspension rays) and what it reads back from the
// world's fixed step: per-wheel running values, chassis motion, couplings.
// Nothing here names the rigid-body library.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "helper/shared.hpp"
#include "state/scene/physics/contacts.hpp"

namespace tavik {

struct Node;

// A box in chassis space; `rounding` rounds its edges without growing it.
struct ChassisCuboid {
    glm::vec3 centre{0.0f};
    glm::vec3 half_extents{0.5f};
    float rounding = 0.0f;
};
// The convex hull of the points (chassis space), grown by `rounding`.
struct ChassisHull {
    std::vector<glm::vec3> points;
    float rounding = 0.0f;
};
// One convex hull per part.
struct ChassisCompound {
    std::vector<std::vector<glm::vec3>> parts;
};
using ChassisGeometry = std::variant<ChassisCuboid, ChassisHull, ChassisCompound>;

struct BumperBall {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// The chassis axes in its own space.
struct ChassisFrame {
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{1.0f, 0.0f, 0.0f};
    bool operator==(const ChassisFrame&) const = default;
};

struct VehicleBuildRequest {
    std::vector<BumperBall> spheres;  // balls on the chassis that add no mass
    ChassisGeometry chassis_shape = ChassisCuboid{};
    float mass = 1.0f;
    glm::vec3 centre_of_mass{0.0f};
    glm::vec3 inertia{1.0f};  // principal moments
    float friction = 0.5f;
    float restitution = 0.0f;
    float linear_damping = 0.0f;
    float angular_damping = 0.0f;
    ChassisFrame frame;
};

// The suspension and tire tuning of one wheel.
struct WheelTuning {
    float suspension_stiffness = 0.0f;    // per kilogram of chassis mass
    float suspension_compression = 0.0f;  // damping while the spring shortens, per kilogram
    float suspension_relaxation = 0.0f;   // damping while it lengthens, per kilogram
    float max_suspension_travel = 0.0f;   // metres either side of the rest length
    float side_friction_stiffness = 0.0f;
    float friction_slip = 0.0f;           // grip: the tire force limit per newton of load
    float max_suspension_force = 0.0f;
};

struct WheelSpec {
    glm::vec3 connection{0.0f};  // chassis space, where the ray starts
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 axle{1.0f, 0.0f, 0.0f};
    float rest_length = 0.0f;
    float radius = 0.0f;
    WheelTuning tuning;
};

// What the controller demands of one wheel; the fixed step applies it.
struct WheelInput {
    float engine_force = 0.0f;  // newtons along the wheel's forward direction
    float brake = 0.0f;         // the largest braking force, newtons
    float steering = 0.0f;      // radians about the suspension axis
    float grip = 1.0f;          // share of the tire's force limit (grip times load)
    float side_grip = 1.0f;     // share of its side friction stiffness
    // The springs carry this many chassis masses: more under the load a
    // trailer puts on the hitch, less when a tow vehicle takes some off.
    float load_scale = 1.0f;
};

// One wheel after the latest sub-step.
struct WheelState {
    bool in_contact = false;
    glm::vec3 contact_point{0.0f};  // world space
    glm::vec3 contact_normal{0.0f, 1.0f, 0.0f};
    std::optional<ColliderHandle> ground_collider;
    std::optional<ContactBody> ground;  // the side that carries the wheel
    std::optional<float> ground_friction;  // the physics friction of what carries it
    float suspension_length = 0.0f;     // from the connection point to the wheel centre
    float suspension_force = 0.0f;      // newtons
    float skid = 1.0f;                  // 1 while the tire grips, toward 0 as it slides
    float rotation = 0.0f;              // spin angle, radians
    float delta_rotation = 0.0f;        // spin of the latest sub-step
    glm::vec3 forward_impulse{0.0f};    // world space, of the latest sub-step
    glm::vec3 side_impulse{0.0f};
};

// A node carried along with the chassis at a pose in chassis space.
struct Rider {
    WeakShared<Node> node;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A trailer coupling: the hitch point in the vehicle's chassis space, then
// yaw, pitch and roll limits, the tear-off roll (radians; 0 = never) and the
// tear-off load (newtons; 0 = never).
struct CouplingParameters {
    glm::vec3 hitch_point{0.0f};
    float yaw_limit = 0.0f;
    float pitch_limit = 0.0f;
    float roll_limit = 0.0f;
    float break_angle = 0.0f;
    float break_load = 0.0f;
    bool operator==(const CouplingParameters&) const = default;
};

enum class CouplingState : std::uint8_t { Waiting, Coupled, Broken };

struct CouplingStatus {
    std::uint32_t vehicle_id = 0;
    CouplingParameters parameters;
    CouplingState state = CouplingState::Waiting;
    float load = 0.0f;                     // filtered joint load, newtons
    std::array<float, 3> angles{};         // yaw, pitch and roll of the trailer against the vehicle
    float brake = 0.0f;                    // written by the tow vehicle, read by the trailer
};

struct VehicleBodyState {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 translation{0.0f};
    glm::vec3 linear_velocity{0.0f};
    glm::vec3 angular_velocity{0.0f};
    float mass = 0.0f;
    bool awake = false;
};

}  // namespace tavik
