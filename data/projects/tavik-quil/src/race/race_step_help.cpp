// The help rules: the bots' catch-up against the JuniorRc players, the blend
// of the steering help and the JuniorRc players' automatic put-back.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "race/race_step_rules.hpp"

namespace tavik_quil::race {

namespace {

constexpr float help_blend_rate = 5.0f;  // per second
constexpr float idle_seconds = 1.0f;
constexpr float stuck_reach = 1.5f;  // metres
constexpr float stuck_seconds = 3.0f;
constexpr float upright_share = 0.3f;

}  // namespace

float catch_up_of_lead(float lead) {
    if (std::isnan(lead)) return 1.0f;
    constexpr std::array<std::pair<float, float>, 6> curve{
        {{-20.0f, 1.0f}, {0.0f, 0.93f}, {25.0f, 0.9f}, {60.0f, 0.7f}, {120.0f, 0.45f}, {200.0f, 0.25f}}};
    if (lead <= curve.front().first) return curve.front().second;
    if (lead >= curve.back().first) return curve.back().second;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (lead > curve[i].first) continue;
        const auto [x0, y0] = curve[i - 1];
        const auto [x1, y1] = curve[i];
        return y0 + (y1 - y0) * (lead - x0) / (x1 - x0);
    }
    return curve.back().second;
}

float catch_up_factor(const std::vector<Racer>& racers, const Racer& bot, float lap_length) {
    std::optional<float> reference;
    for (const Racer& racer : racers) {
        if (!racer.is_player() || racer.mode != PhysicsMode::JuniorRc || racer.finish_time) continue;
        const float p = progress(racer, lap_length);
        if (std::isnan(p)) continue;
        reference = reference ? std::max(*reference, p) : p;
    }
    if (!reference) return 1.0f;
    return catch_up_of_lead(progress(bot, lap_length) - *reference);
}

float approach_strength(float strength, float target, float dt) {
    const float step = help_blend_rate * dt;
    return strength + std::clamp(target - strength, -step, step);
}

void clear_put_back_watch(Racer& racer) {
    racer.stuck_anchor.reset();
    racer.stuck_time = 0.0f;
    racer.idle_time = 0.0f;
    racer.reset_timer = 0.0f;
}

std::optional<Trouble> car_trouble(Racer& racer, const TrackData& track, const CarState& car, float dt) {
    bool stuck = false;
    racer.idle_time = car.driver_active ? 0.0f : racer.idle_time + dt;
    if (racer.idle_time > idle_seconds) {
        // A driver who lets go is waiting, not stuck.
        racer.stuck_anchor.reset();
        racer.stuck_time = 0.0f;
        racer.idle_time = 0.0f;
    } else {
        if (!racer.stuck_anchor) racer.stuck_anchor = car.position;
        if (glm::distance(car.position, *racer.stuck_anchor) > stuck_reach) {
            racer.stuck_anchor = car.position;
            racer.stuck_time = 0.0f;
        } else {
            racer.stuck_time += dt;
            stuck = racer.stuck_time > stuck_seconds;
        }
    }
    const float axis = glm::length(car.up_axis);
    if (car.up_axis.y < upright_share * axis) return Trouble{"upside down", 1.5f};
    if (racer.wrong_way) return Trouble{"the wrong way", 3.0f};
    if (racer.location && racer.location->from < track.ai_nodes.size() &&
        racer.location->to < track.ai_nodes.size()) {
        const float segment = glm::distance(track.ai_nodes[racer.location->from].midpoint(),
                                            track.ai_nodes[racer.location->to].midpoint());
        if (racer.location->distance > 0.5f * segment + 3.0f) return Trouble{"off the track", 2.0f};
    }
    if (stuck) return Trouble{"stuck", 0.0f};
    return std::nullopt;
}

std::optional<std::string> put_back_due(Racer& racer, const TrackData& track, const CarState& car, float dt) {
    const std::optional<Trouble> trouble = car_trouble(racer, track, car, dt);
    if (!trouble) {
        racer.reset_timer = 0.0f;
        return std::nullopt;
    }
    racer.reset_timer += dt;
    if (racer.reset_timer <= trouble->limit) return std::nullopt;
    racer.reset_timer = 0.0f;
    racer.stuck_anchor.reset();
    racer.stuck_time = 0.0f;
    racer.idle_time = 0.0f;
    return trouble->reason;
}

}  // namespace tavik_quil::race
