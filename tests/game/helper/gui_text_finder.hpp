#pragma once
// Finds a line of text that the GUI drew in a screenshot, glyph by glyph: the
// GUI's default font at its 13 pixels is a pixel font, so the strokes of a
// glyph are lit and the gaps between them stay dark.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace tavik_quil::testing_support {

// Each pixel of a line of text: lit, dark, or an edge that may go either way.
enum class MaskPixel : unsigned char { dark, lit, edge };

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<MaskPixel> pixels;  // rows from the top
};

// The pixels that `text` (ASCII) lights, as the GUI lays it out from its font
// atlas (the engine's font settings: 13 pixels, glyphs rasterised at three
// times the width and filtered down).
inline TextMask gui_text_mask(std::string_view text) {
    ImFontAtlas atlas;
    ImFontConfig config;
    config.SizePixels = 13.0f;
    ImFont* font = atlas.AddFontDefault(&config);
    atlas.Build();
    unsigned char* texels = nullptr;
    int atlas_width = 0, atlas_height = 0;
    atlas.GetTexDataAsAlpha8(&texels, &atlas_width, &atlas_height);
    const auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, atlas_width - 1);
        y = std::clamp(y, 0, atlas_height - 1);
        return static_cast<float>(texels[y * atlas_width + x]);
    };
    // Bilinear, as the GUI's texture is sampled.
    const auto sample = [&](float u, float v) {
        const float x = u * static_cast<float>(atlas_width) - 0.5f, y = v * static_cast<float>(atlas_height) - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        const float top = texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx;
        const float bottom = texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    };
    TextMask mask;
    mask.height = static_cast<int>(font->FontSize);
    for (const char c : text) mask.width += static_cast<int>(font->FindGlyph(static_cast<ImWchar>(c))->AdvanceX);
    mask.pixels.assign(static_cast<std::size_t>(mask.width * mask.height), MaskPixel::dark);
    float pen = 0.0f;
    for (const char c : text) {
        const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(c));
        if (glyph->X1 > glyph->X0 && glyph->Y1 > glyph->Y0)
            for (int y = 0; y < mask.height; ++y)
                for (int x = 0; x < mask.width; ++x) {
                    const float gx = (static_cast<float>(x) + 0.5f - pen - glyph->X0) / (glyph->X1 - glyph->X0);
                    const float gy = (static_cast<float>(y) + 0.5f - glyph->Y0) / (glyph->Y1 - glyph->Y0);
                    if (gx < 0 || gx > 1 || gy < 0 || gy > 1) continue;
                    const float alpha = sample(glyph->U0 + gx * (glyph->U1 - glyph->U0),
                                               glyph->V0 + gy * (glyph->V1 - glyph->V0));
                    MaskPixel& pixel = mask.pixels[static_cast<std::size_t>(y * mask.width + x)];
                    if (alpha > 170.0f) pixel = MaskPixel::lit;
                    else if (alpha > 60.0f && pixel == MaskPixel::dark) pixel = MaskPixel::edge;
                }
        pen += glyph->AdvanceX;
    }
    return mask;
}

struct TextFound {
    int x = 0;
    int y = 0;
};

// The top left corner of the first place in the RGB picture (rows from the
// top) where the text stands in light letters on a darker ground.
inline std::optional<TextFound> find_gui_text(const std::vector<unsigned char>& rgb, int width, int height,
                                              std::string_view text) {
    const TextMask mask = gui_text_mask(text);
    const auto luma = [&](int x, int y) {
        const unsigned char* p = &rgb[static_cast<std::size_t>(3 * (y * width + x))];
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    };
    for (int y = 0; y + mask.height <= height; ++y)
        for (int x = 0; x + mask.width <= width; ++x) {
            bool found = true;
            for (int my = 0; found && my < mask.height; ++my)
                for (int mx = 0; found && mx < mask.width; ++mx) {
                    const int l = luma(x + mx, y + my);
                    switch (mask.pixels[static_cast<std::size_t>(my * mask.width + mx)]) {
                        case MaskPixel::lit: found = l > 170; break;
                        case MaskPixel::dark: found = l < 140; break;
                        case MaskPixel::edge: break;
                    }
                }
            if (found) return TextFound{x, y};
        }
    return std::nullopt;
}

}  // namespace tavik_quil::testing_support
