#pragma once
// The frame step of a running race: grid placement, the split-view and watch
// keys, the countdown and the race clock, every car followed along the track
// (zones, laps, signs, wrong way), the drivers, the put-backs and the help
// rules, places and the end. Its companions restore the scene when the game
// leaves the race.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "race/pad.hpp"
#include "race/session.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::race {

inline constexpr std::string_view log_target = "tavik_quil::race";

// One frame of the race. `first` is the first player's record (the watch and
// split-view keys), `players` one record per player number. Answers the
// playback rates of the countdown sounds to start in this frame.
std::vector<float> update_race(RaceSession& session, tavik::Scene& scene, const pad::MenuControls& first,
                               std::span<const pad::MenuControls> players, float dt);

// Logs the reason and puts the car at the position lifted onto its wheels
// (+0.3 m); a bot's car stays where it is while another car holds the place.
void put_back(std::vector<Racer>& racers, tavik::Scene& scene, std::size_t racer, const glm::vec3& position,
              const glm::vec3& direction, const std::string& reason);

// Watches the racer's car (none: back to the own car).
void watch(RaceSession& session, tavik::Scene& scene, std::optional<std::size_t> racer);
void split_view_off(RaceSession& session, tavik::Scene& scene);
// Gives the scene back what the race took over; before the cars are removed.
void apply_queued_changes(RaceSession& session, tavik::Scene& scene);

// The racers that are not players, in order.
std::vector<std::size_t> other_racers(const std::vector<Racer>& racers);

}  // namespace tavik_quil::race
