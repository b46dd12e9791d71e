/*
 * Draws the page on which a track or arena is picked: a panel of text lines about the level under
 * the cursor and a line of key hints below. draw_track_page selects the battle or the race form by
 * the menu's mode, has battle_lines or track_lines build the text, and passes it to draw_lines,
 * which fits the panel to it. The menu and its copy of the save are only read. hold_time_text also
 * serves the race summary, so both show the battle's time alike.
 */
#include "menu/track_page.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "hud/text.hpp"
#include "menu/labels.hpp"
#include "race/battle.hpp"

namespace tavik_quil::menu {

namespace {

constexpr float lines_x = 100.0f;
constexpr float first_line_y = 150.0f;
constexpr float line_step = 16.0f;

// The panel from x 80 with a line every 16 units from y 150, the first in orange.
void draw_lines(MenuCanvas& canvas, const std::vector<std::string>& lines) {
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, text::char_count(line));
    // The 40 units are a margin of 20 on each side, matching the text at x 100 in a panel from x
    // 80. Up to 50 characters fit the least width of 440; 60 characters widen it to 520.
    const float width = std::max(440.0f, 8.0f * static_cast<float>(longest) + 40.0f);
    const float height = line_step * static_cast<float>(lines.size()) + 32.0f;
    draw_panel(canvas, OverlayAnchor::Left, {80.0f, first_line_y - 24.0f, width, height});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        canvas.overlay.draw_text(OverlayAnchor::Left, lines_x, first_line_y + line_step * static_cast<float>(i), 8.0f,
                                 12.0f, i == 0 ? colour::orange : colour::white, lines[i]);
    }
}

std::vector<std::string> battle_lines(const Menu& menu, const LevelEntry& arena) {
    std::vector<std::string> lines{"Battle Tag, " + arena.name};
    // Split screen takes its bots and difficulty from split_setup, a single player from the
    // settings. Handling is named only for the single player, since in split screen each slot has
    // its own.
    if (menu.split) {
        lines.push_back(fmt::format("{} players, {} bots ({})", menu.split_setup.players, menu.split_setup.opponents,
                                    difficulty_name(menu.split_setup.difficulty)));
    } else {
        lines.push_back(fmt::format("{} bots ({}), {}", menu.settings.battle_bots,
                                    difficulty_name(menu.settings.difficulty), physics_mode_name(menu.settings.mode)));
    }
    lines.push_back("Hold the star for " + hold_time_text(battle::hold_seconds) + " to win");
    return lines;
}

// The split-screen forms return early and leave out the handling, which differs per player. A
// split-screen trial also names no laps or bots.
std::string mode_line(const Menu& menu) {
    const race::RaceSettings& race = menu.settings;
    if (menu.split) {
        if (menu.split_setup.trial) {
            return fmt::format("{}, {} players", game_mode_name(GameMode::TimeTrial), menu.split_setup.players);
        }
        return fmt::format("{}, {} players, {} bots ({})", laps_text(race.laps), menu.split_setup.players,
                           menu.split_setup.opponents, difficulty_name(menu.split_setup.difficulty));
    }
    std::string line;
    switch (menu.mode) {
        case GameMode::TimeTrial: line = "Time Trial"; break;
        case GameMode::Practice: line = "Practice - find the star"; break;
        // The number of cars is the fixed clockwork_cars here, not the race.cars of the settings.
        case GameMode::Clockwork: line = fmt::format("{}, {} Clockworks", laps_text(race.laps), clockwork_cars); break;
        default: line = fmt::format("{}, {} cars", laps_text(race.laps), race.cars); break;
    }
    return line + ", " + std::string(physics_mode_name(race.mode));
}

// Records are found by the key of track and variant, so turning on reversed or mirrored changes
// the times shown. Missing records give a dash instead of dropping the line, which keeps the
// panel's height steady.
std::vector<std::string> track_lines(const Menu& menu, const LevelEntry& track) {
    std::vector<std::string> lines{fmt::format("{}  ({:.0f} m)", track.name, track.length), mode_line(menu),
                                   std::string(variant_name(menu.reversed, menu.mirrored))};
    const std::string key = variant_key(track.folder, menu.reversed, menu.mirrored);
    const auto records = menu.save.tracks.find(key);
    const save::TrackRecords* stored = records == menu.save.tracks.end() ? nullptr : &records->second;
    if (stored && stored->best_lap) {
        lines.push_back(fmt::format("Best lap   {}  {}", race_time_text(stored->best_lap->time),
                                    car_label(stored->best_lap->car)));
    } else {
        lines.emplace_back("Best lap   -");
    }
    const std::uint32_t laps = menu.settings.laps;
    // Best races are kept per number of laps, so the line follows the laps setting while the best
    // lap does not. Without records the iterator is only a placeholder, and testing `stored` first
    // keeps it from being compared.
    const auto race = stored ? stored->best_race.find(laps) : save::BestRaces::const_iterator{};
    if (stored && race != stored->best_race.end()) {
        lines.push_back(fmt::format("Best race  {}  {} ({})", race_time_text(race->second.time),
                                    car_label(race->second.car), laps_text(laps)));
    } else {
        lines.push_back(fmt::format("Best race  -  ({})", laps_text(laps)));
    }
    if (menu.mode == GameMode::Practice) {
        // Practice stars go by the same variant key: one found on the plain track does not count
        // for its mirrored form.
        lines.emplace_back(menu.save.practice_stars.contains(key) ? "Practice star found" : "Practice star not found");
    }
    return lines;
}

}  // namespace

std::string hold_time_text(double seconds) {
    // Rounds to whole seconds before splitting, so 59.6 becomes 60 and reads "1:00", not "0:60".
    // 90 reads "1:30", and negative values read "0:00".
    const auto whole = static_cast<std::uint64_t>(std::llround(std::max(seconds, 0.0)));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

void draw_track_page(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks) {
    const bool battle = menu.mode == GameMode::BattleTag;
    // Returning here keeps the indexing below from touching an empty list.
    if (tracks.empty()) {
        canvas.overlay.draw_text(OverlayAnchor::Left, lines_x, first_line_y, 8.0f, 12.0f, colour::white,
                                 battle ? "No arenas - convert the battle levels first"
                                        : "No tracks - convert the levels first");
        return;
    }
    // Tracks and arenas each have their own cursor, so changing between the modes keeps both
    // places.
    const std::uint64_t cursor = menu.track_cursor[battle ? 1 : 0];
    // A cursor past the end, as after a switch to a shorter list, shows the first entry. The
    // number drawn counts from 1.
    const std::uint64_t at = cursor < tracks.size() ? cursor : 0;
    const LevelEntry& entry = tracks[at];
    const std::string number = fmt::format("< {} / {} >", at + 1, tracks.size());
    if (battle) {
        draw_lines(canvas, battle_lines(menu, entry));
        draw_centred(canvas, number + "   Enter: battle", 460.0f, 8.0f, 12.0f, colour::grey);
        return;
    }
    draw_lines(canvas, track_lines(menu, entry));
    // The keys for variants are only hinted at when the level has at least one besides the plain
    // one.
    const bool other_variant = entry.reversed || entry.mirrored || entry.reversed_mirrored;
    draw_centred(canvas, number + (other_variant ? "  Up: mirrored  Down: reversed" : "") + "   Enter: race", 460.0f,
                 8.0f, 12.0f, colour::grey);
}

}  // namespace tavik_quil::menu
