#pragma once
// The championship: one cup of four or five races against seven opponents
// drawn by rating class. After each race the player must finish in the first
// three to go on; a failed race may be tried again while tries remain. Places
// give points, and the final table's top three go to the podium. The cup
// starts nothing itself: its operations answer lists of actions that the
// game carries out in order, stopping at the first End.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "content/cups.hpp"
#include "menu/menu_lists.hpp"
#include "race/pad.hpp"
#include "race/race_settings.hpp"
#include "race/session.hpp"

namespace tavik_quil::cup {

inline constexpr std::string_view log_target = "tavik_quil::cup";
inline constexpr std::size_t cup_count = 4;
inline constexpr std::uint32_t tries_at_start = 3;

enum class CupState : std::uint8_t {
    Racing,    // a race is on or about to start
    Table,     // the player qualified: the table with the points counting
    Failed,    // the player failed with tries left
    GameOver,  // the player failed with none left
};
std::string_view state_name(CupState state);

struct CupRow {
    std::string name;  // the player's name; an opponent's car folder, then its racer's name
    std::string car;   // the car folder: racers are matched to rows by it
    std::vector<std::uint32_t> places;  // by race index; 0 for a race without a place
    std::uint32_t points = 0;
    std::uint32_t new_points = 0;  // of the latest race, not yet counted into `points`
    bool player = false;
};

namespace action {
struct Sound {
    float value = 2.0f;  // 1 for the counting tick, 2 for the others
    std::string name;
    bool operator==(const Sound&) const = default;
};
struct StartRace {
    bool operator==(const StartRace&) const = default;
};
struct End {
    std::optional<std::size_t> position;  // the player's final place; none when given up or out of tries
    bool operator==(const End&) const = default;
};
}  // namespace action
using CupAction = std::variant<action::Sound, action::StartRace, action::End>;

// The points of a race place: 10, 6, 4, 3, 2, 1, then none.
std::uint32_t points_for_place(std::uint32_t place);

// The table order of `rows`, re-sorted from `order`: more points first, then
// the lower place in race `race` (a row without one counts as the last);
// equal rows keep their order.
void sort_table(std::vector<std::size_t>& order, const std::vector<CupRow>& rows, std::size_t race);

class Cup {
public:
    // A new championship of cup `index` (below 4), the opponents drawn per
    // rating class among the car table's cars that are `converted`, with the
    // cup's own xorshift state `seed` (0: seeded from the clock on the first draw).
    static Cup start(std::size_t index, std::string car, std::string name, const race::RaceSettings& settings,
                     std::span<const menu::CarInfo> converted, std::uint32_t seed);

    // The results of a finished race: places and points into the rows, the
    // verdict into the state.
    std::vector<CupAction> record_race(const RaceSession& race);
    // The input of the results screens; called every frame while not Racing.
    std::vector<CupAction> handle_results_input(const pad::MenuControls& controls, float dt);
    // The race menu's "Give Up Try": one try for the race again, or the end without tries.
    std::vector<CupAction> restart_race();

    // The player's place in the table, from 1 (the row count without a player row).
    std::size_t player_position() const;
    // (car, name) of the first `n` rows of the table.
    std::vector<std::pair<std::string, std::string>> table_names(std::size_t n) const;
    // The scene of the current race: the folder, "_reversed", "_mirrored" as the race has them.
    std::string track_scene_name() const;
    // The cup's races, and the laps of the current one (the index clamped to the last).
    std::size_t race_count() const { return tracks.size(); }
    std::uint32_t race_laps() const;

    std::string title;                       // the cup's name
    std::vector<content::CupTrack> tracks;   // its races, from the cup table
    std::vector<CupRow> rows;             // player first, then the opponents in draw order
    std::vector<std::string> opponents;   // car folders, in draw order
    std::string car;
    std::string name;
    std::vector<std::size_t> order;       // the table order of `rows`
    race::RaceSettings settings;
    std::size_t cup = 0;
    std::size_t race = 0;
    std::uint64_t give_up = 0;  // on the Failed screen: 0 "Yes" (try again), 1 "No"
    std::uint32_t tries = tries_at_start;
    float tick = 0.0f;          // seconds of the points counting
    bool skip_input = false;    // the key that closed the race is not taken again
    CupState state = CupState::Racing;
    std::uint32_t rng = 0;

private:
    void resort() { sort_table(order, rows, race); }
    std::vector<CupAction> count_points(const pad::MenuControls& controls, float dt);
    std::vector<CupAction> failed_input(const pad::MenuControls& controls);
};

}  // namespace tavik_quil::cup
