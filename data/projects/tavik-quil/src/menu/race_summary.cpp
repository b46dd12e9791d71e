/*
 * Turns the start of a race into a set of values to show and draws them as a two-column panel with
 * a loading bar. race_summary decides which values apply and leaves the others empty;
 * draw_mode_page writes a row for each value that is present and makes no such choice itself.
 * Neither function keeps state, so one summary can be drawn again and again while only the loaded
 * share changes.
 */
#include "menu/race_summary.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "hud/text.hpp"
#include "menu/labels.hpp"
#include "menu/track_page.hpp"
#include "race/battle.hpp"

namespace tavik_quil::menu {

namespace {

constexpr Rgba summary_fill{12, 12, 20, 255};
constexpr Rgba summary_stroke{48, 68, 216, 255};
constexpr Rgba cyan{0, 255, 255, 255};
constexpr Rgba bar_colour{28, 44, 144, 255};

// Labels end at 312 and values start at 328, which puts the gap evenly around 320, the middle of
// the virtual screen.
constexpr float labels_end = 312.0f;
constexpr float values_x = 328.0f;
constexpr float first_row_y = 150.0f;
constexpr float row_step = 24.0f;
// The loading bar fills the bottom panel's inside.
constexpr VirtualRect bar_space{14.0f, 438.0f, 612.0f, 30.0f};

struct FoundVariant {
    const LevelEntry* entry = nullptr;
    bool reversed = false;
    bool mirrored = false;
};

// The first match wins, level by level and within a level in the order plain, reversed, mirrored,
// both. The entry points into `levels` and lives no longer than that storage; it is null when no
// variant has the scene.
FoundVariant find_variant(std::span<const LevelEntry> levels, std::uint32_t scene) {
    for (const LevelEntry& entry : levels) {
        if (entry.scene == scene) return {&entry, false, false};
        if (entry.reversed == scene) return {&entry, true, false};
        if (entry.mirrored == scene) return {&entry, false, true};
        if (entry.reversed_mirrored == scene) return {&entry, true, true};
    }
    return {};
}

// Falls back in two steps: a folder missing from the car list gets its label if lookup_label knows
// one, otherwise the folder name itself is shown.
std::string car_name(std::span<const CarInfo> cars, std::string_view folder) {
    const auto car = std::find_if(cars.begin(), cars.end(), [&](const CarInfo& info) { return info.folder == folder; });
    if (car != cars.end()) return car->name;
    return lookup_label(std::string(folder)).value_or(std::string(folder));
}

// The modes whose summary has no laps row.
bool is_free_run(GameMode mode) {
    return mode == GameMode::Stunts || mode == GameMode::CarShowroom || mode == GameMode::PowerUpTest ||
           mode == GameMode::PhysicsTest;
}

}  // namespace

// Values that need no level are filled in first, so a scene found in no level still yields the
// mode, players, car and, for a battle, the hold time.
RaceSummary race_summary(const SummaryStart& start, std::span<const LevelEntry> levels,
                         std::span<const CarInfo> cars, const save::SaveData& save) {
    RaceSummary summary;
    summary.mode = start.mode;
    summary.players = start.players;
    if (start.mode == GameMode::Championship) summary.stage = start.stage;
    if (!start.car.empty()) summary.car = car_name(cars, start.car);
    if (start.settings.battle) summary.hold_time = battle::hold_seconds;
    const FoundVariant found = find_variant(levels, start.scene);
    if (!found.entry) return summary;
    const LevelEntry& track = *found.entry;
    // A level run both ways round, reversed and mirrored, reads as its name followed by " R M".
    std::string marks;
    if (found.reversed) marks += " R";
    if (found.mirrored) marks += " M";
    summary.track = track.name + marks;
    // A battle stops here: it shows the arena's name and the hold time, and its length, laps and
    // won rows stay out.
    if (start.settings.battle) return summary;
    summary.length = track.length;
    if (!start.settings.practice && !is_free_run(start.mode)) summary.laps = start.settings.laps;
    const auto records = save.tracks.find(variant_key(track.folder, found.reversed, found.mirrored));
    // Records are looked up per variant, so a win on the plain track does not count for the
    // reversed one. A variant without a record gives false rather than empty, and the panel then
    // says "No".
    summary.won = records != save.tracks.end() && records->second.won;
    return summary;
}

// Later pushes are meant to lie over earlier ones: the fill comes first, then the pictures if the
// canvas has them, then the text.
void draw_mode_page(MenuCanvas& canvas, const RaceSummary& summary, float loaded, std::string_view hint) {
    Overlay2d& o = canvas.overlay;
    constexpr OverlayAnchor centre = OverlayAnchor::Centre;
    o.push_rect(centre, {10.0f, 7.0f, 620.0f, 408.0f}, summary_fill, summary_stroke, 2.0f, 8.0f);
    if (canvas.loading) {
        o.push_image(static_cast<std::size_t>(MenuPicture::Loading), centre, {14.0f, 11.0f, 612.0f, 400.0f},
                     colour::white);
    }
    if (canvas.logo) {
        o.push_image(static_cast<std::size_t>(MenuPicture::Logo), centre, {128.0f, 36.0f, 384.0f, 89.625f},
                     colour::white);
    }

    // The rows are gathered before any is drawn so that an absent value leaves no gap: the third
    // row present is at y 150 + 2 * 24 = 198, whichever it is.
    std::vector<std::pair<std::string, std::string>> rows;
    rows.emplace_back("Game Mode:", game_mode_name(summary.mode));
    if (summary.stage) rows.emplace_back("Stage:", fmt::format("{} of {}", summary.stage->first, summary.stage->second));
    if (summary.track) rows.emplace_back("Track:", *summary.track);
    if (summary.length) rows.emplace_back("Length:", fmt::format("{:.0f} m", *summary.length));
    if (summary.hold_time) rows.emplace_back("Time:", hold_time_text(*summary.hold_time));
    rows.emplace_back("Players:", fmt::format("{}", summary.players));
    if (summary.laps) rows.emplace_back("Laps:", fmt::format("{}", *summary.laps));
    if (!summary.car.empty()) rows.emplace_back("Car:", summary.car);
    if (summary.won) rows.emplace_back("Won Race:", *summary.won ? "Yes" : "No");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = first_row_y + row_step * static_cast<float>(i);
        // Labels are aligned on their right edge: "Track:" has 6 characters and starts at 312 - 48
        // = 264.
        const float label_x = labels_end - 8.0f * static_cast<float>(text::char_count(rows[i].first));
        o.draw_text(centre, label_x, y, 8.0f, 16.0f, colour::white, rows[i].first);
        o.draw_text(centre, values_x, y, 8.0f, 16.0f, cyan, rows[i].second);
    }

    o.push_rect(centre, {10.0f, 434.0f, 620.0f, 38.0f}, summary_fill, summary_stroke, 2.0f, 8.0f);
    // std::clamp would let a NaN through into the bar's width, so a share that is not finite
    // counts as nothing loaded. A share of 0.5 gives a bar of 306 units.
    const float fraction = std::isfinite(loaded) ? std::clamp(loaded, 0.0f, 1.0f) : 0.0f;
    if (fraction > 0.0f) {
        o.push_rect(centre, {bar_space.x, bar_space.y, bar_space.width * fraction, bar_space.height}, bar_colour,
                    Rgba(0), 0.0f, 0.0f);
    }
    draw_centred(canvas, hint, 445.0f, 8.0f, 16.0f, colour::white);
}

}  // namespace tavik_quil::menu
