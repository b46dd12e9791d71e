#pragma once
// The driver's demands of one frame, before the physics step: the steering
// lock by speed, counter-steer while drifting, throttle and brake turned into
// drive, brake and reverse, the wheel angle following the steer input, and
// the upside-down timer behind automatic recovery.

#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik::vehicle_driving {

// Gravity magnitude for the vehicle: the world's, or 9.81 when it is (near) zero.
float gravity_magnitude(float world_gravity_length);

// Full lock in radians: `max_angle` at standstill falling linearly to
// `max_angle` * `high_speed_factor` at `high_speed` (at least 1 km/h) and above.
float steering_lock(const VehicleSteeringSettings& steering, float speed_kmh);

// Steers into the slide by `share` of the drift angle beyond 6 degrees, radians.
float counter_steer(float forward_speed, float lateral_speed, float share);

struct Pedals {
    float drive = 0.0f;  // 0..1, in the direction of travel the gear asks for
    float brake = 0.0f;  // 0..1
};
// Throttle and brake with the reverse flag: braking at walking pace or below
// engages reverse, throttle while in reverse leaves it (or brakes when rolling
// backwards faster than walking pace).
Pedals pedals(float throttle, float brake, float forward_speed, bool& reverse);

// Moves the steer value (-1..1) toward the input: at `steering.speed` per
// second while held, back to the centre at `return_speed` when released. An
// analog input (a stick or code) is taken as it is.
float follow_steer(float current, float input, bool held, bool analog, const VehicleSteeringSettings& steering,
                   float seconds);

// Counts how long the chassis has been lying on its side or roof; answers
// whether it is time to put it back on its wheels.
struct UpsideDownTimer {
    float seconds = 0.0f;
    // `up_component`: the world-up component of the chassis up axis.
    bool update(float up_component, float frame_seconds, const VehicleRecoverSettings& recover);
};

}  // namespace tavik::vehicle_driving
