#pragma once
// The race summary panel shown while the scene of a started race loads: what
// is about to run (mode, track and variant, players, laps, car, whether the
// race was ever won) over the loading picture, with the loading bar.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "menu/menu_draw.hpp"

namespace tavik_quil::menu {

struct RaceSummary {
    GameMode mode = GameMode::SingleRace;
    // A championship race: its number from 1 and the number of races.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> stage;
    std::optional<std::string> track;  // the display name with " R", " M" or " R M" for its variant
    std::optional<float> length;       // metres, for a race on a track
    std::optional<double> hold_time;   // seconds, for a battle tag
    std::uint64_t players = 1;
    std::optional<std::uint32_t> laps;
    std::string car;  // display name; empty for none
    std::optional<bool> won;  // whether the race on this variant was won
};

// What a start of `settings` in `mode` on `scene` shows, the scene looked up
// among every variant of `levels`, the car's display name among `cars`.
struct SummaryStart {
    GameMode mode = GameMode::SingleRace;
    race::RaceSettings settings;
    std::uint32_t scene = 0;
    std::string_view car;  // folder
    std::uint64_t players = 1;
    // A championship race: its number from 1 and the cup's number of races.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> stage;
};
RaceSummary race_summary(const SummaryStart& start, std::span<const LevelEntry> levels,
                         std::span<const CarInfo> cars, const save::SaveData& save);

// The panel with the bar `loaded` (0 to 1) of its width and `hint` under it.
void draw_mode_page(MenuCanvas& canvas, const RaceSummary& summary, float loaded, std::string_view hint);

}  // namespace tavik_quil::menu
