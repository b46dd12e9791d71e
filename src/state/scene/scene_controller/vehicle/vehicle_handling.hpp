#pragma once
// The per-wheel demands the ray-cast wheels take each frame, from the
// frame's drive force, pedals and steering. The handling forms the settings
// leave open live here, in one place:
//
// - Drive: the drive force is shared equally by the driven wheels.
// - Brakes: `brake_force` times the brake pedal, shared by every wheel;
//   `handbrake_force` shared by the handbrake wheels while it is pulled.
//   A wheel either drives or brakes: a braking wheel drops its drive share.
// - Rolling resistance: `rolling_resistance` newtons against the direction of
//   travel, faded in over the first 0.5 m/s so a standing vehicle does not
//   rock; shared by every wheel, taken off the drive of a driving wheel and
//   added to the brake of any other.
// - Air drag: `air_drag` * v² against the direction of travel, the same way.
// - Drift: pulling the handbrake drops the grip of the handbrake wheels to
//   `handbrake_grip` (along) and `handbrake_side_grip` (sideways); after the
//   release the grip comes back at `grip_recovery` per second, slowed to
//   `throttle_hold` of that while on throttle and still sliding.
// - Steering: each wheel turns by its `steer` share of the steer input times
//   the lock, plus the counter-steer, limited to the full lock.
// - Tracks (drive Tracked): the wheels do not turn; the steer input pushes
//   the sides against each other with `turn_force` times the first-gear
//   force (left side forward, right side back for a left turn), and the side
//   grip drops toward `turn_side_grip` with the steer input so the tracks
//   can slide round.
// - Wall slide (after the step, vehicle_body_contacts): while the body
//   touches a wall (a contact normal within 60 degrees of level) the roll and
//   pitch rates go by `wall_slide`, the yaw rate is drawn by that share toward
//   turning the nose along the wall (4 per second per radian off, at most
//   3 rad/s) and the velocity into the wall goes by the share.
// - Centre hits: in the frame a hit against another vehicle starts, the body
//   keeps the spin it had before the step and its velocity changes only along
//   the contact normal. Each vehicle applies it to its own body.
// - Surface grip (with `surface_grip` on): the grip of a wheel on the ground
//   scales with the ground's physics friction over the normal 0.7, as the
//   wheel found it in the last step.
// - The game's wheel factors (the controller's modifiers): the grip factor
//   scales the tyre's force limit as the surface grip does; the slide share
//   takes the side grip toward `handbrake_side_grip`, as if the handbrake held
//   that wheel.
// - Scrape: the body's slide speed along what it touches (walls, the ground,
//   other vehicles; not characters), full at 8 m/s.

#include <span>
#include <vector>

#include "state/scene/physics/vehicle_body.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

struct HandlingInput {
    float drive_force = 0.0f;  // N, from the engine step
    float brake = 0.0f;        // 0..1
    bool handbrake = false;
    float throttle = 0.0f;     // 0..1, for the drift's throttle hold
    float steer = 0.0f;        // -1..1, positive to the left
    float lock = 0.0f;         // radians of full lock at this speed
    float counter_steer = 0.0f;
    float forward_speed = 0.0f;  // m/s
    float lateral_speed = 0.0f;  // m/s
    float seconds = 0.0f;        // of this frame
};

// Grip lost to the handbrake and coming back after it.
struct DriftGrip {
    float recovered = 1.0f;  // 0 = the handbrake grip, 1 = full grip
};

// One demand per wheel, in wheel order; never NaN.
std::vector<WheelInput> wheel_commands(const VehicleControllerRecord& record, const HandlingInput& input,
                                       DriftGrip& drift);

// The factor on a wheel's grip from the ground under it: its friction over
// 0.7; 1 off the ground or where the friction is not known.
float surface_grip(const WheelState& wheel);

// Per wheel: the grip factor (missing: 1) and the slide share 0..1 (missing: 0).
struct WheelGripFactors {
    std::span<const float> grip;
    std::span<const float> slide;
};

// Puts the surface grip (when the tyres take it; `wheels` from the last step)
// and the game's wheel factors on the demands.
void apply_wheel_grip(std::vector<WheelInput>& commands, const VehicleControllerRecord& record,
                      std::span<const WheelState> wheels, const WheelGripFactors& factors);

}  // namespace tavik
