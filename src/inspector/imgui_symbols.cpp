#include "inspector/imgui_symbols.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <imgui.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "helper/console_log.hpp"
#include "helper/utf8.hpp"
#include "helper/whole_file.hpp"
#include "resources/resources.hpp"

namespace tavik::inspector {
namespace {

constexpr std::string_view log_target = "tavik::inspector::imgui_symbols";

// Every code point above U+FFFF the engine's panels and kinds show, ascending;
// the k-th stands at first_private_point + k.
constexpr std::array<char32_t, 11> pictographs = {
    0x1F316,  // waning gibbous moon: Alpha
    0x1F39E,  // film frames: Animation
    0x1F3A8,  // palette: Material
    0x1F3C3,  // runner: Character Controller
    0x1F463,  // footprints: Follow Controller
    0x1F4CC,  // pushpin: Transformation
    0x1F50A,  // loud speaker: Sound
    0x1F512,  // lock: the lock toggles
    0x1F5D1,  // waste basket: delete buttons
    0x1F697,  // automobile: Vehicle Controller
    0x1F6A4,  // speedboat: Transformation Animation
};
constexpr char32_t first_private_point = 0xE000;

// Every code point of the basic plane's symbol blocks (letterlike symbols to
// miscellaneous symbols and arrows) the engine's panels and kinds show,
// ascending, as the GUI's glyph ranges of one point each. Only these are taken
// from the symbol fonts: their whole blocks would hold thousands of glyphs in
// the atlas (about 12 MB with Symbola's).
constexpr std::array<ImWchar, 20> shown_symbols = {0x2139, 0x2194, 0x23EE, 0x23F0, 0x23F5, 0x23F8, 0x23F9,
                                                   0x25B6, 0x25CE, 0x25D1, 0x25FC, 0x2620, 0x263A, 0x26A0,
                                                   0x26AB, 0x2708, 0x2795, 0x27B0, 0x27F2, 0x2BAA};
constexpr auto shown_symbol_ranges = [] {
    std::array<ImWchar, 2 * shown_symbols.size() + 1> ranges{};
    for (std::size_t i = 0; i < shown_symbols.size(); ++i) ranges[2 * i] = ranges[2 * i + 1] = shown_symbols[i];
    return ranges;
}();

// The GUI's default font is drawn at this height.
constexpr float font_pixels = 13.0f;

// A symbol font read once, with what its glyphs are drawn from.
struct SymbolFont {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    bool usable = false;
};

SymbolFont load_symbol_font(const SymbolFontSource& source) {
    SymbolFont font;
    font.bytes = symbol_font_bytes(source);
    if (font.bytes.empty()) return font;
    font.usable = stbtt_InitFont(&font.info, font.bytes.data(), stbtt_GetFontOffsetForIndex(font.bytes.data(), 0)) != 0;
    if (!font.usable) log_error(log_target, "symbol font: {} is no TrueType font", source.package_path);
    return font;
}

// In the order their glyphs are taken: the first font that has one draws it.
std::vector<SymbolFont> load_symbol_fonts() {
    std::vector<SymbolFont> loaded;
    for (const SymbolFontSource& source : symbol_font_sources) loaded.push_back(load_symbol_font(source));
    return loaded;
}

struct PlacedGlyph {
    const SymbolFont* font;
    float scale;
    char32_t code_point;
    ImWchar private_point;
    int rect;
};

}  // namespace

std::vector<std::uint8_t> symbol_font_bytes(const SymbolFontSource& source) {
    std::vector<std::uint8_t> bytes;
    if (whole_file::read(source.package_path, bytes) == 0) return bytes;
    if (!source.resource_name.empty()) {
        if (auto shipped = resources::read_file(source.resource_name)) return std::move(*shipped);
    }
    log_warning(log_target, "symbol font: {} (Debian's {}) is not installed - its pictographs show as '?'",
                source.package_path, source.package);
    return {};
}

std::optional<char32_t> private_point(char32_t code_point) {
    const auto* found = std::lower_bound(pictographs.begin(), pictographs.end(), code_point);
    if (found == pictographs.end() || *found != code_point) return std::nullopt;
    return first_private_point + static_cast<char32_t>(found - pictographs.begin());
}

std::string gui_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> code = utf8::decode_next(text, pos);
        if (code && *code > 0xFFFF) {
            utf8::append(out, private_point(*code).value_or(0xFFFD));
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

void build_fonts(ImFontAtlas& atlas) {
    atlas.Clear();
    ImFontConfig base;
    base.SizePixels = font_pixels;
    ImFont* font = atlas.AddFontDefault(&base);

    // Read for this build only: the atlas keeps the glyphs drawn from them, not
    // the fonts (several megabytes).
    const std::vector<SymbolFont> fonts = load_symbol_fonts();
    // A code point the first font lacks is taken from the next one that has it.
    for (const SymbolFont& symbols : fonts) {
        if (!symbols.usable) continue;
        ImFontConfig merged;
        merged.MergeMode = true;
        merged.FontDataOwnedByAtlas = false;  // the bytes live until the glyphs are drawn
        merged.SizePixels = font_pixels;
        merged.GlyphRanges = shown_symbol_ranges.data();
        atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(symbols.bytes.data()), static_cast<int>(symbols.bytes.size()),
                                   font_pixels, &merged);
    }

    std::vector<PlacedGlyph> placed;
    for (std::size_t k = 0; k < pictographs.size(); ++k) {
        const int code = static_cast<int>(pictographs[k]);
        const auto having = std::find_if(fonts.begin(), fonts.end(), [&](const SymbolFont& symbols) {
            return symbols.usable && stbtt_FindGlyphIndex(&symbols.info, code) != 0;
        });
        if (having == fonts.end()) continue;  // no font has it: the GUI's fallback shows
        const stbtt_fontinfo& info = having->info;
        const float scale = stbtt_ScaleForPixelHeight(&info, font_pixels);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0, bearing = 0;
        stbtt_GetCodepointBitmapBox(&info, code, scale, scale, &x0, &y0, &x1, &y1);
        stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
        const auto point = static_cast<ImWchar>(first_private_point + k);
        const int rect = atlas.AddCustomRectFontGlyph(font, point, std::max(x1 - x0, 1), std::max(y1 - y0, 1),
                                                      static_cast<float>(advance) * scale,
                                                      ImVec2(static_cast<float>(x0), static_cast<float>(y0)));
        placed.push_back({&*having, scale, pictographs[k], point, rect});
    }
    atlas.Build();

    // Custom glyphs sit from the line's top; the box is from the baseline.
    const float ascent = std::round(font->Ascent);
    for (const PlacedGlyph& glyph : placed) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(glyph.rect);
        unsigned char* target = atlas.TexPixelsAlpha8 + rect->Y * atlas.TexWidth + rect->X;
        stbtt_MakeCodepointBitmap(&glyph.font->info, target, rect->Width, rect->Height, atlas.TexWidth, glyph.scale,
                                  glyph.scale, static_cast<int>(glyph.code_point));
        for (ImFontGlyph& entry : font->Glyphs) {
            if (entry.Codepoint != glyph.private_point) continue;
            entry.Y0 += ascent;
            entry.Y1 += ascent;
        }
    }
    // Every glyph is in the atlas's picture now: it lets go of the font bytes,
    // which go with this call.
    atlas.ClearInputData();
}

}  // namespace tavik::inspector
