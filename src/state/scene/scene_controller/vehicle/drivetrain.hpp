#pragma once
// The engine model of a vehicle: the torque curve of each engine type, and one
// step of engine speed, automatic gearbox, rev limiter, speed limits and
// engine braking that gives the torque at the driven wheels. The step runs for
// every vehicle every frame: it takes no locks and allocates nothing.

#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

struct EngineTorque {
    float torque = 0.0f;
    float rise = 1.0f;  // how far up the curve's rising part a combustion engine is, else 1
};

// The engine's torque at `rpm` (raised to at least 0 first).
EngineTorque torque_at(const EngineSettings& settings, float rpm);

// The ratio of a forward gear (1 = first): the list entry clamped to the last
// one, 1 for an empty list.
float gear_ratio(const EngineSettings& settings, int gear);

// How long a rev-limiter cut lasts, s.
inline constexpr float limiter_cut_seconds = 0.08f;

// The engine run-time state of a vehicle; never stored.
struct EngineState {
    float rpm = 0.0f;
    int gear = 1;             // 1, 2, ... forward; -1 reverse
    float drive = 0.0f;       // share of the throttle that drives this frame
    float shift_timer = 0.0f;
    float cut_timer = 0.0f;   // the rev limiter's
    bool shifting = false;
    float throttle_smooth = 0.0f;
    bool warned_not_finite = false;

    // Idle speed (0 for an electric motor), first gear, everything else 0.
    static EngineState at_rest(const EngineSettings& settings);

    // One frame: `forward_speed` in m/s (negative rolling backwards), `free`
    // when no driven wheel touches the ground. Answers the torque at the
    // driven wheels, N m (negative while the engine brakes); never NaN.
    float step(const EngineSettings& settings, float throttle, bool reverse, float forward_speed, float wheel_radius,
               bool free, float dt);
};

// The engine with the game's factors on its torque and on its top speed (a
// limit it has; none stays none). A factor that is not finite counts as 1, a
// negative one as 0.
EngineSettings scaled_engine(const EngineSettings& settings, float power, float top_speed);

struct DrivenWheels {
    float radius = 0.35f;  // mean radius of the driven wheels
    bool free = false;     // none of them touches the ground
};
// `on_ground` holds one flag per wheel (missing entries count as in the air).
DrivenWheels driven_wheels(std::span<const VehicleWheel> wheels, std::span<const bool> on_ground);

// Drive force along the chassis forward axis from the wheel torque, N.
float drive_force(float wheel_torque, int gear, float wheel_radius);

// Caps a forward drive force so that its moment about the rearmost wheel stays
// at most half the weight's: the drive never lifts the front wheels.
// Positions are in node space; `mass` and `gravity` as the build uses them.
float wheelie_limit(float force, const VehicleFrame& frame, std::span<const VehicleWheel> wheels,
                    const glm::vec3& center_of_mass, float mass, float gravity);

}  // namespace tavik
