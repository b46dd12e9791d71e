#pragma once
// The text colours and the centring rule every HUD piece uses.

#include <string_view>

#include "hud/overlay2d.hpp"
#include "hud/text.hpp"

namespace tavik_quil::hud {

inline constexpr Rgba cyan{0, 255, 255, 255};
inline constexpr Rgba white{255, 255, 255, 255};
inline constexpr Rgba orange{255, 170, 34, 255};

// The x of `text` in cells of `char_width` centred on the virtual screen (drawn with `Centre`).
inline float centred_x(std::string_view text, float char_width) {
    return 320.0f - static_cast<float>(text::char_count(text)) * char_width / 2.0f;
}

}  // namespace tavik_quil::hud
