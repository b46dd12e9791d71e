#pragma once
// The race's records and the stars: each frame the local players' laps and
// finishes are compared with what was seen last, and what is new goes into
// the save (trial times, best laps, best races, wins, beaten challenges) with
// a notice for the HUD. Stars of a practice race or the stunt level are
// collected when a car comes near them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "level/level_scan.hpp"
#include "race/session.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

// A player's finish state as last seen.
struct FinishSeen {
    std::optional<double> best_lap;
    bool finished = false;
    bool operator==(const FinishSeen&) const = default;
};

// What the records saw of each local player, indexed by player number (not by
// place: players overtake each other). The lists only grow; a new race starts
// from the values of the last one.
struct RecordsSeen {
    std::vector<std::uint32_t> laps;
    std::vector<FinishSeen> finish;
};

struct RecordsOutcome {
    std::optional<std::string> notice;  // the last message of the frame, for the HUD
    bool save_due = false;
};

// How long every notice of the records and the stars stays up, in seconds.
inline constexpr float notice_seconds = 2.0f;
// A star is found by a car whose centre comes this close, in metres.
inline constexpr float star_reach = 1.2f;

// The challenge time of a race scene for a lap of a single player: the
// reversed column on "…_reversed" (not mirrored), else the forward one; none
// for a level without a challenge.
std::optional<double> challenge_time(std::string_view track);

// One frame of the records of a race that is no practice and no battle.
// `track` is the race scene's name; without one nothing is recorded.
RecordsOutcome watch_records(RecordsSeen& seen, save::SaveData& save, const RaceSession& race,
                             std::string_view track);

// Marks the stars within reach of `position` found and hides them; their
// places in the list, in list order.
std::vector<std::size_t> collect_stars_near(std::span<Star> stars, const glm::vec3& position);

// The world position of a node: its world transform's translation; none
// without a Transformation component.
std::optional<glm::vec3> world_position(const tavik::NodeItem& node);

// "Star found! {} left", or "Star found!" for the last one.
std::string star_notice(std::size_t left);

}  // namespace tavik_quil::app
