#pragma once
// What the HUD shows of a running race or battle: a plain value that the
// running mode fills every frame, so that the HUD's pieces read no race state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik_quil::hud {

// A neighbouring car in the race order: its name and the gap in metres.
struct RacerLabel {
    std::string name;
    float distance = 0.0f;
};

// One icon of the effects page's weapon row: the top-left corner of its 32 by
// 32 cell, in texels of a 256 page.
struct IconCell {
    float u = 0.0f;
    float v = 0.0f;

    bool operator==(const IconCell&) const = default;
};

// While a new weapon is rolled in: the icon spinning past and, blended in by
// `fraction` (0 to 1), the one after it.
struct RollStanding {
    IconCell icon;
    IconCell next_icon;
    float fraction = 0.0f;
};

// A racer's weapon slot as the HUD draws it: the held weapon, or the roll.
struct WeaponSlotStanding {
    std::optional<IconCell> held;      // the held weapon's icon; none: empty
    std::uint32_t counted_shots = 0;   // shots left shown beside it; 0: none shown (a one-shot kind)
    std::optional<RollStanding> roll;  // shown in place of the held weapon
};

// One racer, in race order.
struct RacerStanding {
    std::string name;
    bool player = false;  // driven by a local player, not a bot
    std::uint32_t place = 1;
    std::uint32_t laps = 0;  // completed
    std::optional<double> last_lap;
    std::optional<double> best_lap;
    std::optional<double> finish_time;  // present once the racer has finished
    double lap_start = 0.0;
    float speed = 0.0f;  // m/s
    float gauge = 0.0f;  // speed over the car's top speed, times 8
    float heading = 0.0f;  // radians, of the direction marker
    std::optional<std::uint64_t> shown_sign;
    float sign_slide = 0.0f;
    bool wrong_way = false;
    // The car ahead (shown with a minus) and the car behind (with a plus).
    std::array<std::optional<RacerLabel>, 2> labels;
    std::optional<WeaponSlotStanding> weapon_slot;  // only in a race with weapons
};

struct StandingsSettings {
    std::uint32_t laps = 3;
    bool kmh = false;
    bool practice = false;
    bool playground = false;
};

// Where the star lies for a racer who does not hold it.
struct StarPointer {
    float angle = 0.0f;     // radians, as the direction marker turns
    float distance = 0.0f;  // metres
};

// Battle tag: who holds the star and every racer's hold time left.
struct BattleStandings {
    static constexpr double full_hold_time = 120.0;

    std::optional<std::size_t> holder;
    std::vector<double> times;  // by racer index; a racer without an entry has the full time
    std::vector<std::optional<StarPointer>> star_pointers;  // by racer index; none: no arrow

    double time_left(std::size_t racer) const { return racer < times.size() ? times[racer] : full_hold_time; }
    std::optional<StarPointer> star_pointer(std::size_t racer) const {
        return racer < star_pointers.size() ? star_pointers[racer] : std::nullopt;
    }
};

// A part of the window as fractions of its size, measured from the bottom left.
struct CellRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// One racer's view in a cell of the window.
struct ViewCell {
    std::size_t racer = 0;
    CellRect rect;
};

struct Standings {
    std::vector<RacerStanding> racers;
    StandingsSettings settings;
    std::optional<BattleStandings> battle;  // only in battle tag
    double countdown = 0.0;  // seconds before the start
    double clock = 0.0;      // race time since the start
    bool over = false;
    bool running = false;
    std::optional<std::size_t> watched;
    std::vector<ViewCell> screen_cells;  // split screen: one cell per local player, then the fillers
    std::vector<ViewCell> split_cells;   // split view: the cars one player watches
    std::vector<CellRect> free_cells;    // split-screen cells no player uses
};

}  // namespace tavik_quil::hud
