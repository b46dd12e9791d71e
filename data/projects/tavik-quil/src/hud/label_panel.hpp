#pragma once
// The gaps to the cars ahead and behind, bottom left: green when the car ahead
// is near or the car behind is far, red the other way round.

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

// Nothing when the racer has neither label.
void draw_label_panel(Overlay2d& overlay, const RacerStanding& racer);

}  // namespace tavik_quil::hud
