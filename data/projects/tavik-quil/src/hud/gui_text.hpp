#pragma once
// Text of the game's own screens at a point size: the overlay's bitmap font
// scaled so that a character is `size` units high and half as wide, laid out
// from its left edge or centred on the point, on the 640 by 480 screen.

#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

#include "hud/overlay2d.hpp"

namespace tavik_quil::hud {

enum class TextAlign : std::uint8_t { Left = 0, Centre = 1 };

inline constexpr float title_text_size = 22.0f;
inline constexpr float body_text_size = 13.0f;

// The virtual rect the text takes: `at` is its top-left corner, or the middle of its top edge.
VirtualRect gui_text_rect(glm::vec2 at, float size, std::string_view text, TextAlign align);

// Draws the text (one cell per UTF-8 character) and answers its rect.
VirtualRect draw_gui_text(Overlay2d& overlay, OverlayAnchor anchor, glm::vec2 at, float size, Rgba colour,
                          std::string_view text, TextAlign align = TextAlign::Left);

}  // namespace tavik_quil::hud
