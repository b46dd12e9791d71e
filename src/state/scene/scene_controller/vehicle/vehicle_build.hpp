#pragma once
// What the physics vehicle is built from: the chassis box and its collision
// points, mass properties, wheel bumpers, the static sag and one tuned
// suspension ray per wheel, all worked out from the settings and the
// set-up's measurements in the vehicle's node space.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "helper/bounding_sphere.hpp"
#include "state/scene/physics/vehicle_body.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

// The chassis box in the frame's axes: side, up and forward extents.
struct ChassisBox {
    glm::vec3 center{0.0f};  // node space
    glm::vec3 size{0.05f};   // along side, up, forward
    float rounding = 0.0f;   // as applied
};

struct VehicleBodyPlan {
    VehicleFrame frame;
    ChassisBox box;
    // The collision shape in node space: the (rounded) box, a hull of it
    // with sloped ends, the hull of the chassis points or one hull per part.
    ChassisGeometry shape = ChassisCuboid{};
    float mass = 1.0f;
    glm::vec3 center_of_mass{0.0f};
    glm::vec3 inertia{0.001f};
    float friction = 0.0f;
    float restitution = 0.0f;
    float linear_damping = 0.0f;
    float angular_damping = 0.0f;
    std::vector<BumperBall> bumpers;
    float gravity = 9.81f;
    float sag = 0.0f;
    std::vector<WheelSpec> wheels;
};

// The frame the set-up would pick for a model not yet measured.
VehicleFrame default_vehicle_frame();

// `chassis_points` are the measured chassis vertices (node space); with none,
// `chassis_box` (or fixed default bounds) gives the extents. `chassis_parts`
// feed the compound shape. Every value is finite whatever the settings hold:
// degenerate ones are clamped, a frame whose forward and up are parallel falls
// back to the default frame, and a hull or compound that cannot be built falls
// back to the box (each logged).
VehicleBodyPlan plan_vehicle_body(const VehicleControllerRecord& record, std::span<const glm::vec3> chassis_points,
                                  const std::optional<BoundingBox>& chassis_box, float world_gravity_length,
                                  std::span<const std::vector<glm::vec3>> chassis_parts = {});

// What the physics world builds the chassis body from.
VehicleBuildRequest vehicle_build_request(const VehicleBodyPlan& plan);

// A seat's pose on the chassis: at `seat_position`, turned about up by
// `seat_rotation` degrees from the vehicle frame.
glm::quat seat_rotation(const VehicleFrame& frame, float degrees);

}  // namespace tavik
