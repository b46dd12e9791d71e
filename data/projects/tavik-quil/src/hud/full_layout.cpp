/*
 * Lays out the HUD of one racer on the 640 by 480 virtual screen, choosing between the battle
 * layout and the race layout. The race layout places its items at fixed positions, anchored left
 * or right so that they keep to their edge on wide screens. Values come from the standings of the
 * current frame, and nothing is kept between calls.
 */
#include "hud/full_layout.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "hud/battle_layout.hpp"
#include "hud/finished_panel.hpp"
#include "hud/label_panel.hpp"
#include "hud/style.hpp"
#include "hud/time_format.hpp"
#include "hud/track_sign.hpp"
#include "hud/warning_icon.hpp"
#include "hud/weapon_slot.hpp"

namespace tavik_quil::hud {

namespace {

// A label over its time, both right-anchored.
void draw_lap_time(Overlay2d& overlay, float label_x, float y, std::string_view label, double seconds) {
    // The callers choose label_x so that each label ends at x 624: "Last Lap" is 64 units wide and
    // starts at 560, "Lap" is 24 and starts at 600. The time starts at 552, which leaves nine
    // 8-unit cells up to the same edge.
    overlay.draw_text(OverlayAnchor::Right, label_x, y, 8.0f, 16.0f, cyan, label);
    overlay.draw_text(OverlayAnchor::Right, 552.0f, y + 16.0f, 8.0f, 16.0f, white, format_time(seconds));
}

// Indexes the racers without a check, so the caller must pass a valid index.
void draw_race_hud(Overlay2d& overlay, const Standings& standings, std::size_t index, const ViewOptions& options) {
    const RacerStanding& racer = standings.racers[index];
    const auto l = OverlayAnchor::Left;
    const std::uint32_t laps = standings.settings.laps;
    overlay.draw_text(l, 16.0f, 16.0f, 8.0f, 16.0f, cyan, "Lap");
    // racer.laps counts completed laps, so the current one is one more. The min holds it at the
    // end: with 3 laps, a racer who has completed 3 reads "3/3", not "4/3".
    overlay.draw_text(l, 16.0f, 32.0f, 8.0f, 16.0f, white, fmt::format("{}/{}", std::min(laps, racer.laps + 1), laps));
    draw_weapon_frame(overlay);
    if (racer.weapon_slot) draw_weapon_slot(overlay, *racer.weapon_slot);
    if (options.player_cells) draw_player_name(overlay, racer);

    draw_lap_time(overlay, 560.0f, 16.0f, "Last Lap", racer.last_lap.value_or(0.0));
    draw_lap_time(overlay, 560.0f, 56.0f, "Best Lap", racer.best_lap.value_or(0.0));
    // A finished racer has no lap under way and shows 0 here, while the race time below freezes at
    // the finish time.
    draw_lap_time(overlay, 600.0f, 96.0f, "Lap", racer.finish_time ? 0.0 : standings.clock - racer.lap_start);
    draw_lap_time(overlay, 592.0f, 136.0f, "Race", racer.finish_time.value_or(standings.clock));

    draw_warning_icon(overlay, racer, options.clock);
    draw_track_sign(overlay, racer);
    draw_place(overlay, racer.place);
    overlay.push_marker(l, {96.0f, 396.0f}, racer.heading, Rgba(192, 192, 192, 192));
    if (options.fps) draw_fps_counter(overlay, 144.0f, *options.fps);
    draw_speed_lights(overlay, options.lights, racer.speed, standings.settings.kmh);
    draw_label_panel(overlay, racer);
    if (options.player_cells) draw_finished_panel(overlay, standings, index);
}

}  // namespace

void draw_full_hud(Overlay2d& overlay, const Standings& standings, std::size_t racer, const ViewOptions& options) {
    if (standings.battle) {
        draw_battle_hud(overlay, standings, racer, options);
    } else {
        draw_race_hud(overlay, standings, racer, options);
    }
}

}  // namespace tavik_quil::hud
