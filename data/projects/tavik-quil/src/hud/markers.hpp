#pragma once
// Target markers over the whole screen (turning rings with four spokes, set by
// the weapons every frame) and the full-screen blue and white flashes.

#include <span>

#include "hud/overlay2d.hpp"

namespace tavik_quil::hud {

struct ScreenMarker {
    float x = 0.0f;  // fractions 0..1 of the screen rectangle, from its top-left corner
    float y = 0.0f;
    bool locked = false;
};

struct ScreenFlashes {
    float blue_flash = 0.0f;  // level; 0 is none
    float white_flash = 0.0f;
};

// In screen pixels over `screen`, sized by its height; `clock` is the HUD's clock.
void draw_markers(Overlay2d& overlay, const tavik::overlay::OverlayRect& screen, std::span<const ScreenMarker> markers,
                  double clock, const ScreenFlashes& flashes);

}  // namespace tavik_quil::hud
