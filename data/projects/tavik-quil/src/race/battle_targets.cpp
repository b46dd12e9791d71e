// What the others read of the battle: the standings, where a bot drives, where
// the holder flees and the HUD's pointer to the star.
#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <numeric>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "race/battle.hpp"
#include "race/random.hpp"

namespace tavik_quil {
namespace {

// An arena point this close counts as reached: a fleeing car drops it and does not choose it.
constexpr float flee_keep_distance = 4.0f;

// Measures to the stars' homes and skips rising and taken ones. On a tie the lower index stays.
std::optional<std::size_t> nearest_out_star(const std::vector<BattleStar>& stars, const glm::vec3& from) {
    std::optional<std::size_t> best;
    float best_distance = 0.0f;
    for (std::size_t s = 0; s < stars.size(); ++s) {
        if (stars[s].state != StarState::Out) continue;
        const float distance = glm::distance(stars[s].home, from);
        if (best && distance >= best_distance) continue;
        best = s;
        best_distance = distance;
    }
    return best;
}

}  // namespace

namespace battle {

// With nobody finished and 120, 45 and 80 s left, the order is 1, 2, 0. Equal racers keep their
// index order through the stable sort, and strong_order gives the sort a consistent ordering for
// every double.
std::vector<std::size_t> sorted_car_order(const std::vector<Racer>& racers, const Battle& battle) {
    const auto time_left = [&](std::size_t i) { return i < battle.times.size() ? battle.times[i] : hold_seconds; };
    const auto before = [&](std::size_t a, std::size_t b) {
        const auto& fa = racers[a].finish_time;
        const auto& fb = racers[b].finish_time;
        if (fa.has_value() != fb.has_value()) return fa.has_value();
        if (fa) return std::strong_order(*fa, *fb) < 0;
        return std::strong_order(time_left(a), time_left(b)) < 0;
    };
    std::vector<std::size_t> order(racers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), before);
    return order;
}

}  // namespace battle

std::optional<glm::vec3> Battle::bot_target(std::size_t i, float dt) {
    if (i >= positions.size()) return std::nullopt;
    // Aims 0.4 s ahead of the holder: at 10 m/s that is 4 m in front of it.
    if (holder && *holder != i) return positions[*holder] + 0.4f * velocities[*holder];
    if (holder) return flee_point(i, dt);
    // Nobody holds the star, so the bot heads for the nearest one out, or roams the flee points if
    // there is none.
    if (const auto star = nearest_out_star(stars, positions[i])) return stars[*star].home;
    return flee_point(i, dt);
}

glm::vec3 Battle::flee_point(std::size_t i, float dt) {
    const glm::vec3 at = positions[i];
    FleeTarget& target = targets[i];
    // The chosen point is kept until its time runs out or the car gets near it, so the bot doesn't
    // change its mind every frame.
    if (target.active && target.point < arena_points.size() && target.time - dt > 0.0f &&
        glm::distance(at, arena_points[target.point]) > flee_keep_distance) {
        target.time -= dt;
        return arena_points[target.point];
    }
    // Without points the car's own position is the target.
    if (arena_points.empty()) return at;
    std::optional<std::size_t> best;
    float best_score = 0.0f;
    for (std::size_t p = 0; p < arena_points.size(); ++p) {
        const glm::vec3& point = arena_points[p];
        const float from_car = glm::distance(point, at);
        if (from_car <= flee_keep_distance) continue;
        // With no other car this stays at the float maximum, where subtracting the distance term
        // is lost to rounding. All scores are then equal and the last point far enough away wins.
        float nearest_other = std::numeric_limits<float>::max();
        for (std::size_t k = 0; k < positions.size(); ++k) {
            if (k != i) nearest_other = std::min(nearest_other, glm::distance(point, positions[k]));
        }
        // Favours points far from the other cars, less a cost for the drive. A point 20 m away
        // with the nearest other car 15 m from it scores 15 - 6 = 9 and beats one 10 m away with a
        // car at 11 m, which scores 11 - 3 = 8.
        const float score = nearest_other - 0.3f * from_car;
        if (!best || score >= best_score) {
            best = p;
            best_score = score;
        }
    }
    target.active = true;
    // If every point is too near, point 0 is used, and the next call chooses again unless the car
    // is by then far enough from it.
    target.point = best.value_or(0);
    // Between 3 and 6 seconds.
    target.time = 3.0f + 3.0f * random::next_unit(rng);
    return arena_points[target.point];
}

std::optional<StarPointer> Battle::star_pointer(std::size_t i, const std::vector<Racer>& racers) const {
    // None before the first update has filled positions; the holder itself gets no pointer either.
    if (i >= positions.size() || i >= racers.size() || !racers[i].node) return std::nullopt;
    glm::vec3 target{0.0f};
    if (holder) {
        if (*holder == i) return std::nullopt;
        target = positions[*holder];
    } else {
        const auto star = nearest_out_star(stars, positions[i]);
        if (!star) return std::nullopt;
        target = stars[*star].home;
    }
    const glm::mat4 world = racers[i].node.read()->world_transform();
    // The car looks along its negative z axis. Normalising below takes its scale out of the angle.
    const glm::vec3 forward_column = -glm::vec3(world[2]);
    const glm::vec3 right_column = glm::vec3(world[0]);
    // A car scaled to nothing has no heading to point from.
    if (glm::length(forward_column) <= 1e-9f || glm::length(right_column) <= 1e-9f) return std::nullopt;
    const glm::vec3 forward = glm::normalize(forward_column);
    const glm::vec3 right = glm::normalize(right_column);
    const glm::vec3 d = target - positions[i];
    // For a level car, a star 3 m ahead and 3 m to the right gives π/4 and about 4.24 m. Height is
    // left out of the distance.
    return StarPointer{std::atan2(glm::dot(d, right), glm::dot(d, forward)), std::sqrt(d.x * d.x + d.z * d.z)};
}

}  // namespace tavik_quil
