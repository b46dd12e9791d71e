#pragma once
// Two-wheelers kept upright and leaned into curves. The form the settings
// leave open: the wanted lean is `lean_factor` times the angle at which
// gravity balances the turn, atan(v * yaw rate / g), within `max_lean`; it
// follows that target by at most `roll_rate` degrees per second. The roll
// about the chassis's forward axis moves toward it as an overdamped spring
// of `stiffness` (1/s²) and damper of `damping` (1/s) would: each frame the
// chassis's roll speed becomes stiffness / damping times the roll still to go.

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

struct BalanceState {
    float wanted_roll = 0.0f;  // radians about the chassis forward axis
};

struct BalanceInput {
    VehicleFrame frame;                          // orthonormal
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // of the chassis in the world
    glm::vec3 angular_velocity{0.0f};
    float forward_speed = 0.0f;  // m/s
    float gravity = 9.81f;
    float seconds = 0.0f;
};

// The chassis's roll about its nose from upright (world up seen across the
// nose), radians, positive leaning to the right; none while the nose points
// straight up or down or an axis is broken.
std::optional<float> chassis_roll(const glm::vec3& forward, const glm::vec3& up);

// The chassis's angular velocity after this frame's balancing; the input's
// own when the nose points straight up or down, or a value is broken.
glm::vec3 balanced_angular_velocity(const VehicleBalanceSettings& settings, BalanceState& state,
                                    const BalanceInput& input);

}  // namespace tavik
