/*
 * Drives a car about without a track, in arcs of random length that turn left and right by turns.
 * The arc's timer runs first, even without a pose, so the random draws do not depend on whether
 * the car is there. After that come the roof check, which can end the frame, and the slow check,
 * which can start a reversal.
 */
#include "race/ai/roam_bot.hpp"

#include <cmath>

#include "race/ai/bot_driver.hpp"
#include "race/random.hpp"

namespace tavik_quil::bot {

namespace {

void draw_arc(RoamState& state, std::uint32_t& rng) {
    float side = 0.0f;
    if (state.steering == 0.0f) {
        side = random::next_unit(rng) < 0.5f ? 1.0f : -1.0f;
    } else {
        side = state.steering > 0.0f ? -1.0f : 1.0f;  // the next arc turns the other way
    }
    // The size lies between 0.45 and 1, so the steering is zero just before the first arc, and
    // that one picks its side at random.
    state.steering = side * (0.45f + 0.55f * random::next_unit(rng));
    state.throttle = 0.45f + 0.35000002f * random::next_unit(rng);
    state.timer = 4.0f + 5.0f * random::next_unit(rng);
}

}  // namespace

std::optional<BotCommand> roam(RoamState& state, std::uint32_t& rng, const std::optional<CarPose>& pose,
                               const std::optional<CarReset>& home, float dt) {
    state.timer -= dt;
    if (state.timer <= 0.0f) draw_arc(state, rng);
    if (!pose) return std::nullopt;

    if (pose->up.y < upright) {
        state.roof_time += dt;
        if (state.roof_time > roam_roof_seconds) {
            // Cleared even without a home to go to, so the wait then starts over.
            state.roof_time = 0.0f;
            if (!home) return std::nullopt;
            CarReset reset = *home;
            reset.reason = "on its roof";
            return reset;
        }
    } else {
        state.roof_time = 0.0f;
    }

    // Time spent reversing does not count as slow, or a car still blocked would build up its next
    // reversal during this one.
    if (std::abs(pose->speed) < roam_slow_speed && state.reverse_time <= 0.0f) {
        state.slow_time += dt;
        if (state.slow_time > roam_slow_seconds) {
            state.slow_time = 0.0f;
            state.reverse_time = roam_reverse_seconds;
        }
    } else {
        state.slow_time = 0.0f;
    }

    tavik::VehicleDriveInput input;
    // A reversal begun above takes effect in this same frame.
    if (state.reverse_time > 0.0f) {
        state.reverse_time -= dt;
        input.throttle = 0.0f;
        input.brake = 1.0f;
        input.steer = -state.steering;
    } else {
        input.throttle = state.throttle;
        input.brake = 0.0f;
        input.steer = state.steering;
    }
    return input;
}

}  // namespace tavik_quil::bot
