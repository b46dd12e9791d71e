/*
 * Measures the chassis's roll, moves a wanted roll toward the lean the current turn calls for, and
 * rewrites only the roll part of the angular velocity to close the gap. `BalanceState` carries the
 * wanted roll from one frame to the next, so each vehicle needs its own. Broken settings fall back
 * to neutral values.
 */
#include "state/scene/scene_controller/vehicle/vehicle_balance.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace tavik {
namespace {

constexpr float degrees = std::numbers::pi_v<float> / 180.0f;
constexpr float min_damping = 0.1f;

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::optional<float> chassis_roll(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 world_up{0.0f, 1.0f, 0.0f};
    // World up seen across the nose: the upright the roll is measured from.
    const glm::vec3 upright = world_up - forward * glm::dot(forward, world_up);
    // The negated comparison also rejects a NaN length, before `normalize` could divide by nearly
    // zero.
    if (!finite(forward) || !finite(up) || !(glm::length(upright) > 1e-3f)) {
        return std::nullopt;
    }
    const glm::vec3 level = glm::normalize(upright);
    return std::atan2(glm::dot(glm::cross(level, up), forward), glm::dot(level, up));
}

glm::vec3 balanced_angular_velocity(const VehicleBalanceSettings& settings, BalanceState& state,
                                    const BalanceInput& input) {
    const glm::vec3 omega = input.angular_velocity;
    const glm::vec3 world_up{0.0f, 1.0f, 0.0f};
    const glm::vec3 forward = input.rotation * input.frame.forward;
    const std::optional<float> measured = chassis_roll(forward, input.rotation * input.frame.up);
    if (!measured || !finite(omega)) {
        return omega;
    }
    const float roll = *measured;

    // Turning left (positive yaw about world up) leans left, a negative roll about the nose.
    const float g = std::max(finite_or(input.gravity, 9.81f), 0.01f);
    const float yaw_rate = glm::dot(omega, world_up);
    const float max_lean = std::clamp(finite_or(settings.max_lean, 0.0f), 0.0f, 89.0f) * degrees;
    const float lean = finite_or(settings.lean_factor, 0.0f) * std::atan(finite_or(input.forward_speed, 0.0f) * yaw_rate / g);
    // At 10 m/s, 0.5 rad/s and a factor of 1 the lean is atan(5 / 9.81) = 0.47 rad, so the target
    // is -0.47; a `max_lean` of 20 degrees holds it at -0.35.
    const float target = std::clamp(-finite_or(lean, 0.0f), -max_lean, max_lean);
    const float seconds = std::max(finite_or(input.seconds, 0.0f), 0.0f);
    const float step = std::max(finite_or(settings.roll_rate, 0.0f), 0.0f) * degrees * seconds;
    const float wanted = finite_or(state.wanted_roll, 0.0f);
    // `step` is never negative, which keeps the clamp's bounds in order; with zero seconds the
    // wanted roll stays put.
    state.wanted_roll = std::clamp(target, wanted - step, wanted + step);

    // The overdamped spring-damper's motion, set afresh each frame: gravity
    // and the springs' tilt cannot build up a roll between frames.
    const float rate = std::max(finite_or(settings.stiffness, 0.0f), 0.0f) /
                       std::max(finite_or(settings.damping, 0.0f), min_damping);
    const float roll_speed = glm::dot(omega, forward);
    // Subtracting `roll_speed` cancels the present roll, so yaw and pitch pass through unchanged.
    // Stiffness 40 over damping 8 with 0.1 rad to go gives a roll speed of 0.5 rad/s.
    const glm::vec3 balanced = omega + forward * (rate * (state.wanted_roll - roll) - roll_speed);
    return finite(balanced) ? balanced : omega;
}

}  // namespace tavik
