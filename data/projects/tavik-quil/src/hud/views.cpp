/*
 * Chooses one of three layouts for a frame and draws it into a single overlay: a HUD per
 * split-screen cell, a compact HUD per watched car, or one racer's view. Both cell layouts point
 * the overlay at a cell with set_view, draw there, and point it back at the whole screen before
 * drawing what belongs to no cell. Shapes paint in the order added, so the order of calls decides
 * what covers what. Racer indices that come from cells or from the watched slot are checked
 * against the racer list before use.
 */
#include "hud/views.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "hud/compact_layout.hpp"
#include "hud/countdown.hpp"
#include "hud/full_layout.hpp"
#include "hud/hud.hpp"
#include "hud/notice.hpp"
#include "hud/results.hpp"
#include "hud/style.hpp"
#include "hud/text.hpp"
#include "hud/weapon_slot.hpp"

namespace tavik_quil::hud {

namespace overlay = tavik::overlay;

namespace {

constexpr Rgba black{0, 0, 0, 255};

// The three values set_view takes, kept together so that a view can be restored after drawing in a
// cell; the split-screen countdown's own view uses it too.
struct WholeScreen {
    overlay::OverlayRect rect;
    float scale = 1.0f;
    float lower_offset = 0.0f;
};

// Points into the Hud's own vector, so the result must not be kept across a resize of it. Null
// means the racer has no levels yet, which the lights draw as dark.
const SpeedLightLevels* lights_of(const Hud& hud, std::size_t racer) {
    return racer < hud.speed_lights.size() ? &hud.speed_lights[racer] : nullptr;
}

std::optional<std::size_t> first_player(const Standings& race) {
    const auto found = std::find_if(race.racers.begin(), race.racers.end(), [](const RacerStanding& r) { return r.player; });
    if (found == race.racers.end()) return std::nullopt;
    return static_cast<std::size_t>(found - race.racers.begin());
}

void draw_notice_of(Overlay2d& overlay, const Hud& hud, const Standings& race) {
    if (hud.notice) draw_notice(overlay, *hud.notice, race.battle.has_value());
}

void draw_status_line(Overlay2d& overlay, const Hud& hud) {
    if (hud.status_line.empty()) return;
    // Right-aligns the line to end at x 634 with cells of 5 units: 20 characters start at 534.
    const float x = 634.0f - 5.0f * static_cast<float>(text::char_count(hud.status_line));
    overlay.draw_text(OverlayAnchor::Right, x, 468.5f, 5.0f, 7.5f, white, hud.status_line);
}

// Black over the split-screen cells no player uses, while the race runs.
void fill_free_cells(Overlay2d& overlay, const WholeScreen& screen, const Standings& race) {
    if (!race.running) return;
    for (const CellRect& cell : race.free_cells) overlay.shapes().add_rect(cell_rect(screen.rect, cell), black);
}

// A player's HUD in a split-screen cell leaves the rows of its virtual screen
// between its upper parts (down to the race time) and its lower ones (from the
// direction marker and the place) free.
constexpr float cell_upper_parts_end = 168.0f;
// This row lies below virtual y 240, so its screen position also needs the lower offset; the upper
// limit of 168 does not.
constexpr float cell_lower_parts_start = 372.0f;
// The share of those free rows that the countdown may fill.
constexpr float countdown_band_share = 0.9f;

// The view of the one countdown over the split screen: it stands in the rows
// that the top row of cells leaves free, as large as on the whole screen when
// they hold it, smaller when not. None when there are no models or no such rows.
std::optional<WholeScreen> split_countdown_view(const WholeScreen& screen, const Standings& race,
                                                const CountdownModels& models) {
    const std::optional<std::pair<float, float>> rows = countdown_rest_rows(models);
    if (!rows || race.screen_cells.empty()) return std::nullopt;
    std::optional<overlay::OverlayRect> top_cell;
    for (const ViewCell& cell : race.screen_cells) {
        const overlay::OverlayRect rect = cell_rect(screen.rect, cell.rect);
        // The strict comparison keeps the first of several cells that share the top row; only the
        // vertical extent of the chosen cell is used below.
        if (!top_cell || rect.min.y < top_cell->min.y) top_cell = rect;
    }
    const OverlayFit fit = fit_overlay(top_cell->max - top_cell->min);
    // A cell at y 0 with scale 1 and no offset gives a band from 168 to 372, 204 pixels high.
    const float band_top = top_cell->min.y + cell_upper_parts_end * fit.scale;
    const float band_bottom = top_cell->min.y + cell_lower_parts_start * fit.scale + fit.lower_offset;
    const float height = rows->second - rows->first;
    // Rows without height must not reach the division below; the negated comparison turns away NaN
    // as well.
    if (band_bottom <= band_top || !(height > 0.0f)) return std::nullopt;
    const float scale = std::min(screen.scale, countdown_band_share * (band_bottom - band_top) / height);
    // The middle of the models' rows on the middle of the band; across, as on the whole screen.
    const float top = (band_top + band_bottom) / 2.0f - scale * (rows->first + rows->second) / 2.0f;
    // The full screen width keeps centred items in the middle of the window. The top is chosen so
    // that the models' middle row meets the band's: for rows 60 to 300 at scale 0.765 in a band of
    // 168 to 372, top is 270 - 0.765 * 180 = 132.3, and row 180 lands on 270. No lower offset is
    // used, as it would pull the models apart at y 240.
    const overlay::OverlayRect rect{{screen.rect.min.x, top}, {screen.rect.max.x, top + 480.0f * scale}};
    return WholeScreen{rect, scale, 0.0f};
}

// What follows the cells on the whole screen: the notice, the results once no
// player drives any more, the status line and the countdown, on `countdown_view`
// when one is given.
void draw_after_cells(Overlay2d& overlay, const WholeScreen& screen, const Hud& hud, const Standings& race,
                      const CountdownModels& models, const std::optional<WholeScreen>& countdown_view) {
    draw_notice_of(overlay, hud, race);
    // With no local player in the race this is false, so the results may show at once if
    // own_results is set.
    const bool player_driving = std::any_of(race.racers.begin(), race.racers.end(),
                                            [](const RacerStanding& r) { return r.player && !r.finish_time; });
    if (hud.own_results && (race.over || !player_driving)) draw_results(overlay, race, hud.menu_closed);
    draw_status_line(overlay, hud);
    // The countdown comes last because it may need its own view; the whole screen is set again
    // afterwards so that the caller gets the overlay back as it was.
    if (countdown_view) overlay.set_view(countdown_view->rect, countdown_view->scale, countdown_view->lower_offset);
    draw_countdown(overlay, models, race, hud.mirrored);
    overlay.set_view(screen.rect, screen.scale, screen.lower_offset);
}

void draw_screen_cells(Overlay2d& overlay, const WholeScreen& screen, const Hud& hud, const Standings& race,
                       std::uint32_t fps, const CountdownModels& models) {
    // Only the first local player's cell shows the frame rate. An empty optional never equals a
    // racer index, so without show_fps or a player the test below fails for every cell.
    const std::optional<std::size_t> fps_racer = hud.show_fps ? first_player(race) : std::nullopt;
    for (const ViewCell& cell : race.screen_cells) {
        const overlay::OverlayRect rect = cell_rect(screen.rect, cell.rect);
        const OverlayFit fit = fit_overlay(rect.max - rect.min);
        overlay.set_view(rect, fit.scale, fit.lower_offset);
        // A cell whose racer index is out of range gets no HUD, only its border.
        if (cell.racer < race.racers.size()) {
            if (race.racers[cell.racer].player) {
                ViewOptions options{lights_of(hud, cell.racer), std::nullopt, hud.clock, true};
                if (fps_racer == cell.racer) options.fps = fps;
                draw_full_hud(overlay, race, cell.racer, options);
            } else {
                draw_compact_hud(overlay, race, cell.racer);
            }
        }
        // The border is added after the cell's HUD so that it lies over that HUD's shapes; its
        // rectangle is already in screen pixels and needs no mapping.
        overlay.shapes().add_rect(rect, Rgba(0), {2.0f, black});
    }
    fill_free_cells(overlay, screen, race);
    overlay.set_view(screen.rect, screen.scale, screen.lower_offset);
    // The countdown view is worked out from the whole screen and the cells, not from the overlay's
    // current view.
    draw_after_cells(overlay, screen, hud, race, models, split_countdown_view(screen, race, models));
}

void draw_split_view(Overlay2d& overlay, const WholeScreen& screen, const Hud& hud, const Standings& race,
                     std::uint32_t fps, const CountdownModels& models) {
    for (const ViewCell& cell : race.split_cells) {
        const overlay::OverlayRect rect = cell_rect(screen.rect, cell.rect);
        // The scale follows the cell's height alone, so virtual y 480 falls on its bottom edge and
        // no lower offset is needed; a different width is taken up by the anchors.
        overlay.set_view(rect, (rect.max.y - rect.min.y) / 480.0f, 0.0f);
        if (cell.racer < race.racers.size()) draw_compact_hud(overlay, race, cell.racer);
    }
    fill_free_cells(overlay, screen, race);
    overlay.set_view(screen.rect, screen.scale, screen.lower_offset);
    if (hud.show_fps) {
        overlay.draw_text(OverlayAnchor::Right, 560.0f, 8.0f, 8.0f, 16.0f, cyan, "fps");
        overlay.draw_text(OverlayAnchor::Right, 592.0f, 8.0f, 8.0f, 16.0f, white, fmt::format("{}", fps));
    }
    // Without a countdown view, the countdown uses the whole screen.
    draw_after_cells(overlay, screen, hud, race, models, std::nullopt);
}

void draw_single_view(Overlay2d& overlay, const Hud& hud, const Standings& race, std::uint32_t fps,
                      const CountdownModels& models) {
    draw_notice_of(overlay, hud, race);
    const std::optional<std::size_t> shown = shown_racer(race);
    if (!shown) {
        // Nobody to show yet: what does not belong to a racer.
        draw_status_line(overlay, hud);
        draw_countdown(overlay, models, race, hud.mirrored);
        return;
    }
    const RacerStanding& racer = race.racers[*shown];
    const SpeedLightLevels* lights = lights_of(hud, *shown);
    // Practice and playground show a reduced HUD and return early, so neither the full HUD nor the
    // results appear; playground also adds the weapon frame and leaves out the countdown.
    if (race.settings.practice || race.settings.playground) {
        draw_speed_lights(overlay, lights, racer.speed, race.settings.kmh);
        if (race.settings.playground) {
            draw_weapon_frame(overlay);
            if (racer.weapon_slot) draw_weapon_slot(overlay, *racer.weapon_slot);
        }
        draw_fps_counter(overlay, 16.0f, fps);
        draw_status_line(overlay, hud);
        if (!race.settings.playground) draw_countdown(overlay, models, race, hud.mirrored);
        return;
    }
    ViewOptions options{lights, std::nullopt, hud.clock, false};
    if (hud.show_fps) options.fps = fps;
    draw_full_hud(overlay, race, *shown, options);
    // Both sides are optionals and shown holds a value here, so this is true only if the watched
    // index was the one used; an index out of range falls back to another racer and gives no
    // caption.
    if (race.watched == shown) {
        const std::string watching = fmt::format("Watching {} - B: next car", racer.name);
        overlay.draw_text(OverlayAnchor::Centre, centred_x(watching, 8.0f), 88.0f, 8.0f, 16.0f, cyan, watching);
    }
    // Here the shown racer's own finish is enough to bring up the results, whereas the cell
    // layouts wait until no local player is still driving.
    if (hud.own_results && (race.over || racer.finish_time)) draw_results(overlay, race, hud.menu_closed);
    draw_status_line(overlay, hud);
    draw_countdown(overlay, models, race, hud.mirrored);
}

}  // namespace

// Cells are measured from the bottom left but screen y runs down, so the top edge is 1 - y -
// height. On a 1280 by 960 screen at the origin, the cell {0, 0.5, 0.5, 0.5} covers (0, 0) to
// (640, 480), the upper left quarter.
overlay::OverlayRect cell_rect(const overlay::OverlayRect& screen, const CellRect& cell) {
    const glm::vec2 size = screen.max - screen.min;
    const glm::vec2 min = screen.min + glm::vec2(cell.x * size.x, (1.0f - cell.y - cell.height) * size.y);
    return {min, min + glm::vec2(cell.width * size.x, cell.height * size.y)};
}

// A valid watched index wins, then the first local player, then racer 0; the result is empty only
// when there are no racers, so a caller may index racers with any value it gets.
std::optional<std::size_t> shown_racer(const Standings& race) {
    if (race.racers.empty()) return std::nullopt;
    if (race.watched && *race.watched < race.racers.size()) return race.watched;
    return first_player(race).value_or(0);
}

void draw_views(Overlay2d& overlay, const Hud& hud, const Standings& race, std::uint32_t fps,
                const CountdownModels& models) {
    // Copied before any drawing because the cell layouts change the overlay's view and need these
    // values to restore it.
    const WholeScreen screen{overlay.rect(), overlay.scale(), overlay.lower_offset()};
    // Split-screen cells take precedence when both lists are filled.
    if (!race.screen_cells.empty()) {
        draw_screen_cells(overlay, screen, hud, race, fps, models);
    } else if (!race.split_cells.empty()) {
        draw_split_view(overlay, screen, hud, race, fps, models);
    } else {
        draw_single_view(overlay, hud, race, fps, models);
    }
}

}  // namespace tavik_quil::hud
