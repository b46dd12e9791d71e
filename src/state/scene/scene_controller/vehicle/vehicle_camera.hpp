#pragma once
// The vehicle camera: an orbit around the vehicle (target point, distance
// between limits, heading and pitch) that the chase mode swings in behind the
// vehicle. The scene camera's own orbit controller poses the camera from it,
// so the player's mouse and the camera's collision zoom keep working.

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

struct VehicleOrbit {
    glm::vec3 target{0.0f};
    float distance = 7.0f;
    float min_distance = 0.0f;
    float max_distance = 1000.0f;
    float heading = 0.0f;  // radians
    float pitch = 0.0f;    // radians above the horizon
    std::optional<float> pending_distance;
    bool changed = false;
    std::uint64_t last_user_change_ms = 0;
    float since_user_orbit = 1e9f;  // seconds since the player last turned the camera
};

namespace vehicle_camera {

// A fresh orbit camera behind the vehicle's nose, turned by `rotation` (the
// node's world rotation when none is given), at the settings' pitch and
// distance, trailing the vehicle softly and kept out of walls.
std::unique_ptr<TargetRotationController> new_controller(const VehicleControllerRecord& record, const NodeItem& node,
                                                         const std::optional<glm::quat>& rotation);

// The orbit takes the angles and distance the camera's controller holds now
// (the player may have turned it with the mouse).
void take_from(VehicleOrbit& orbit, const TargetRotationController& controller);
// The controller takes the orbit's angles, distance and target (as an offset
// from the vehicle node's origin `node_origin`) and poses the camera anew;
// marks the orbit changed.
void hand_to(VehicleOrbit& orbit, const glm::vec3& node_origin, TargetRotationController& controller);

// Sets the minimum (kept when NaN or below the orbit's own) and scales the
// distance (the pending one when set) by `factor` within the limits.
void set_distance_limits(VehicleOrbit& orbit, float factor, float minimum, std::uint64_t now_ms);

struct ChaseInput {
    float look_x = 0.0f;
    float look_y = 0.0f;
    float zoom = 0.0f;
    float vehicle_heading = 0.0f;  // radians, of the nose
    float travel_heading = 0.0f;   // radians, of the velocity
    bool moving_forward = false;
    float seconds = 0.0f;
    std::uint64_t now_ms = 0;  // the time stamp of a zoom
};
// One frame of the chase camera: look input orbits, zoom scales the distance
// within its limits (zooming in comes closer), and after `follow_delay` the
// heading swings back behind the vehicle.
void chase(VehicleOrbit& orbit, const VehicleCameraSettings& camera, const VehicleControls& controls,
           const ChaseInput& input);

}  // namespace vehicle_camera
}  // namespace tavik
