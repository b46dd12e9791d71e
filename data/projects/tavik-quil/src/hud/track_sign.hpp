#pragma once
// The track sign at the top centre: it fades in as the racer reaches it and
// out as it slides away, and gives way to the wrong-way warning.

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

// The sign's picture on the effects page (kinds past 10 show the last one).
TexelRect sign_texels(std::uint64_t kind);

// The fade for a slide of 640 (just reached) counting down to 0.
std::uint8_t sign_alpha(float sign_slide);

// Only when the racer shows a sign, drives the right way and has not finished.
void draw_track_sign(Overlay2d& overlay, const RacerStanding& racer);

}  // namespace tavik_quil::hud
