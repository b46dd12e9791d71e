#pragma once
// The pictographs of the inspector's texts. The GUI library's characters are
// 16 bits wide here, so a code point above U+FFFF (🔒, 🗑, the kinds' icons)
// cannot reach it as it is: each one the engine shows is given a private-use
// point, and its glyph is rasterised from the symbol font into the GUI's font
// atlas under that point. Panels keep the real code points; every text goes
// through gui_text on its way to the GUI.

#include <optional>
#include <string>
#include <string_view>

struct ImFontAtlas;

namespace tavik::inspector {

// The symbol font, by resource name.
inline constexpr std::string_view symbol_font_name = "fonts/NotoSansSymbols2-Regular.ttf";

// The private-use point standing for a code point above U+FFFF, or none for
// one the engine does not show.
std::optional<char32_t> private_point(char32_t code_point);
// `text` with each code point above U+FFFF replaced by its private-use point
// (U+FFFD for one without); the rest passes unchanged.
std::string gui_text(std::string_view text);

// Builds the atlas afresh: the GUI's default font with the symbol font merged
// into it (the symbol blocks of the basic plane under their own points, the
// pictographs under their private-use ones). Without a readable symbol font
// (logged) the default font is built alone.
void build_fonts(ImFontAtlas& atlas);

}  // namespace tavik::inspector
