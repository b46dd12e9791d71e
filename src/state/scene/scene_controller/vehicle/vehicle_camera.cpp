/*
 * Keeps the chase camera's orbit and translates it to and from the scene camera's
 * TargetRotationController. take_from reads the controller into the orbit, chase or
 * set_distance_limits change it, and hand_to writes it back. take_from overwrites heading, pitch
 * and distance, so a change not yet handed over is lost when it runs. Angles are in radians, and
 * non-finite values are replaced before they reach the controller.
 */
#include "state/scene/scene_controller/vehicle/vehicle_camera.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "helper/math.hpp"
#include "state/scene/node.hpp"

namespace tavik::vehicle_camera {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// The shortest signed turn from a to b.
float angle_between(float a, float b) { return std::remainder(b - a, 2.0f * pi); }

}  // namespace

std::unique_ptr<TargetRotationController> new_controller(const VehicleControllerRecord& record, const NodeItem& node,
                                                         const std::optional<glm::quat>& rotation) {
    auto controller = std::make_unique<TargetRotationController>();
    float yaw = 0.0f;
    if (record.frame) {
        // A given rotation wins over the node's own; with neither, the identity leaves the nose
        // along the frame's forward.
        const glm::quat turn =
            rotation ? *rotation
                     : (node ? math::rotation_from_matrix(node.read()->world_transform()) : glm::quat(1, 0, 0, 0));
        const glm::vec3 nose = turn * record.frame->forward;
        // Half a turn puts the orbit opposite the nose: a nose along +z gives atan2(0, 1) = 0 and
        // so a yaw of pi. Without a frame the yaw stays 0.
        yaw = std::atan2(nose.x, nose.z) + 3.1415927f;
    }
    controller->data.alpha = finite_or(yaw, 0.0f);
    controller->data.beta = finite_or(record.camera.pitch * 0.017453292f, 0.0f);
    controller->data.radius = finite_or(record.camera.distance, 0.0f);
    controller->data.dirty = true;
    controller->follow_smoothing = 0.03f;
    controller->follow_smoothing_vertical = 0.08f;
    controller->collision_zoom_speed = 0.15f;
    controller->use_bbox_center = false;
    controller->collision_check = true;
    controller->min_radius = 0.0f;
    return controller;
}

void take_from(VehicleOrbit& orbit, const TargetRotationController& controller) {
    orbit.heading = controller.data.alpha;
    orbit.pitch = controller.data.beta;
    orbit.distance = controller.data.radius;
}

void hand_to(VehicleOrbit& orbit, const glm::vec3& node_origin, TargetRotationController& controller) {
    orbit.changed = true;
    controller.data.alpha = finite_or(orbit.heading, 0.0f);
    controller.data.beta = finite_or(orbit.pitch, 0.0f);
    controller.data.radius = finite_or(orbit.distance, 0.0f);
    // One non-finite component drops the whole offset, so the controller aims at the node's
    // origin.
    const glm::vec3 offset = orbit.target - node_origin;
    const bool finite = std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z);
    controller.data.offset = finite ? offset : glm::vec3(0.0f);
    controller.data.dirty = true;
}

void set_distance_limits(VehicleOrbit& orbit, float factor, float minimum, std::uint64_t now_ms) {
    float low = orbit.min_distance;
    // The minimum can only rise here; NaN fails the test and keeps the old one.
    if (!std::isnan(minimum) && minimum >= orbit.min_distance) {
        low = minimum;
    }
    orbit.min_distance = std::max(low, 0.0f);
    // std::clamp needs low <= high, so the maximum follows: limits 0 to 10 with a minimum of 12
    // become 12 to 12.
    orbit.max_distance = std::max(orbit.max_distance, orbit.min_distance);
    const float base = orbit.pending_distance.value_or(orbit.distance);
    // A distance of 7 with factor 0.5 gives 3.5, or 5 if the minimum is 5.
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
    // look_speed is in degrees per second: 90 over 0.1 s at full input turns 9 degrees, about
    // 0.157 radians.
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
        // The blend takes the short way across the wrap: from 3.0 to -3.0 is +0.283, not -6.
        const float aim = input.vehicle_heading + slide * angle_between(input.vehicle_heading, input.travel_heading);
        const float behind = aim + pi;
        // Exponential easing makes the swing independent of the frame rate: a speed of 2 closes
        // 18% of the gap in 0.1 s, in one step or two.
        const float rate = 1.0f - std::exp(-std::max(finite_or(camera.follow_speed, 0.0f), 0.0f) * seconds);
        orbit.heading += angle_between(orbit.heading, behind) * rate;
    }
    orbit.heading = std::remainder(finite_or(orbit.heading, 0.0f), 2.0f * pi);
}

}  // namespace tavik::vehicle_camera
