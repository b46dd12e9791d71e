#pragma once
// The vehicle camera: an orbit around the vehicle (target point, distance
// between limits, heading and pitch, a side offset) that the chase mode swings
// in behind the vehicle, and the eye and view direction it gives the scene
// camera.

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

struct VehicleOrbit {
    glm::vec3 target{0.0f};
    float distance = 7.0f;
    float min_distance = 0.0f;
    float max_distance = 1000.0f;
    float heading = 0.0f;  // radians
    float pitch = 0.0f;    // radians above the horizon
    float side_offset = 0.0f;
    std::optional<float> pending_distance;
    bool changed = false;
    std::uint64_t last_user_change_ms = 0;
    float since_user_orbit = 1e9f;  // seconds since the player last turned the camera
};

struct CameraPose {
    glm::vec3 eye{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

namespace vehicle_camera {

// The eye behind the target along heading and pitch, the side offset fading
// in over the first 2 m of distance; marks the orbit changed.
CameraPose update(VehicleOrbit& orbit);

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
