/*
 * Picks a sign's picture by its kind and draws it with a fade taken from the slide value.
 */
#include "hud/track_sign.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavik_quil::hud {

namespace {

// A negative width is the picture mirrored.
constexpr std::array<TexelRect, 11> sign_table{{
    {127, 1, -62, 62}, {63, 1, -62, 62}, {126, 65, -61, 62}, {255, 1, -62, 62}, {65, 1, 62, 62}, {1, 1, 62, 62},
    {65, 65, 62, 62},  {193, 1, 62, 62}, {1, 65, 62, 62},    {129, 1, 62, 62},  {193, 65, 62, 62},
}};

}  // namespace

TexelRect sign_texels(std::uint64_t kind) { return sign_table[std::min<std::uint64_t>(kind, sign_table.size() - 1)]; }

std::uint8_t sign_alpha(float t) {
    float a = 255.0f;
    // The fade is a ramp of 128 at each end: a slide of 576 gives (640 - 576) * 2 = 128, one of 64
    // also gives 128, and everything from 128 to 512 is opaque.
    if (t > 512.0f) a = (640.0f - t) * 2.0f;
    else if (t < 128.0f) a = t * 2.0f;
    return static_cast<std::uint8_t>(std::clamp(a, 0.0f, 255.0f));
}

void draw_track_sign(Overlay2d& overlay, const RacerStanding& racer) {
    if (racer.wrong_way || !racer.shown_sign || racer.finish_time) return;
    const std::uint8_t a = sign_alpha(racer.sign_slide);
    // The alpha fills all four channels because colours are premultiplied, so the picture fades
    // without changing its tint.
    overlay.push_quad(1, OverlayAnchor::Centre, {288.0f, 16.0f, 64.0f, 64.0f}, sign_texels(*racer.shown_sign), Rgba(a, a, a, a));
}

}  // namespace tavik_quil::hud
