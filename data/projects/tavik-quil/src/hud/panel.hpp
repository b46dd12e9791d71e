#pragma once
// The HUD's panel look: a dark, see-through rounded box with a blue double edge.

#include "hud/overlay2d.hpp"

namespace tavik_quil::hud {

void draw_panel(Overlay2d& overlay, OverlayAnchor anchor, const VirtualRect& rect);

}  // namespace tavik_quil::hud
