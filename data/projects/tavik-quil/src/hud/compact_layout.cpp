/*
 * Writes one racer's place, name and a single progress text at fixed spots in the left corner.
 */
#include "hud/compact_layout.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "hud/style.hpp"
#include "hud/text.hpp"
#include "hud/time_format.hpp"

namespace tavik_quil::hud {

void draw_compact_hud(Overlay2d& overlay, const Standings& standings, std::size_t index) {
    const RacerStanding& racer = standings.racers[index];
    const auto l = OverlayAnchor::Left;
    overlay.draw_text(l, 16.0f, 16.0f, 16.0f, 32.0f, white, fmt::format("{}", racer.place));
    // Digits are 16 wide from x 16, so the suffix follows one digit at 32 and two at 48.
    overlay.draw_text(l, racer.place < 10 ? 32.0f : 48.0f, 16.0f, 12.0f, 20.0f, cyan, place_suffix(racer.place));
    overlay.draw_text(l, 80.0f, 16.0f, 16.0f, 32.0f, racer.player ? orange : white, text::first_chars(racer.name, 18));
    std::string progress;
    // Battle is tested first, so a finish time shows only outside it.
    if (standings.battle) {
        progress = format_time(standings.battle->time_left(index));
    } else if (racer.finish_time) {
        progress = format_time(*racer.finish_time);
    } else {
        const std::uint32_t laps = standings.settings.laps;
        // laps + 1 is the lap under way; the minimum keeps a racer with 3 of 3 laps done at "Lap
        // 3/3".
        progress = fmt::format("Lap {}/{}", std::min(laps, racer.laps + 1), laps);
    }
    overlay.draw_text(l, 80.0f, 52.0f, 12.0f, 24.0f, cyan, progress);
}

}  // namespace tavik_quil::hud
