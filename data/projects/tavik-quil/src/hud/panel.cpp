/*
 * Draws a panel as two nested rounded boxes, the unfilled second one set in by the first one's
 * stroke width so that their strokes meet.
 */
#include "hud/panel.hpp"

namespace tavik_quil::hud {

void draw_panel(Overlay2d& overlay, OverlayAnchor anchor, const VirtualRect& rect) {
    overlay.push_rect(anchor, rect, Rgba(4, 10, 34, 176), Rgba(28, 44, 168, 255), 2.5f, 8.0f);
    constexpr float inset = 2.5f;
    overlay.push_rect(anchor, {rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset},
                      Rgba(0), Rgba(100, 120, 252, 255), 1.0f, 5.5f);
}

}  // namespace tavik_quil::hud
