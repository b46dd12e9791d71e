#pragma once
// The rule groups of the race step, each in its own file: the laps along the
// path, the signs and the wrong way, the put-backs, the no-progress rule, the
// help rules, places and the end. Each takes what it reads and changes.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "race/ai/driver.hpp"
#include "race/session.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::race {

// Metres past the start line: (laps - crossed_back + 1 - lap_fraction) * lap length.
float progress(const Racer& racer, float lap_length);

// --- Laps (race_step_laps.cpp).

// The node among `node` and its neighbours nearest to the point (a neighbour wins only when strictly nearer).
std::pair<std::size_t, float> nearest_path_node(std::size_t node, float squared_distance,
                                                std::span<const std::size_t> prev, std::span<const std::size_t> next,
                                                const TrackData& track, const glm::vec3& point);
// The sum of the unit vectors from each `next` neighbour back to the node.
glm::vec3 backward_direction(const TrackData& track, std::size_t node);
// Follows the car along the track's zones and path: lap fraction, heading,
// line crossings and laps. `forward` is the car's nose in the world.
void follow_laps(Racer& racer, const TrackData& track, const RaceSettings& settings, double clock,
                 bool counting, const glm::vec3& position, const glm::vec3& forward, float dt);
// "{:02}:{:02}:{:03}" of whole milliseconds.
std::string lap_time_text(double seconds);

// --- Signs and wrong way (race_step_signs.cpp).

void follow_signs(Racer& racer, const TrackData& track, const glm::vec3& position, float dt);
// `wrong_way` takes the value of `facing_back` once the two differed for one second.
void follow_wrong_way(Racer& racer, float dt);

// --- Put-backs (race_step_put_back.cpp).

// The put-back a player's reset key asks for in the lap race: at the
// recovery point, else at the location; none without either.
std::optional<CarReset> player_reset(const Racer& racer, const TrackData& track);
// The start slot as a put-back target; none without a slot.
std::optional<CarReset> start_slot_reset(const Racer& racer, const std::vector<StartSlot>& grid, std::string reason);

// --- No progress (race_step_no_progress.cpp).

inline constexpr float no_progress_gain = 4.0f;     // metres that count as progress
inline constexpr float no_progress_seconds = 7.0f;  // seconds without it
inline constexpr float no_progress_forgive = 50.0f; // metres past the last stall that clear the count

// For a bot: whether it has gone no_progress_seconds without gaining
// no_progress_gain; then the count grows (logged) and the caller skips it ahead.
bool no_progress(Racer& racer, float progress_now, float dt);

// --- Help rules (race_step_help.cpp).

// A bot's pace against the best JuniorRc player still running: 1.0 without one.
float catch_up_factor(const std::vector<Racer>& racers, const Racer& bot, float lap_length);
// The catch-up curve of a bot's lead in metres.
float catch_up_of_lead(float lead);
// Moves the steering help's blend toward `target` by at most 5 per second.
float approach_strength(float strength, float target, float dt);

// The automatic put-back of a JuniorRc player: what the car is in trouble
// for this frame, first match; none when it is fine.
struct Trouble {
    std::string reason;
    float limit = 0.0f;  // seconds before the put-back
};
struct CarState {
    glm::vec3 position{0.0f};
    glm::vec3 up_axis{0.0f, 1.0f, 0.0f};  // the car's local y in the world, unscaled
    bool driver_active = false;           // throttle above 0.3 or steering beyond 0.3
};
std::optional<Trouble> car_trouble(Racer& racer, const TrackData& track, const CarState& car, float dt);
// The automatic put-back's timer: the reason whose limit was passed in this frame, if any.
std::optional<std::string> put_back_due(Racer& racer, const TrackData& track, const CarState& car, float dt);
// The help rules are off: timers, anchor and put-back timer start afresh.
void clear_put_back_watch(Racer& racer);

// --- Places and the end (race_step_places.cpp).

void rank_lap_race(std::vector<Racer>& racers, float lap_length);
// Ends the race after the last player (the bots done, or 20 s after).
void end_lap_race(RaceSession& session, float dt);

}  // namespace tavik_quil::race
