// The laps: the car's zone round the lap, its place on the path, the lap
// fraction and heading, the line crossings and the counted laps.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "race/race_step.hpp"
#include "race/race_step_rules.hpp"

namespace tavik_quil::race {

namespace {

float wrap_unit(float x) { return x - std::floor(x); }

float wrap_half(float x) { return x - std::round(x); }

// Into (-pi, pi].
float wrap_angle(float a) {
    constexpr float pi = std::numbers::pi_v<float>;
    a = std::remainder(a, 2.0f * pi);
    return a <= -pi ? a + 2.0f * pi : a;
}

const PathNode& path_node(const TrackData& track, std::size_t node) {
    if (node >= track.path.size()) tavik::fatal(fmt::format("race: path node {} outside the path", node));
    return track.path[node];
}

bool inside_zone(const TrackData& track, std::int64_t id, const glm::vec3& position) {
    return std::any_of(track.zones.begin(), track.zones.end(),
                       [&](const TrackZone& zone) { return zone.id == id && zone.contains(position); });
}

void follow_zone(Racer& racer, const TrackData& track, const glm::vec3& position) {
    const std::int64_t zone = racer.zone;
    if (inside_zone(track, zone, position)) return;
    const std::int64_t z = std::max<std::int64_t>(track.zone_count, 1);
    if (inside_zone(track, (zone + 1) % z, position)) {
        racer.zone = static_cast<std::uint32_t>((zone + 1) % z);
    } else if (inside_zone(track, (zone + z - 1) % z, position)) {
        racer.zone = static_cast<std::uint32_t>((zone + z - 1) % z);
    }
}

void count_lap(Racer& racer, const RaceSettings& settings, double clock, double early) {
    ++racer.laps;
    racer.next_sign = 0;
    const double lap = clock - early - racer.lap_start;
    racer.last_lap = lap;
    if (!std::isnan(lap)) racer.best_lap = racer.best_lap ? std::min(*racer.best_lap, lap) : lap;
    racer.lap_start = clock - early;
    if (racer.laps < settings.laps || settings.practice) {
        if (racer.is_player()) tavik::log_info(log_target, "race: lap {} in {}", racer.laps, lap_time_text(lap));
        return;
    }
    racer.finish_time = clock - early;
    tavik::log_info(log_target, "race: {} finished in {}", racer.name, lap_time_text(*racer.finish_time));
}

}  // namespace

float progress(const Racer& racer, float lap_length) {
    return (static_cast<float>(racer.laps) - (racer.crossed_back ? 1.0f : 0.0f) + 1.0f - racer.lap_fraction) *
           lap_length;
}

std::pair<std::size_t, float> nearest_path_node(std::size_t node, float squared_distance,
                                                std::span<const std::size_t> prev, std::span<const std::size_t> next,
                                                const TrackData& track, const glm::vec3& point) {
    std::pair<std::size_t, float> best{node, squared_distance};
    for (const auto list : {prev, next}) {
        for (const std::size_t neighbour : list) {
            const glm::vec3 to = point - path_node(track, neighbour).position;
            const float d = glm::dot(to, to);
            if (d < best.second) best = {neighbour, d};
        }
    }
    return best;
}

glm::vec3 backward_direction(const TrackData& track, std::size_t node) {
    const glm::vec3 at = path_node(track, node).position;
    glm::vec3 sum(0.0f);
    for (const std::size_t neighbour : path_node(track, node).next) {
        const glm::vec3 back = at - path_node(track, neighbour).position;
        const float length = glm::length(back);
        if (length > 0.0f) sum += back / length;
    }
    return sum;
}

std::string lap_time_text(double seconds) {
    const auto m = static_cast<std::uint64_t>(std::max(seconds, 0.0) * 1000.0);
    return fmt::format("{:02}:{:02}:{:03}", m / 60000, (m / 1000) % 60, m % 1000);
}

void follow_laps(Racer& racer, const TrackData& track, const RaceSettings& settings, double clock,
                 bool counting, const glm::vec3& position, const glm::vec3& forward, float dt) {
    follow_zone(racer, track, position);
    if (racer.location && racer.location->from < track.ai_nodes.size() &&
        racer.location->to < track.ai_nodes.size()) {
        const float segment = glm::distance(track.ai_nodes[racer.location->from].midpoint(),
                                            track.ai_nodes[racer.location->to].midpoint());
        if (racer.location->distance <= segment * 0.5f && inside_zone(track, racer.zone, position)) {
            racer.recovery_point = racer.location;
        }
    }
    if (!inside_zone(track, racer.zone, position)) {
        racer.facing_back = true;
        if (counting && racer.before_line) racer.lap_start = clock;
        return;
    }

    const glm::vec3 to_node = position - path_node(track, racer.path_node).position;
    const PathNode& current = path_node(track, racer.path_node);
    racer.path_node = nearest_path_node(racer.path_node, glm::dot(to_node, to_node), current.prev, current.next,
                                        track, position)
                          .first;
    const PathNode& node = path_node(track, racer.path_node);
    glm::vec3 back = backward_direction(track, racer.path_node);
    const float back_length = glm::length(back);
    back = back_length > 0.0f ? back / back_length : glm::vec3(0.0f);
    racer.distance = glm::dot(position - node.position, back) + node.distance;
    racer.facing_back = glm::dot(forward, back) > 0.6f;

    const float f = racer.distance / track.lap_length;
    float p = racer.lap_fraction;
    if (!racer.lap_started) {
        p = wrap_unit(f);
        racer.lap_started = true;
        if (p > 0.75f) {
            racer.crossed_back = false;
            racer.before_line = false;
        }
    }
    const float n = wrap_unit(p + wrap_half(f - p));
    racer.lap_fraction = n;

    // The track's direction seen from the car, followed at up to 3 rad/s.
    const glm::vec3 direction = track.path_direction_near(racer.path_node, position);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = glm::cross(forward, up);
    const float angle = std::atan2(glm::dot(direction, right), glm::dot(direction, forward));
    racer.heading = wrap_angle(racer.heading + std::clamp(wrap_angle(angle - racer.heading), -3.0f * dt, 3.0f * dt));

    const bool may_count = counting && !racer.finish_time;
    if (p < 0.25f && n > 0.75f) {
        const bool counts = !racer.crossed_back;
        racer.crossed_back = false;
        const double early = (1.0 - n) / (p + 1.0 - n) * dt;
        if (racer.before_line) {
            racer.lap_start = clock - early;
            racer.before_line = false;
            if (counts && may_count) count_lap(racer, settings, clock, early);
        } else if (counts && may_count) {
            count_lap(racer, settings, clock, early);
        }
        return;
    }
    if (p > 0.75f && n < 0.25f) racer.crossed_back = true;
    if (racer.before_line) racer.lap_start = clock;
}

}  // namespace tavik_quil::race
