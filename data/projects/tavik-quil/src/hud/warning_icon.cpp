/*
 * Draws one tinted quad for a racer, with the blinking worked out from the clock alone, so no
 * state is kept between frames.
 */
#include "hud/warning_icon.hpp"

#include <algorithm>

#include "hud/time_format.hpp"

namespace tavik_quil::hud {

bool warning_icon_lit(double clock) {
    // A negative clock counts as 0, which is dark; 0.3 s gives 300, lit, and 0.6 s gives 600,
    // dark.
    const std::int64_t ms = std::max<std::int64_t>(truncated(clock * 1000.0), 0);
    return (ms & 256) != 0;
}

void draw_warning_icon(Overlay2d& overlay, const RacerStanding& racer, double clock) {
    if (!racer.wrong_way || racer.finish_time || !warning_icon_lit(clock)) return;
    overlay.push_quad(1, OverlayAnchor::Centre, {288.0f, 16.0f, 64.0f, 64.0f}, {129.0f, 65.0f, 62.0f, 62.0f},
                      Rgba(192, 192, 192, 192));
}

}  // namespace tavik_quil::hud
