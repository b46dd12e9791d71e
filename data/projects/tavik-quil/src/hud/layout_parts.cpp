/*
 * Draws single HUD items at fixed virtual positions on the left side, each function independent of
 * the others and of call order.
 */
#include "hud/layout_parts.hpp"

#include <fmt/format.h>

#include "hud/style.hpp"
#include "hud/text.hpp"
#include "hud/time_format.hpp"

namespace tavik_quil::hud {

// The source is a 64-texel square on page 1, drawn at one virtual unit per texel.
void draw_weapon_frame(Overlay2d& overlay) {
    overlay.push_quad(1, OverlayAnchor::Left, {16.0f, 56.0f, 64.0f, 64.0f}, {190.0f, 157.0f, 64.0f, 64.0f},
                      Rgba(224, 224, 224, 224));
}

void draw_player_name(Overlay2d& overlay, const RacerStanding& racer) {
    overlay.draw_text(OverlayAnchor::Left, 16.0f, 128.0f, 8.0f, 16.0f, orange, text::first_chars(racer.name, 16));
}

void draw_place(Overlay2d& overlay, std::uint32_t place) {
    const std::string number = fmt::format("{}", place);
    overlay.draw_text(OverlayAnchor::Left, 16.0f, 392.0f, 12.0f, 24.0f, white, number);
    // The suffix moves with the number of digits: a one-digit place ends at x 28 and its suffix
    // starts at 40, a two-digit one ends at 40 and its suffix starts at 52.
    overlay.draw_text(OverlayAnchor::Left, 28.0f + 12.0f * static_cast<float>(number.size()), 392.0f, 8.0f, 12.0f, cyan,
                      place_suffix(place));
}

void draw_fps_counter(Overlay2d& overlay, float x, std::uint32_t fps) {
    overlay.draw_text(OverlayAnchor::Left, x, 392.0f, 8.0f, 12.0f, cyan, "fps");
    overlay.draw_text(OverlayAnchor::Left, x, 404.0f, 8.0f, 12.0f, white, fmt::format("{}", fps));
}

}  // namespace tavik_quil::hud
