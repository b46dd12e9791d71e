#pragma once
// The results table: every racer by place, in one column of up to 15 rows, or
// in as many columns of 15 as the field needs.

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

// `menu_closed` adds the hint that Enter opens the race menu.
void draw_results(Overlay2d& overlay, const Standings& standings, bool menu_closed);

}  // namespace tavik_quil::hud
