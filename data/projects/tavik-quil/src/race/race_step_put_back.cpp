// Putting a car back onto the track: where a player's reset key and the
// start slot send it, and the put-back itself.
#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "helper/console_log.hpp"
#include "race/ai/bot_driver.hpp"
#include "race/race_step.hpp"
#include "race/race_step_rules.hpp"

namespace tavik_quil::race {

namespace {

constexpr float put_back_lift = 0.3f;
// A bot is not dropped within this many metres (across the ground) of
// another car: a queue of stalled bots put back onto one point would land on
// each other and end on their sides.
constexpr float put_back_clearance = 4.5f;

bool place_taken(const std::vector<Racer>& racers, std::size_t racer, const glm::vec3& position) {
    for (std::size_t other = 0; other < racers.size(); ++other) {
        if (other == racer || !racers[other].node) continue;
        const glm::vec3 at(racers[other].node.read()->world_transform()[3]);
        if (glm::distance(glm::vec2(at.x, at.z), glm::vec2(position.x, position.z)) < put_back_clearance) return true;
    }
    return false;
}

}  // namespace

std::optional<CarReset> player_reset(const Racer& racer, const TrackData& track) {
    const std::optional<AiLocation>& at = racer.recovery_point ? racer.recovery_point : racer.location;
    if (!at || track.ai_nodes.empty()) return std::nullopt;
    return bot::reset_point(track, *at, 0, "by the player");
}

std::optional<CarReset> start_slot_reset(const Racer& racer, const std::vector<StartSlot>& grid, std::string reason) {
    if (!racer.start_slot || *racer.start_slot >= grid.size()) return std::nullopt;
    const StartSlot& slot = grid[*racer.start_slot];
    return CarReset{std::move(reason), slot.position, slot.heading};
}

void put_back(std::vector<Racer>& racers, tavik::Scene& scene, std::size_t racer, const glm::vec3& position,
              const glm::vec3& direction, const std::string& reason) {
    Racer& car = racers.at(racer);
    // The bot tries again when its rule next asks, further on.
    if (!car.is_player() && place_taken(racers, racer, position)) {
        tavik::log_debug(log_target, "race: {} is not put back ({}): another car holds the place", car.name, reason);
        return;
    }
    tavik::log_info(log_target, "race: {} put back onto the track ({})", car.name, reason);
    tavik::VehicleController* vehicle = find_car_controller(scene.controllers, car);
    if (!vehicle) return;
    const glm::vec3 up = vehicle->record.frame ? vehicle->record.frame->up : glm::vec3(0.0f, 1.0f, 0.0f);
    float lift = put_back_lift;
    for (std::size_t i = 0; i < vehicle->record.wheels.size(); ++i) {
        const auto& wheel = vehicle->record.wheels[i];
        const float depth = wheel.radius - glm::dot(wheel.center, up) + put_back_lift;
        lift = i == 0 ? depth : std::max(lift, depth);
    }
    vehicle->place_at(scene, position + glm::vec3(0.0f, lift, 0.0f), direction);
}

}  // namespace tavik_quil::race
