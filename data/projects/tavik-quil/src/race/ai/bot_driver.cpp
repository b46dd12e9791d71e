/*
 * Makes a bot's fixed factors from random draws, moves its wander across the track, and turns a
 * wanted speed into pedals. The factors are set once, while the wander and the timers in the same
 * BotDriver change from frame to frame. The stuck watch takes pedals and steering already worked
 * out and overwrites them while the car backs up, so it has to run after both are known.
 */
#include "race/ai/bot_driver.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "race/ai/lookahead.hpp"
#include "race/random.hpp"

namespace tavik_quil {

namespace {

struct SkillRange {
    float lowest, highest;
};

SkillRange skill_range(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy:
            return {0.8f, 0.88f};
        case Difficulty::Medium:
            return {0.88f, 0.95f};
        case Difficulty::Hard:
            return {0.95f, 1.0f};
        case Difficulty::Extreme:
            break;
    }
    // Extreme leaves the switch to end here, as would a value outside the enum.
    return {1.0f, 1.08f};
}

constexpr float wander_rate = 0.08f;  // per second
constexpr float wander_reach = 0.18f;
constexpr float pace_reach = 0.04f;
constexpr float lane_reach = 0.16f;  // the whole span of lanes, centred on the line
constexpr float pedal_dead_band = 0.5f;  // m/s

}  // namespace

// The timer starts at zero, so the first step already draws values, which then last 1.5 to 5
// seconds. dt must not be negative, or the clamp's bounds would cross.
void BotDriver::wander_step(float dt) {
    wander_timer -= dt;
    if (wander_timer <= 0.0f) {
        wander_timer = random::next_unit(rng) * 3.5f + 1.5f;
        wander_target = (2.0f * random::next_unit(rng) - 1.0f) * wander_reach;
        pace = (2.0f * random::next_unit(rng) - 1.0f) * pace_reach;
    }
    // Crossing from -0.18 to 0.18 takes 4.5 seconds at this rate, so a new target can come before
    // the old one is reached.
    const float step = dt * wander_rate;
    wander += std::clamp(wander_target - wander, -step, step);
}

// The wander's timer is left alone, so the wander carries on across a reset.
void BotDriver::clear_timers() {
    stuck_timer = 0.0f;
    reverse_timer = 0.0f;
    reverse_count = 0;
    trouble_timer = 0.0f;
}

namespace bot {

BotDriver driver_factors(std::uint32_t& session_rng, Difficulty difficulty) {
    std::array<float, 4> draws{};
    for (float& draw : draws) draw = random::next_unit(session_rng);
    return driver_from_draws(draws, difficulty);
}

// A first draw of 0.5 gives 2147483648, and the set low bit makes it 2147483649; that bit keeps
// the state from being zero. The product is taken in double because a float cannot hold
// 4294967295.
BotDriver driver_from_draws(const std::array<float, 4>& draws, Difficulty difficulty) {
    const auto [u1, u2, u3, u4] = draws;
    BotDriver driver;
    // Saturating, as a draw of 1 or more would overflow.
    driver.rng = static_cast<std::uint32_t>(std::clamp(static_cast<double>(u1) * 4294967296.0, 0.0, 4294967295.0)) | 1u;
    driver.lane_offset = (u2 - 0.5f) * lane_reach;
    const SkillRange range = skill_range(difficulty);
    // On Medium a draw of 0.5 gives 0.88 + 0.07 * 0.5 = 0.915.
    driver.skill = range.lowest + (range.highest - range.lowest) * u3;
    driver.branch_seed = static_cast<std::uint64_t>(std::max(u4 * 1000.0f, 0.0f));
    return driver;
}

CarReset reset_point(const TrackData& track, const AiLocation& location, std::uint64_t branch_seed,
                     std::string reason) {
    const std::size_t n = location.to;
    const std::vector<std::size_t>& next = track.ai_nodes[n].next;
    // The divisor is at least 1, so a node without successors does not divide by zero; k is then
    // 0, fails the size test below, and the car faces along the segment it was on.
    const std::uint64_t k = branch_seed % std::max<std::uint64_t>(next.size(), 1);
    const glm::vec3 direction = k < next.size() && next[k] != n ? track.ai_direction(n, next[k])
                                                                : track.ai_direction(location.from, n);
    return {std::move(reason), track::racing_point(track, n, 0.0f), direction};
}

std::optional<CarReset> skip_ahead(BotDriver& driver, const TrackData& track, std::uint64_t count) {
    if (!driver.location) return std::nullopt;
    AiLocation ahead = *driver.location;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::vector<std::size_t>& next = track.ai_nodes[ahead.to].next;
        // At a dead end the walk stops early and the car is put at the last node reached.
        if (next.empty()) break;
        ahead.from = ahead.to;
        ahead.to = next[(static_cast<std::uint64_t>(ahead.to) + driver.branch_seed) % next.size()];
    }
    driver.clear_timers();
    return reset_point(track, ahead, driver.branch_seed, "no progress");
}

Pedals pedals_for(float wanted, float speed) {
    const float error = wanted - speed;
    if (error > pedal_dead_band) return {1.0f, 0.0f};
    // Braking grows with the excess: 2 m/s too fast gives 0.5, 4 m/s or more gives 1, and 0.6 m/s
    // is raised from 0.15 to 0.2.
    if (error < -pedal_dead_band) return {0.0f, std::min(std::max(0.2f, -0.25f * error), 1.0f)};
    return {};
}

StuckStep reverse_when_stuck(BotDriver& driver, float speed, float dt, Pedals& pedals, float& steering) {
    if (driver.reverse_timer > 0.0f) {
        driver.reverse_timer -= dt;
        // Backing up with the wheels turned over swings the nose the way the driver wanted to go.
        steering = -steering;
        pedals = {0.0f, 1.0f};
        return StuckStep::Reversing;
    }
    // The throttle test keeps a car that is meant to stand or brake from counting as stuck.
    if (std::abs(speed) < stuck_speed && pedals.throttle > 0.0f) {
        driver.stuck_timer += dt;
        if (driver.stuck_timer <= stuck_seconds) return StuckStep::Watching;
        driver.stuck_timer = 0.0f;
        driver.reverse_timer = reverse_seconds;
        return StuckStep::StartedReversing;
    }
    // Between stuck_speed and this speed the stuck time is kept, so creeping along a wall does not
    // start the wait afresh.
    if (speed > drive_off_speed) {
        driver.stuck_timer = 0.0f;
        return StuckStep::DroveOff;
    }
    return StuckStep::Watching;
}

}  // namespace bot

}  // namespace tavik_quil
