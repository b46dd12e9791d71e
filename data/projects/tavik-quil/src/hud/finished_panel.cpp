/*
 * Draws the small result box a racer gets while another player is still driving. The early returns
 * come before the first draw call, so a case that doesn't apply leaves the overlay untouched.
 * Place and time vary in length and are centred by centred_x, while the fixed word has its x
 * worked out by hand.
 */
#include "hud/finished_panel.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "hud/style.hpp"
#include "hud/panel.hpp"
#include "hud/text.hpp"
#include "hud/time_format.hpp"

namespace tavik_quil::hud {

void draw_finished_panel(Overlay2d& overlay, const Standings& standings, std::size_t racer) {
    if (racer >= standings.racers.size() || standings.over) return;
    const RacerStanding& shown = standings.racers[racer];
    // Must stay ahead of the dereference of finish_time further down.
    if (!shown.finish_time) return;
    const bool player_driving = std::any_of(standings.racers.begin(), standings.racers.end(),
                                            [](const RacerStanding& r) { return r.player && !r.finish_time; });
    if (!player_driving) return;
    const auto c = OverlayAnchor::Centre;
    draw_panel(overlay, c, {200.0f, 112.0f, 240.0f, 116.0f});
    const std::string place = fmt::format("{}{}", shown.place, place_suffix(shown.place));
    overlay.draw_text(c, centred_x(place, 16.0f), 120.0f, 16.0f, 32.0f, orange, place);
    // Eight characters of 12 units make 96, so starting at 272 centres the word on 320.
    overlay.draw_text(c, 272.0f, 158.0f, 12.0f, 24.0f, cyan, "Finished");
    const std::string time = format_time(*shown.finish_time);
    overlay.draw_text(c, centred_x(time, 8.0f), 192.0f, 8.0f, 16.0f, white, time);
}

}  // namespace tavik_quil::hud
