#pragma once
// The wrong-way warning at the top centre, blinking 256 ms on and 256 ms off.

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

// Whether the blinking icon is lit at the HUD's clock (bit 8 of its whole milliseconds).
bool warning_icon_lit(double clock);

// Only while the racer drives the wrong way, has not finished and the icon is lit.
void draw_warning_icon(Overlay2d& overlay, const RacerStanding& racer, double clock);

}  // namespace tavik_quil::hud
