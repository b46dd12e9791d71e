/*
 * Spreads the frame's drive, brake and steering over the wheels as one command each, then scales
 * the grip in those commands. wheel_commands works out the whole-vehicle values first and hands
 * out the shares in a loop at the end; tracked vehicles take their own branch there. DriftGrip is
 * the one state kept between frames. apply_wheel_grip multiplies into existing commands, so it
 * belongs after wheel_commands and once per set, or the factors would compound.
 */
#include "state/scene/scene_controller/vehicle/vehicle_handling.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "state/scene/scene_controller/vehicle/drivetrain.hpp"

namespace tavik {
namespace {

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

float against_motion(float speed) { return speed > 0.0f ? -1.0f : (speed < 0.0f ? 1.0f : 0.0f); }

}  // namespace

std::vector<WheelInput> wheel_commands(const VehicleControllerRecord& record, const HandlingInput& input,
                                       DriftGrip& drift) {
    const std::vector<VehicleWheel>& wheels = record.wheels;
    std::vector<WheelInput> commands(wheels.size());
    // Leaving early keeps count, a divisor below, from being zero. The drift state stays as it
    // was.
    if (wheels.empty()) {
        return commands;
    }
    const float count = static_cast<float>(wheels.size());
    const auto driven = static_cast<float>(std::count_if(wheels.begin(), wheels.end(),
                                                        [](const VehicleWheel& w) { return w.driven; }));
    const auto handbraked = static_cast<float>(std::count_if(wheels.begin(), wheels.end(),
                                                            [](const VehicleWheel& w) { return w.handbrake; }));
    const float v = finite_or(input.forward_speed, 0.0f);
    const float seconds = std::max(finite_or(input.seconds, 0.0f), 0.0f);

    // Resistances along the chassis, against the direction of travel.
    const VehicleBrakeSettings& brakes = record.brakes;
    // Signed along the chassis, negative when rolling forward. At 0.25 m/s half the resistance
    // applies, so the force does not jump from one sign to the other around standstill.
    const float rolling =
        against_motion(v) * std::max(finite_or(brakes.rolling_resistance, 0.0f), 0.0f) * std::min(std::abs(v) / 0.5f, 1.0f);
    const float drag = against_motion(v) * std::max(finite_or(brakes.air_drag, 0.0f), 0.0f) * v * v;
    // With 200 N rolling and 200 N drag going forward on four wheels, each wheel gets -100 N.
    const float resistance_per_wheel = (rolling + drag) / count;

    // Drift grip.
    const VehicleDriftSettings& d = record.drift;
    // Absolute values on both axes make the angle the same in reverse; straight backward travel
    // reads as 0, not 180 degrees.
    const float slide = std::atan2(std::abs(finite_or(input.lateral_speed, 0.0f)), std::abs(v));
    // The 0.5 m/s floor is needed because near standstill a tiny sideways speed already gives a
    // large angle.
    const bool sliding = slide > std::numbers::pi_v<float> / 30.0f && std::abs(input.lateral_speed) > 0.5f;
    if (input.handbrake) {
        // Reset in each frame the handbrake is held, so recovery starts from zero at the release.
        drift.recovered = 0.0f;
    } else {
        float rate = std::max(finite_or(d.grip_recovery, 0.0f), 0.0f);
        if (input.throttle > 0.0f && sliding) {
            // With grip_recovery 0.5 and throttle_hold 0.2, full recovery takes 10 seconds on
            // throttle instead of 2.
            rate *= std::clamp(finite_or(d.throttle_hold, 1.0f), 0.0f, 1.0f);
        }
        drift.recovered = std::min(finite_or(drift.recovered, 1.0f) + rate * seconds, 1.0f);
    }
    const float recovered = std::clamp(drift.recovered, 0.0f, 1.0f);
    const float handbrake_grip = finite_or(d.handbrake_grip, 1.0f);
    const float handbrake_side_grip = finite_or(d.handbrake_side_grip, 1.0f);

    const float lock = std::abs(finite_or(input.lock, 0.0f));
    // Counter-steer is added before the outer clamp and so cannot turn the wheels past the lock:
    // 0.8 of a 0.5 rad lock plus 0.2 rad makes 0.6, cut to 0.5.
    const float angle =
        std::clamp(std::clamp(finite_or(input.steer, 0.0f), -1.0f, 1.0f) * lock + finite_or(input.counter_steer, 0.0f),
                   -lock, lock);
    const float drive_force = finite_or(input.drive_force, 0.0f);
    const float brake = std::clamp(finite_or(input.brake, 0.0f), 0.0f, 1.0f) *
                        std::max(finite_or(brakes.brake_force, 0.0f), 0.0f) / count;
    // The check on handbraked avoids dividing by zero when no wheel has a handbrake.
    const float handbrake_force =
        input.handbrake && handbraked > 0.0f ? std::max(finite_or(brakes.handbrake_force, 0.0f), 0.0f) / handbraked : 0.0f;

    // Skid steering of tracked vehicles.
    const bool tracked = record.drive == VehicleDrive::Tracked;
    float track_push = 0.0f;
    float track_side_grip = 1.0f;
    glm::vec3 left(0.0f);
    // Without a frame the sides cannot be told apart, so track_push stays 0 and the tracks only
    // drive straight.
    if (tracked && record.frame) {
        const float steer = std::clamp(finite_or(input.steer, 0.0f), -1.0f, 1.0f);
        const EngineSettings& e = record.engine;
        float radius = 0.0f;
        for (const VehicleWheel& wheel : wheels) {
            radius += wheel.radius;
        }
        // Uses the mean wheel radius, at least 0.05. Torque 1000, final drive 4, first gear 3,
        // efficiency 0.9 and radius 0.45 give 24000 N.
        const float first_gear_force =
            e.max_torque * e.final_drive * gear_ratio(e, 1) * e.efficiency / std::max(radius / count, 0.05f);
        // Continuing with those 24000 N, turn_force 0.5 and full steer on 12 wheels push each
        // wheel by 1000 N. The outer finite_or catches engine values that are not finite.
        track_push = finite_or(steer * std::max(finite_or(record.tracks.turn_force, 0.0f), 0.0f) * first_gear_force /
                                   count,
                               0.0f);
        const float turn_grip = std::clamp(finite_or(record.tracks.turn_side_grip, 1.0f), 0.0f, 1.0f);
        // With turn_side_grip 0.4, half steer leaves 0.7 of the side grip.
        track_side_grip = 1.0f + (turn_grip - 1.0f) * std::abs(steer);
        left = glm::cross(record.frame->up, record.frame->forward);
    }

    // A wheel either drives or brakes: a braking wheel drops its drive, and
    // the resistances slow whatever the wheel does.
    auto drive_or_brake = [&](WheelInput& command, float drive, float braking) {
        if (braking > 0.0f) {
            // The brake is a magnitude without direction, so the signed resistance goes in as its
            // absolute value; in the drive case below it keeps its sign and reduces the push.
            command.brake = braking + std::abs(resistance_per_wheel);
        } else if (drive != 0.0f) {
            command.engine_force = drive + resistance_per_wheel;
        } else {
            command.brake = std::abs(resistance_per_wheel);
        }
    };
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& wheel = wheels[i];
        WheelInput& command = commands[i];
        const float braking = brake + (wheel.handbrake ? handbrake_force : 0.0f);
        if (tracked) {
            const bool left_side = glm::dot(wheel.center, left) > 0.0f;
            // The turn push reaches undriven wheels too, which lets the tracks turn the vehicle
            // with no drive force. Positive steer pushes the left side back and the right side
            // forward. A braking wheel loses this push along with its drive.
            const float drive =
                (wheel.driven ? drive_force / std::max(driven, 1.0f) : 0.0f) + (left_side ? -track_push : track_push);
            drive_or_brake(command, drive, braking);
            command.side_grip = track_side_grip;
            // Skips the steering angle and the drift grip, which apply to wheeled vehicles only.
            continue;
        }
        // The division is reached only for a driven wheel, so driven is at least 1 here.
        drive_or_brake(command, wheel.driven ? drive_force / driven : 0.0f, braking);
        command.steering = finite_or(wheel.steer, 0.0f) * angle;
        if (wheel.handbrake) {
            // Blends from handbrake grip to full grip: with handbrake_grip 0.4 and recovered 0.5
            // the wheel has 0.7.
            command.grip = handbrake_grip + (1.0f - handbrake_grip) * recovered;
            command.side_grip = handbrake_side_grip + (1.0f - handbrake_side_grip) * recovered;
        }
    }
    return commands;
}

float surface_grip(const WheelState& wheel) {
    constexpr float normal_friction = 0.7f;
    if (!wheel.in_contact || !wheel.ground_friction || !std::isfinite(*wheel.ground_friction)) {
        return 1.0f;
    }
    // Friction 0.35 halves the grip and 1.4 doubles it; there is no upper cap.
    return std::max(*wheel.ground_friction, 0.0f) / normal_friction;
}

void apply_wheel_grip(std::vector<WheelInput>& commands, const VehicleControllerRecord& record,
                      std::span<const WheelState> wheels, const WheelGripFactors& factors) {
    const float slide_side_grip = std::clamp(finite_or(record.drift.handbrake_side_grip, 1.0f), 0.0f, 1.0f);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        WheelInput& command = commands[i];
        const float grip = i < factors.grip.size() ? finite_or(factors.grip[i], 1.0f) : 1.0f;
        command.grip *= std::max(grip, 0.0f);
        const float slide = i < factors.slide.size() ? std::clamp(finite_or(factors.slide[i], 0.0f), 0.0f, 1.0f) : 0.0f;
        // With handbrake_side_grip 0.6, a slide share of 0.5 multiplies the side grip by 0.8.
        command.side_grip *= 1.0f + (slide_side_grip - 1.0f) * slide;
        // The states may be fewer than the commands; wheels without one keep their grip.
        if (record.tires.surface_grip && i < wheels.size()) {
            command.grip *= surface_grip(wheels[i]);
        }
    }
}

}  // namespace tavik
