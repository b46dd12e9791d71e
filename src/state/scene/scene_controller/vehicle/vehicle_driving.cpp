/*
 * Turns one frame's driver input into steering, drive and brake demands. The reverse flag, the
 * current steer value and the timer's seconds are the only state, held by the caller and carried
 * from frame to frame. Pedal and steering values that are not finite are replaced by neutral ones
 * before use, so they do not spread into the result.
 */
#include "state/scene/scene_controller/vehicle/vehicle_driving.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavik::vehicle_driving {
namespace {

constexpr float walking_pace = 0.5f;  // m/s
constexpr float degrees = std::numbers::pi_v<float> / 180.0f;

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

float gravity_magnitude(float world_gravity_length) {
    return world_gravity_length > 0.01f ? world_gravity_length : 9.81f;
}

float steering_lock(const VehicleSteeringSettings& steering, float speed_kmh) {
    // The floor of 1 keeps the division below defined. With max_angle 40, high_speed_factor 0.5
    // and high_speed 100, a speed of 50 gives share 0.5 and a lock of 30 degrees.
    const float high_speed = std::max(finite_or(steering.high_speed, 1.0f), 1.0f);
    const float share = std::min(std::abs(finite_or(speed_kmh, 0.0f)) / high_speed, 1.0f);
    const float lock =
        finite_or(steering.max_angle, 0.0f) * degrees * (1.0f + (finite_or(steering.high_speed_factor, 1.0f) - 1.0f) * share);
    return lock;
}

float counter_steer(float forward_speed, float lateral_speed, float share) {
    if (!std::isfinite(forward_speed) || !std::isfinite(lateral_speed) || !std::isfinite(share)) {
        return 0.0f;
    }
    const float drift = std::atan2(lateral_speed, forward_speed);
    // A drift of 16 degrees with share 0.5 steers 5 degrees; within the first 6 nothing happens.
    const float beyond = std::max(std::abs(drift) - std::numbers::pi_v<float> / 30.0f, 0.0f);
    return (drift > 0.0f ? 1.0f : (drift < 0.0f ? -1.0f : 0.0f)) * beyond * share;
}

Pedals pedals(float throttle, float brake, float forward_speed, bool& reverse) {
    const float t = std::clamp(finite_or(throttle, 0.0f), 0.0f, 1.0f);
    const float b = std::clamp(finite_or(brake, 0.0f), 0.0f, 1.0f);
    const float v = finite_or(forward_speed, 0.0f);
    Pedals out;
    if (!reverse) {
        // While rolling forward faster than walking pace the brake pedal only brakes, and throttle
        // is ignored. At 0.3 m/s the same pedal flips the flag and becomes drive in this very
        // call.
        if (b > 0.0f && v > walking_pace) {
            out.brake = b;
        } else if (b > 0.0f) {
            reverse = true;
            out.drive = b;
        } else {
            out.drive = t;
        }
        return out;
    }
    if (t > 0.0f && v < -walking_pace) {
        out.brake = t;
    } else if (t > 0.0f) {
        reverse = false;
        out.drive = t;
    } else {
        out.drive = b;
    }
    return out;
}

float follow_steer(float current, float input, bool held, bool analog, const VehicleSteeringSettings& steering,
                   float seconds) {
    const float target = std::clamp(finite_or(input, 0.0f), -1.0f, 1.0f);
    current = std::clamp(finite_or(current, 0.0f), -1.0f, 1.0f);
    if (analog) {
        return target;
    }
    const float rate = std::max(finite_or(held ? steering.speed : steering.return_speed, 0.0f), 0.0f);
    const float step = rate * std::max(finite_or(seconds, 0.0f), 0.0f);
    const float goal = held ? target : 0.0f;
    if (current < goal) {
        // Stopping at the goal prevents overshoot: 0.9 plus a step of 0.3 toward 1 gives 1, not
        // 1.2.
        return std::min(current + step, goal);
    }
    return std::max(current - step, goal);
}

bool UpsideDownTimer::update(float up_component, float frame_seconds, const VehicleRecoverSettings& recover) {
    // 0.3 is a tilt of about 73 degrees. Time adds up even with auto_recover off, and the answer
    // stays true each frame until the chassis is upright again.
    if (up_component < 0.3f) {
        seconds += std::max(finite_or(frame_seconds, 0.0f), 0.0f);
    } else {
        seconds = 0.0f;
    }
    return recover.auto_recover && seconds > recover.delay;
}

}  // namespace tavik::vehicle_driving
