#pragma once
// The pictographs of the inspector's texts. The GUI library's characters are
// 16 bits wide here, so a code point above U+FFFF (🔒, 🗑, the kinds' icons)
// cannot reach it as it is: each one the engine shows is given a private-use
// point, and its glyph is rasterised from the symbol font into the GUI's font
// atlas under that point. Panels keep the real code points; every text goes
// through gui_text on its way to the GUI. The symbol fonts are Debian's, read
// from where their packages install them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImFontAtlas;

namespace tavik::inspector {

// Where a symbol font is: the file of the Debian package that installs it,
// and the copy the engine ships among its resources (none for a font it
// does not ship).
struct SymbolFontSource {
    std::string_view package;
    std::string_view package_path;
    std::string_view resource_name;
};
// The symbol fonts, in the order their glyphs are taken: Noto's symbols, then
// Symbola's for what they lack (letterlike symbols, the kinds' pictographs).
inline constexpr std::array<SymbolFontSource, 2> symbol_font_sources = {{
    {"fonts-noto-core", "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
     "fonts/NotoSansSymbols2-Regular.ttf"},
    {"fonts-symbola", "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", ""},
}};

// The font's bytes: the package's file where it is installed, else the copy
// among the engine's resources where there is one; none (a warning) when
// neither reads.
std::vector<std::uint8_t> symbol_font_bytes(const SymbolFontSource& source);

// The private-use point standing for a code point above U+FFFF, or none for
// one the engine does not show.
std::optional<char32_t> private_point(char32_t code_point);
// `text` with each code point above U+FFFF replaced by its private-use point
// (U+FFFD for one without); the rest passes unchanged.
std::string gui_text(std::string_view text);

// Builds the atlas afresh: the GUI's default font with the symbol fonts merged
// into it (the symbol blocks of the basic plane under their own points, the
// pictographs under their private-use ones). A font that does not read is
// logged and left out; what no font has shows as the GUI's fallback.
void build_fonts(ImFontAtlas& atlas);

}  // namespace tavik::inspector
