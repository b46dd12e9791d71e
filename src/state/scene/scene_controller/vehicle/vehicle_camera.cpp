#include "state/scene/scene_controller/vehicle/vehicle_camera.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

namespace tavik::vehicle_camera {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// The shortest signed turn from a to b.
float angle_between(float a, float b) { return std::remainder(b - a, 2.0f * pi); }

}  // namespace

CameraPose update(VehicleOrbit& orbit) {
    orbit.changed = true;
    const float a = finite_or(orbit.heading, 0.0f);
    const float b = finite_or(orbit.pitch, 0.0f);
    const glm::vec3 toward{std::sin(a) * std::cos(b), std::sin(b), std::cos(a) * std::cos(b)};
    const glm::vec3 view = -glm::normalize(toward);
    const float distance = finite_or(orbit.distance, 0.0f);
    const glm::vec3 side{std::cos(a), 0.0f, -std::sin(a)};
    CameraPose pose;
    pose.eye = orbit.target - view * distance +
               side * finite_or(orbit.side_offset, 0.0f) * std::clamp(0.5f * distance, 0.0f, 1.0f);
    pose.direction = view;
    return pose;
}

void set_distance_limits(VehicleOrbit& orbit, float factor, float minimum, std::uint64_t now_ms) {
    float low = orbit.min_distance;
    if (!std::isnan(minimum) && minimum >= orbit.min_distance) {
        low = minimum;
    }
    orbit.min_distance = std::max(low, 0.0f);
    orbit.max_distance = std::max(orbit.max_distance, orbit.min_distance);
    const float base = orbit.pending_distance.value_or(orbit.distance);
    const float scaled = finite_or(factor * base, orbit.min_distance);
    orbit.distance = std::clamp(std::max(orbit.min_distance, scaled), orbit.min_distance, orbit.max_distance);
    orbit.pending_distance.reset();
    orbit.changed = true;
    orbit.last_user_change_ms = now_ms;
}

void chase(VehicleOrbit& orbit, const VehicleCameraSettings& camera, const VehicleControls& controls,
           const ChaseInput& input) {
    const float seconds = std::max(finite_or(input.seconds, 0.0f), 0.0f);
    const float look_x = finite_or(input.look_x, 0.0f);
    const float look_y = finite_or(input.look_y, 0.0f);
    const float look = finite_or(controls.look_speed, 0.0f) * pi / 180.0f * seconds;
    if (look_x != 0.0f || look_y != 0.0f) {
        orbit.heading += look_x * look;
        orbit.pitch = std::clamp(orbit.pitch + look_y * look, -1.4f, 1.4f);
        orbit.since_user_orbit = 0.0f;
    } else {
        orbit.since_user_orbit += seconds;
    }
    const float zoom = finite_or(input.zoom, 0.0f);
    if (zoom != 0.0f) {
        // Zooming in shortens the distance.
        const float factor = std::exp(-finite_or(controls.zoom_speed, 0.0f) * zoom * seconds);
        set_distance_limits(orbit, factor, std::numeric_limits<float>::quiet_NaN(), input.now_ms);
    }
    if (camera.follow && input.moving_forward && orbit.since_user_orbit >= camera.follow_delay) {
        // Behind the vehicle: its heading plus half a turn, blended toward where it actually goes.
        const float slide = std::clamp(finite_or(camera.slide_follow, 0.0f), 0.0f, 1.0f);
        const float aim = input.vehicle_heading + slide * angle_between(input.vehicle_heading, input.travel_heading);
        const float behind = aim + pi;
        const float rate = 1.0f - std::exp(-std::max(finite_or(camera.follow_speed, 0.0f), 0.0f) * seconds);
        orbit.heading += angle_between(orbit.heading, behind) * rate;
    }
    orbit.heading = std::remainder(finite_or(orbit.heading, 0.0f), 2.0f * pi);
}

}  // namespace tavik::vehicle_camera
