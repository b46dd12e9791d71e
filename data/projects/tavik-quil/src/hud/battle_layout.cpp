/*
 * Draws one racer's battle view from the standings as a series of separate overlay items.
 * draw_battle_hud writes the racer's own time and the weapon frame, passes the shared battle state
 * to draw_holder for the right-hand column and to draw_star_or_arrow for the centre, and ends with
 * the place and the speed lights. The battle is dereferenced and the racer index used without a
 * test, so both must be valid on entry.
 */
#include "hud/battle_layout.hpp"

#include <cmath>

#include <fmt/format.h>

#include "hud/style.hpp"
#include "hud/text.hpp"
#include "hud/time_format.hpp"
#include "hud/weapon_slot.hpp"

namespace tavik_quil::hud {

namespace {

constexpr Rgba rival_red{255, 64, 32, 255};

void draw_holder(Overlay2d& overlay, const Standings& standings, const BattleStandings& battle, std::size_t racer) {
    const auto r = OverlayAnchor::Right;
    overlay.draw_text(r, 592.0f, 16.0f, 8.0f, 16.0f, cyan, "Star");
    if (!battle.holder) {
        overlay.draw_text(r, 560.0f, 32.0f, 8.0f, 16.0f, white, "nobody");
        return;
    }
    const std::size_t holder = *battle.holder;
    const std::string name = holder < standings.racers.size() ? text::first_chars(standings.racers[holder].name, 16) : "";
    // Right-aligned by character count: a name of four characters starts at 592 and ends at 624.
    overlay.draw_text(r, 624.0f - 8.0f * static_cast<float>(text::char_count(name)), 32.0f, 8.0f, 16.0f,
                      holder == racer ? orange : rival_red, name);
    overlay.draw_text(r, 552.0f, 48.0f, 8.0f, 16.0f, white, format_time(battle.time_left(holder)));
}

// The holder's pulsing star, or for the others the arrow to the star and its distance.
void draw_star_or_arrow(Overlay2d& overlay, const Standings& standings, const BattleStandings& battle,
                        std::size_t racer, double clock) {
    const auto c = OverlayAnchor::Centre;
    // An empty holder equals no racer. A holder with a finish time no longer gets the star and
    // falls through to the pointer.
    if (battle.holder == racer && !standings.racers[racer].finish_time) {
        // The sine swings the size by 12 percent, between about 19.4 and 24.6, and repeats about
        // every 1.05 units of the clock.
        const float size = 22.0f * (1.0f + 0.12f * static_cast<float>(std::sin(6.0 * clock)));
        overlay.push_star(c, {320.0f, 44.0f}, size, Rgba(255, 250, 200, 255), Rgba(255, 184, 0, 255),
                          Rgba(128, 72, 0, 255));
        return;
    }
    const std::optional<StarPointer> pointer = battle.star_pointer(racer);
    if (!pointer || standings.over) return;
    overlay.push_marker(c, {320.0f, 44.0f}, pointer->angle, battle.holder ? Rgba(192, 54, 30, 192) : Rgba(192, 151, 30, 192));
    // The distance is halved for display, so 40 reads as 20m.
    const std::string distance = fmt::format("{}m", truncated(pointer->distance * 0.5));
    overlay.draw_text(c, centred_x(distance, 8.0f), 84.0f, 8.0f, 16.0f, white, distance);
}

}  // namespace

void draw_battle_hud(Overlay2d& overlay, const Standings& standings, std::size_t racer, const ViewOptions& options) {
    const BattleStandings& battle = *standings.battle;
    const auto l = OverlayAnchor::Left;
    overlay.draw_text(l, 16.0f, 16.0f, 8.0f, 16.0f, cyan, "Time");
    overlay.draw_text(l, 16.0f, 32.0f, 8.0f, 16.0f, battle.holder == racer ? orange : white,
                      format_time(battle.time_left(racer)));
    draw_weapon_frame(overlay);
    // The frame above is drawn even when the slot is empty.
    if (const auto& slot = standings.racers[racer].weapon_slot) draw_weapon_slot(overlay, *slot);
    if (options.player_cells) draw_player_name(overlay, standings.racers[racer]);
    draw_holder(overlay, standings, battle, racer);
    draw_star_or_arrow(overlay, standings, battle, racer, options.clock);
    draw_place(overlay, standings.racers[racer].place);
    if (options.fps) draw_fps_counter(overlay, 144.0f, *options.fps);
    draw_speed_lights(overlay, options.lights, standings.racers[racer].speed, standings.settings.kmh);
}

}  // namespace tavik_quil::hud
