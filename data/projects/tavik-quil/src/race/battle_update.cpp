// The battle's frame: the cars' positions, the stars' pick-up and rise, the
// star changing hands, the hold times and the arc to the nearest car.
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "race/battle.hpp"
#include "race/car_bounds.hpp"
#include "state/scene/physics/contacts.hpp"
#include "state/scene/physics/physics_queries.hpp"

namespace tavik_quil {
namespace {

constexpr glm::vec3 line_lift{0.0f, 0.2f, 0.0f};
constexpr glm::vec3 arc_lift{0.0f, 0.1f, 0.0f};
constexpr float carried_lift = 0.6f;
constexpr float carried_size = 0.6f;
// Each end of the arc is pulled this far towards the other car.
constexpr float arc_inset = 0.2f;

// The fourth column of the world matrix is the position; a racer without a node counts as standing
// at the origin.
glm::vec3 car_position(const Racer& racer) {
    if (!racer.node) return glm::vec3{0.0f};
    return glm::vec3(racer.node.read()->world_transform()[3]);
}

}  // namespace

namespace battle {

bool has_free_line(const tavik::Scene& scene, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 from = a + line_lift;
    const glm::vec3 to = b + line_lift;
    const float distance = glm::distance(from, to);
    // Points this close count as free, which also keeps the division below from a zero distance.
    // Without a physics world nothing blocks.
    if (distance < 0.01f || !scene.physics_world) return true;
    const tavik::RayQuery query{from, (to - from) / distance, distance, tavik::RayFilter::FixedOnly};
    return !scene.physics_world->cast_ray(query).has_value();
}

}  // namespace battle

// The index must be within cooldowns, so resize_car_timers has to run first. Without a holder the
// first test is true for every racer.
bool Battle::may_take(const std::vector<Racer>& racers, std::size_t i) const {
    return i != holder && !racers[i].finish_time && cooldowns[i] <= 0.0f;
}

// The order matters: positions come first because all later steps read them, then rises, pick-ups,
// the change of hands, hold time, the carried star and the arc. A new holder therefore pays for
// the frame in which it gets the star.
void Battle::update(const tavik::Scene& scene, std::vector<Racer>& racers, bool running, double race_time, float dt) {
    resize_car_timers(racers.size());
    // The list holds one frame's sounds, so they must be read before the next update.
    sounds.clear();
    if (notice) {
        notice_time -= dt;
        if (notice_time <= 0.0f) notice.reset();
    }
    for (std::size_t i = 0; i < racers.size(); ++i) {
        const glm::vec3 position = car_position(racers[i]);
        // Needs the previous position, so it comes before the overwrite. A frame with dt 0 keeps
        // the old velocity instead of dividing by zero.
        if (dt > 0.0f) velocities[i] = (position - positions[i]) / dt;
        positions[i] = position;
    }
    for (float& cooldown : cooldowns) cooldown = std::max(cooldown - dt, 0.0f);

    for (std::size_t s = 0; s < stars.size(); ++s) {
        BattleStar& star = stars[s];
        if (star.state != StarState::Rising) continue;
        // The rise lasts one second. Halfway, at progress 0.5, the star has twice its start size
        // and has covered half of its rise.
        star.progress += dt;
        if (star.progress < 1.0f) {
            battle::place_star(star, true, 1.0f + 2.0f * star.progress, star.home + star.rise * star.progress);
            continue;
        }
        star.state = StarState::Taken;
        battle::place_star(star, false, 1.0f, star.home);
        // The first star to finish rising is the one shown on the holder. Stars picked up later
        // stay hidden and merely pass on the hold.
        if (!carried_star) carried_star = s;
    }
    if (running) pick_up(scene, racers);

    if (running && holder) {
        const std::size_t from = *holder;
        const std::optional<std::size_t> taker = contact ? contact_taker(scene, racers) : close_taker(scene, racers);
        if (taker) give_star(racers, *taker, true, from);
    }
    // The holder is read again because give_star may just have changed it.
    if (running && holder) {
        const std::size_t h = *holder;
        // Stops at zero: 0.01 s left and a frame of 0.016 s gives 0, and the racer wins. The
        // finish_time test keeps the win from being recorded twice.
        times[h] = std::max(times[h] - static_cast<double>(dt), 0.0);
        if (times[h] <= 0.0 && !racers[h].finish_time) {
            racers[h].finish_time = race_time;
            tavik::log_info(battle::log_target, "battle: {} wins", racers[h].name);
        }
    }
    // Runs after any change of hands, so the star moves to the new holder in the same frame.
    if (carried_star) {
        const BattleStar& star = stars[*carried_star];
        if (holder) {
            battle::place_star(star, true, carried_size, positions[*holder] + glm::vec3{0.0f, carried_lift, 0.0f});
        } else {
            battle::place_star(star, false, 1.0f, star.home);
        }
    }
    update_arc(scene, dt);
}

// Only stars out in the arena (the rise runs before this).
void Battle::pick_up(const tavik::Scene& scene, const std::vector<Racer>& racers) {
    for (BattleStar& star : stars) {
        if (star.state != StarState::Out) continue;
        // The box reaches further down than up, 0.7 against 0.3, so a car passing below the star's
        // centre still touches it.
        const glm::vec3 box_min = star.home + glm::vec3{-0.3f, -0.7f, -0.3f};
        const glm::vec3 box_max = star.home + glm::vec3{0.3f, 0.3f, 0.3f};
        for (std::size_t i = 0; i < racers.size(); ++i) {
            if (racers[i].finish_time) continue;
            const CarBounds bounds = car_bounds(scene, racers[i]);
            if (!boxes_overlap(bounds.min, bounds.max, box_min, box_max)) continue;
            star.state = StarState::Rising;
            star.progress = 0.0f;
            // The star drifts along with half the car's velocity: picked up at 10 m/s, it moves 5
            // m sideways and 0.64 m up during its one-second rise.
            star.rise = glm::vec3{bounds.velocity.x * 0.5f, 0.64f, bounds.velocity.z * 0.5f};
            // A player's pick-up plays without a position; a bot's sounds from the star's home.
            sounds.push_back(racers[i].is_player() ? BattleSound{battle::pickup_sound, false, glm::vec3{0.0f}}
                                                   : BattleSound{battle::pickup_sound, true, star.home});
            // Not a take, so no cooldown is set. If this racer already holds the star the call
            // does nothing, yet the touched star still rises.
            give_star(racers, i, false, i);
            // When several cars touch a star in one frame, the lowest index gets it. The outer
            // loop goes on with the other stars.
            break;
        }
    }
}

// Requires a holder. Picks the nearest car that may take the star and lies within take_distance.
std::optional<std::size_t> Battle::close_taker(const tavik::Scene& scene, const std::vector<Racer>& racers) const {
    const glm::vec3 at = positions[*holder];
    std::optional<std::size_t> best;
    float best_distance = 0.0f;
    for (std::size_t i = 0; i < racers.size(); ++i) {
        if (!may_take(racers, i)) continue;
        const float distance = glm::distance(positions[i], at);
        if (distance >= battle::take_distance) continue;
        if (best && distance >= best_distance) continue;
        // The ray is cast last, only for a car that would be the new best. A car behind a wall is
        // skipped without ruling out one further away.
        if (!battle::has_free_line(scene, at, positions[i])) continue;
        best = i;
        best_distance = distance;
    }
    return best;
}

// A racer's car counts on the other side whether the contact names one of its
// vehicle colliders or a node collider: the cars' chassis are vehicle sides.
std::optional<std::size_t> Battle::contact_taker(const tavik::Scene& scene, const std::vector<Racer>& racers) const {
    // Returns the first match in the order of the contact list, not the nearest car. Contacts that
    // have ended don't count, nor do those of the holder with itself.
    if (!scene.physics_world) return std::nullopt;
    const std::uint32_t holder_node = racers[*holder].node_id;
    for (const tavik::ContactInfo& info : tavik::contacts_of_node(scene.physics_world->contacts(), holder_node)) {
        if (info.kind == tavik::ContactKind::Ended) continue;
        const std::optional<std::uint32_t> other = tavik::node_id_of(info.body_b);
        if (!other || *other == holder_node) continue;
        for (std::size_t i = 0; i < racers.size(); ++i) {
            if (racers[i].node_id == *other && may_take(racers, i)) return i;
        }
    }
    return std::nullopt;
}

void Battle::update_arc(const tavik::Scene& scene, float dt) {
    arc_on = false;
    // Called on every way out, so that with no holder or no car in reach the model is updated with
    // an empty list and the last arc does not stay.
    const auto draw = [&] {
        if (!arc) return;
        if (arc_on) {
            const std::pair<glm::vec3, glm::vec3> ends{arc_from, arc_to};
            arc->set_arcs(scene, std::span(&ends, 1), dt);
        } else {
            arc->update_arc(scene, {}, dt);
        }
    };
    if (!holder) return draw();
    const glm::vec3 at = positions[*holder];
    std::optional<std::size_t> nearest;
    float nearest_distance = 0.0f;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i == *holder) continue;
        const float distance = glm::distance(positions[i], at);
        // Only the distance counts here: cars that are cooling down or have finished draw the arc
        // too.
        if (distance >= battle::arc_reach || (nearest && distance >= nearest_distance)) continue;
        nearest = i;
        nearest_distance = distance;
    }
    if (!nearest) return draw();
    const glm::vec3 other = positions[*nearest];
    // Cars on the same spot give no direction, so x is used to avoid dividing by zero. With cars
    // at x = 0 and x = 2 the ends are at 0.2 and 1.8.
    const glm::vec3 inset = nearest_distance <= 1e-6f ? glm::vec3{arc_inset, 0.0f, 0.0f}
                                                      : arc_inset * (other - at) / nearest_distance;
    arc_from = at + inset + arc_lift;
    arc_to = other - inset + arc_lift;
    arc_on = true;
    draw();
}

}  // namespace tavik_quil
