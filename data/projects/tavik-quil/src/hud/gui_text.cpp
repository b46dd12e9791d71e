/*
 * Lays out and draws text by one size value, with the measuring kept apart from the drawing so
 * that both give the same rect.
 */
#include "hud/gui_text.hpp"

#include "hud/text.hpp"

namespace tavik_quil::hud {

namespace {

// The font's cells are 8 by 16 texels.
constexpr float cell_aspect = 0.5f;

}  // namespace

// Ten characters at size 22 are 10 * 22 * 0.5 = 110 units wide; centred on x 320 they start at
// 265.
VirtualRect gui_text_rect(glm::vec2 at, float size, std::string_view text, TextAlign align) {
    const float width = static_cast<float>(text::char_count(text)) * size * cell_aspect;
    const float left = align == TextAlign::Centre ? at.x - width / 2.0f : at.x;
    return {left, at.y, width, size};
}

VirtualRect draw_gui_text(Overlay2d& overlay, OverlayAnchor anchor, glm::vec2 at, float size, Rgba colour,
                          std::string_view text, TextAlign align) {
    const VirtualRect rect = gui_text_rect(at, size, text, align);
    overlay.draw_text(anchor, rect.x, rect.y, size * cell_aspect, size, colour, text);
    return rect;
}

}  // namespace tavik_quil::hud
