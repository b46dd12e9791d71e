#pragma once
// The start of a race session on a loaded level: its track, its start car and
// grid, and one player racer per player car. The bots join later, once the
// players' cars stand in the world (RaceSession::add_racers).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "race/race_settings.hpp"
#include "race/session.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::race {

// The first node of the scene marked as the level's start car.
tavik::NodeItem find_start_car(const std::vector<tavik::NodeItem>& scene_nodes);

// None without a start car, or without track data outside battle and
// playground. No player cars: the start car drives. `seed` starts the
// session's random draws (none: from the clock on the first draw).
std::optional<RaceSession> start_race(const tavik::Scene& scene, const std::vector<tavik::NodeItem>& player_cars,
                                      const RaceSettings& settings, std::optional<std::uint32_t> seed);

// The clockwork battle's driver names; bot j drives as entry j mod 30.
std::string_view clockwork_driver_name(std::size_t bot);

}  // namespace tavik_quil::race
