/*
 * Turns throttle and road speed into a drive force in stages. driven_wheels gives the mean radius
 * and the airborne flag that EngineState::step takes, step gives a wheel torque, drive_force turns
 * that into a force, and wheelie_limit caps it. Speed, gear and timers live in EngineState and
 * carry over from call to call, so step must run once per frame for each vehicle. Inside step the
 * order matters: the gear sets the ratio, the ratio the engine speed, and that speed the limiter
 * and the torque.
 */
#include "state/scene/scene_controller/vehicle/drivetrain.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::vehicle::drivetrain";
// 60 / (2 * pi): turns per minute for one radian per second.
constexpr float rad_per_s_to_rpm = 9.549296f;

float sign_of(int gear) { return gear > 0 ? 1.0f : (gear < 0 ? -1.0f : 0.0f); }

// Exponential approach, independent of the frame rate: two steps of dt / 2 land where one of dt
// does. A dt of 0 leaves the value alone, and a large one never overshoots.
float approach(float value, float target, float rate, float dt) {
    return value + (1.0f - std::exp(-rate * dt)) * (target - value);
}

}  // namespace

// An engine that is not combustion holds max_torque up to peak_torque_rpm, then keeps constant
// power: 300 N m with a peak at 4000 gives 150 at 8000. A combustion engine climbs from 60% at
// idle to 100% at the peak and drops to 75% at max_rpm. With idle 800 and peak 4800, 2800 rpm is a
// rise of 0.5 and gives 90%.
EngineTorque torque_at(const EngineSettings& s, float rpm) {
    const float r = std::max(rpm, 0.0f);
    if (s.engine_type != EngineType::Combustion) {
        const float a = std::max(s.peak_torque_rpm, 1.0f);
        return {r <= a ? s.max_torque : a * s.max_torque / r, 1.0f};
    }
    // The peak sits strictly between idle and the limit; a limit too close to
    // idle would leave no room, so each part of the curve keeps at least 1 rpm.
    const float peak = std::max(s.idle_rpm + 1.0f, std::min(s.peak_torque_rpm, s.max_rpm - 1.0f));
    if (r < peak) {
        const float rise = std::clamp((r - s.idle_rpm) / (peak - s.idle_rpm), 0.0f, 1.0f);
        const float falling = 1.0f - rise;
        return {s.max_torque * (0.6f + 0.4f * (1.0f - falling * falling)), rise};
    }
    const float fall = std::clamp((r - peak) / std::max(s.max_rpm - peak, 1.0f), 0.0f, 1.0f);
    return {s.max_torque * (1.0f - 0.25f * fall * fall), 1.0f};
}

float gear_ratio(const EngineSettings& s, int gear) {
    if (s.gear_ratios.empty()) {
        return 1.0f;
    }
    // Gear 0 and reverse also read the first entry; the reverse ratio is a separate setting that
    // step picks itself.
    const std::size_t index = gear <= 1 ? 0 : static_cast<std::size_t>(gear - 1);
    return s.gear_ratios[std::min(index, s.gear_ratios.size() - 1)];
}

EngineState EngineState::at_rest(const EngineSettings& settings) {
    EngineState state;
    state.rpm = settings.engine_type == EngineType::Electric ? 0.0f : settings.idle_rpm;
    if (!std::isfinite(state.rpm)) {
        state.rpm = 0.0f;
    }
    return state;
}

float EngineState::step(const EngineSettings& s, float throttle, bool reverse, float forward_speed, float wheel_radius,
                        bool free, float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        dt = 0.0f;
    }
    if (!std::isfinite(forward_speed)) {
        forward_speed = 0.0f;
    }
    // 1. Direction.
    if (reverse && gear > 0) {
        gear = -1;
    } else if (!reverse && gear < 0) {
        gear = 1;
    }
    // 2. Timers.
    shift_timer = std::max(shift_timer - dt, 0.0f);
    cut_timer = std::max(cut_timer - dt, 0.0f);
    shifting = shift_timer > 0.0f;
    // 3. Wheel speed in the gear's direction.
    const float along = std::max(forward_speed * sign_of(gear), 0.0f);
    const float radius = std::isfinite(wheel_radius) ? std::max(wheel_radius, 0.05f) : 0.35f;
    const float wheel_rpm = along / radius * rad_per_s_to_rpm;

    // 4. Gear choice.
    if (!free && gear >= 1 && !shifting) {
        const int n = static_cast<int>(s.gear_ratios.size());
        int chosen = gear;
        if (s.engine_type == EngineType::Electric) {
            // An electric motor runs on the first ratio in every forward gear, so it never shifts
            // up here, only back down towards 1.
            const float e = s.final_drive * gear_ratio(s, 1) * wheel_rpm;
            if (gear > 1 && s.shift_down_rpm > e && e < 0.9f * s.shift_up_rpm) {
                chosen = gear - 1;
            }
        } else {
            const float e = s.final_drive * gear_ratio(s, gear) * wheel_rpm;
            if (e > s.shift_up_rpm && gear < std::max(n, 1)) {
                // The lower gear is taken only if it would stay under 90% of the upshift speed;
                // without that margin the box could shift down and straight up again.
                chosen = gear + 1;
            } else if (gear > 1 && e < s.shift_down_rpm &&
                       s.final_drive * gear_ratio(s, gear - 1) * wheel_rpm < 0.9f * s.shift_up_rpm) {
                chosen = gear - 1;
            }
        }
        if (chosen != gear) {
            gear = chosen;
            shift_timer = s.shift_time;
            shifting = s.shift_time > 0.0f;
        } else {
            shifting = false;
        }
    }
    // 5. Ratio.
    float ratio = 0.0f;
    if (gear < 0) {
        ratio = s.reverse_ratio;
    } else if (s.engine_type == EngineType::Electric) {
        ratio = gear_ratio(s, 1);
    } else {
        ratio = gear_ratio(s, gear);
    }
    // 6.-9. Target engine speed.
    const float coupled = wheel_rpm * ratio * s.final_drive;
    const float floor = s.engine_type == EngineType::Combustion ? s.idle_rpm : 0.0f;
    // Below idle the engine turns faster than the wheels ask for, like a slipping clutch.
    const float base = std::max(coupled, floor);
    const float x = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    float target = base;
    if (s.engine_type == EngineType::Combustion && (gear == 1 || gear < 0)) {
        // Lets the engine rev up when pulling away. With idle 800, peak 4800 and limit 7000,
        // launch is min(3500, 1800) = 1800, the target at standstill on full throttle. The 0.6
        // share lets the coupled speed catch up, here at 4500 rpm.
        const float launch = std::min(0.5f * s.max_rpm, s.idle_rpm + 0.25f * (s.peak_torque_rpm - s.idle_rpm));
        target = std::max(base, 0.6f * coupled + s.idle_rpm + (launch - s.idle_rpm) * x);
    }
    if (shifting) {
        target = base + 300.0f * x;
    }
    if (free) {
        const float limit = s.engine_type == EngineType::Combustion ? s.max_rpm : 0.85f * s.max_rpm;
        // With no driven wheel on the ground the throttle alone pulls the engine towards its
        // limit.
        target = std::max(target, coupled + std::max(limit - coupled, 0.0f) * x);
    }
    // 10. First-order lag, never above 1.02 times the limit.
    if (!std::isfinite(rpm)) {
        rpm = floor;
    }
    rpm = approach(rpm, target, target > rpm ? 10.0f : 5.0f, dt);
    rpm = std::clamp(rpm, 0.0f, std::max(1.02f * s.max_rpm, 0.0f));
    // 11. Rev limiter.
    if (cut_timer == 0.0f && rpm >= s.max_rpm) {
        cut_timer = limiter_cut_seconds;
    }
    // 12. Drive cut.
    const float kmh = 3.6f * along;
    bool cut = cut_timer > 0.0f || shifting;
    if (s.top_speed > 0.0f && kmh > s.top_speed && gear > 0) {
        cut = true;
    }
    // Unlike top_speed, a reverse limit of 0 is a real limit and cuts the drive as soon as the
    // vehicle rolls backwards.
    if (gear < 0 && kmh > s.max_reverse_speed) {
        cut = true;
    }
    drive = cut ? 0.0f : x;
    // 13. Smoothed throttle.
    throttle_smooth = approach(throttle_smooth, x, 8.0f, dt);
    // 14.-15. Torque at the wheels.
    const float overall = s.final_drive * ratio * s.efficiency;
    float torque = 0.0f;
    if (drive > 0.0f) {
        torque = overall * drive * torque_at(s, rpm).torque;
    } else if (along > 1.0f && x == 0.0f && !shifting) {
        const float braking = std::clamp((rpm - floor) / std::max(s.max_rpm - floor, 1.0f), 0.0f, 1.0f);
        torque = -overall * s.engine_braking * s.max_torque * braking;
    }
    if (!std::isfinite(torque) || !std::isfinite(rpm) || !std::isfinite(throttle_smooth)) {
        if (!warned_not_finite) {
            warned_not_finite = true;
            log_warning(log_target, "vehicle: the engine settings give no finite torque; the engine does not drive");
        }
        // The stored state is made finite too, otherwise the lag would carry a NaN into every
        // later frame.
        rpm = std::isfinite(rpm) ? rpm : 0.0f;
        throttle_smooth = std::isfinite(throttle_smooth) ? throttle_smooth : 0.0f;
        drive = 0.0f;
        torque = 0.0f;
    }
    return torque;
}

EngineSettings scaled_engine(const EngineSettings& settings, float power, float top_speed) {
    auto factor = [](float f) { return std::isfinite(f) ? std::max(f, 0.0f) : 1.0f; };
    EngineSettings scaled = settings;
    scaled.max_torque *= factor(power);
    // A limit of 0 means none: a factor of 0 keeps the slowest limit there is, not none.
    if (scaled.top_speed > 0.0f) {
        scaled.top_speed = std::max(scaled.top_speed * factor(top_speed), 0.01f);
    }
    return scaled;
}

DrivenWheels driven_wheels(std::span<const VehicleWheel> wheels, std::span<const bool> on_ground) {
    float sum = 0.0f;
    int count = 0;
    bool any_on_ground = false;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i].driven) {
            continue;
        }
        sum += wheels[i].radius;
        ++count;
        any_on_ground = any_on_ground || (i < on_ground.size() && on_ground[i]);
    }
    // Without driven wheels the defaults stand: radius 0.35 and not free.
    if (count == 0) {
        return {};
    }
    return {sum / static_cast<float>(count), !any_on_ground};
}

float drive_force(float wheel_torque, int gear, float wheel_radius) {
    // A zero, negative or broken radius from the settings would divide by zero.
    const float radius = std::isfinite(wheel_radius) ? std::max(wheel_radius, 0.05f) : 0.35f;
    const float force = wheel_torque / radius;
    // The wheel torque is positive when driving in either direction, so the sign is turned here
    // for reverse.
    return gear < 0 ? -force : force;
}

float wheelie_limit(float force, const VehicleFrame& frame, std::span<const VehicleWheel> wheels,
                    const glm::vec3& center_of_mass, float mass, float gravity) {
    // Reverse, braking and NaN forces pass through uncapped.
    if (!(force > 0.0f) || wheels.empty()) {
        return force;
    }
    float rearmost = std::numeric_limits<float>::infinity();
    float bottoms = 0.0f;
    for (const VehicleWheel& wheel : wheels) {
        rearmost = std::min(rearmost, glm::dot(frame.forward, wheel.center));
        // The mean height of the wheel bottoms stands in for the ground.
        bottoms += glm::dot(frame.up, wheel.center) - wheel.radius;
    }
    const float lever = glm::dot(frame.forward, center_of_mass) - rearmost;
    const float height = glm::dot(frame.up, center_of_mass) - bottoms / static_cast<float>(wheels.size());
    if (lever > 0.0f && height > 0.0f) {
        // Balances force * height against half of weight * lever. For 1000 kg, gravity 10, lever
        // 1.2 and height 0.5 the cap is 12000 N. Gravity must be a positive magnitude.
        const float limit = 0.5f * gravity * mass * lever / height;
        if (!std::isnan(limit)) {
            force = std::min(force, limit);
        }
    }
    return force;
}

}  // namespace tavik
