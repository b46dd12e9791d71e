/*
 * Drives one frame of a race: finds the car on the node graph, checks for trouble, then steers
 * along the points ahead at a speed their curves allow. The location found in one frame is handed
 * to the search in the next. Trouble and repeated reversals end the frame early with a reset,
 * before the wander moves. Otherwise the stuck watch has the last word on the controls, and its
 * result keeps the count of reversals.
 */
#include "race/ai/race_bot.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "race/ai/lookahead.hpp"
#include "race/ai/pursuit.hpp"

namespace tavik_quil::bot {

namespace {

constexpr float off_track_margin = 3.0f;  // metres beyond half the width
constexpr float sample_spacing = 2.0f;    // metres between the curvature samples
constexpr int curvature_span = 3;         // samples on each side of a corner sample
constexpr float least_curvature = 0.0001f;
constexpr float side_grip = 18.0f;  // m/s^2
constexpr float braking = 16.0f;    // m/s^2, twice of it in the formula below
constexpr float top_speed_margin = 1.1f;
// The samples reach far past any look-ahead a real track asks for; a damaged
// track whose next node lies kilometres on gets no more.
constexpr std::size_t most_samples = 1024;

float horizontal_length(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The driver must have a location. The first reason that holds is the one reported; the negated
// test also counts an up axis that is not a number as upside down.
const char* trouble(const BotDriver& driver, const TrackData& track, const CarPose& pose) {
    const AiLocation& at = *driver.location;
    if (!(pose.up.y >= upright)) return "upside down";
    if (at.track_offset > track.ai_nodes[at.from].width() * 0.5f + off_track_margin) return "off the track";
    if (!track.inside_any_zone(pose.position)) return "out of every zone";
    return nullptr;
}

BotCommand reset(BotDriver& driver, const TrackData& track, const char* reason) {
    // Without this the reversal count would stay above its limit and ask for a reset again in the
    // next frame.
    driver.clear_timers();
    return reset_point(track, *driver.location, driver.branch_seed, reason);
}

}  // namespace

float speed_limit(const BotDriver& driver, const CarPose& pose, std::span<const PathPoint> points) {
    float limit = pose.top_speed * driver.pace_factor() * top_speed_margin;
    if (points.size() < 2) return limit;
    // The car's own position is dropped, so its way onto the line does not count as a bend; the
    // lengths are still measured from the car.
    const std::span<const PathPoint> ahead = points.subspan(1);
    const float first = ahead.front().s;
    // Points from 3 m to 20 m give a span of 8.5 and so 9 samples, at 3 m to 19 m.
    const float span = (ahead.back().s - first) / sample_spacing;
    // A span that is no number (a track of infinite coordinates) samples the first point only.
    const std::size_t count =
        span >= 0.0f ? static_cast<std::size_t>(std::min(std::floor(span), static_cast<float>(most_samples - 1))) + 1 : 1;
    std::vector<PathPoint> samples;
    samples.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const float s = first + sample_spacing * static_cast<float>(k);
        samples.push_back({track::point_at_length(ahead, s), s});
    }
    // A corner needs three samples on both sides, so fewer than seven samples leave the base limit
    // as it is.
    for (std::size_t i = curvature_span; i + curvature_span < samples.size(); ++i) {
        glm::vec3 a = samples[i].point - samples[i - curvature_span].point;
        glm::vec3 b = samples[i + curvature_span].point - samples[i].point;
        a.y = b.y = 0.0f;
        const float la = horizontal_length(a), lb = horizontal_length(b);
        if (la < 0.01f || lb < 0.01f) continue;
        // Rounding can push the cosine just past 1, where acos gives no number.
        const float angle = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
        const float curvature = angle / ((la + lb) * 0.5f);
        // The squared speed for the corner plus what braking can shed on the way there. Two 6 m
        // chords meeting at 0.3 rad have a curvature of 0.05; 10 m ahead at a pace of 1 that
        // allows sqrt(320 + 360), about 26 m/s. Nearly straight stretches set no limit.
        if (curvature >= least_curvature)
            limit = std::min(limit, std::sqrt(std::max(samples[i].s, 0.0f) * 2.0f * braking +
                                              side_grip * driver.pace_factor() / curvature));
    }
    return limit;
}

BotCommand drive(BotDriver& driver, const TrackData& track, const CarPose& pose, float dt) {
    driver.location = track.locate(pose.position, driver.location);
    if (!driver.location) return tavik::VehicleDriveInput{};

    if (const char* reason = trouble(driver, track, pose)) {
        // The time runs on when one kind of trouble turns into another; one frame without trouble
        // clears it.
        driver.trouble_timer += dt;
        if (driver.trouble_timer > trouble_seconds) return reset(driver, track, reason);
    } else {
        driver.trouble_timer = 0.0f;
    }
    if (driver.reverse_count > 2) return reset(driver, track, "stuck after 3 reverses");

    driver.wander_step(dt);
    // The first term is the braking distance, v * v / (2 * 16), with 6 m to spare: 56 m at 40 m/s.
    // Up to 16 m/s the floor of 14 m holds.
    const float reach = std::max(pose.speed * pose.speed * 0.03125f + 6.0f, 14.0f);
    const std::vector<PathPoint> points = track::lookahead_points(
        track, *driver.location, pose, reach, driver.lane_offset + driver.wander, driver.branch_seed);
    float steering = pursuit_steer(pose, points);
    Pedals pedals = pedals_for(speed_limit(driver, pose, points) * pose.speed_factor, pose.speed);

    switch (reverse_when_stuck(driver, pose.speed, dt, pedals, steering)) {
        // Counted once as a reversal starts, not in the frames it lasts. Driving off clears the
        // count, so only reversals without real progress between them add up.
        case StuckStep::StartedReversing: driver.reverse_count += 1; break;
        case StuckStep::DroveOff: driver.reverse_count = 0; break;
        default: break;
    }
    return tavik::VehicleDriveInput{pedals.throttle, pedals.brake, steering, false, false};
}

}  // namespace tavik_quil::bot
