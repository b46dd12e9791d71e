// Draws the shipped project's pictures: the bitmap font page ui/font.png, the
// setup screen's background ui/loading.png, the logo tavik-quil_alpha.png and
// the window's and the desktop's icon icon.png, from a TrueType font (DejaVu Sans Mono by default). Run by hand when a
// picture should change; the pictures are committed.
//
//   g++ -O2 -std=c++20 make_project_pictures.cpp -o /tmp/make_project_pictures
//   /tmp/make_project_pictures data/projects/tavik-quil/project [FONT.ttf]
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Picture(int w, int h) : width(w), height(h), rgba(std::size_t(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

struct Colour {
    float r, g, b;
};

// Puts one glyph's coverage at (x, y) (its cell's top left, baseline at `baseline`)
// over the picture, in the colour, with coverage as opacity.
void draw_glyph(Picture& picture, const stbtt_fontinfo& font, float scale, int codepoint, float x, int y,
                int baseline, Colour colour, int clip_left, int clip_right) {
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* bitmap =
        stbtt_GetCodepointBitmapSubpixel(&font, scale, scale, x - std::floor(x), 0, codepoint, &w, &h, &xoff, &yoff);
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            const int px = int(std::floor(x)) + xoff + column, py = y + baseline + yoff + row;
            if (px < clip_left || px >= clip_right || py < 0 || py >= picture.height) continue;
            const float a = bitmap[row * w + column] / 255.0f;
            std::uint8_t* p = picture.at(px, py);
            const float old_a = p[3] / 255.0f;
            const float out_a = a + old_a * (1 - a);
            if (out_a <= 0) continue;
            const auto mix = [&](std::uint8_t old, float fresh) {
                return std::uint8_t(std::lround((fresh * 255 * a + old * old_a * (1 - a)) / out_a));
            };
            p[0] = mix(p[0], colour.r);
            p[1] = mix(p[1], colour.g);
            p[2] = mix(p[2], colour.b);
            p[3] = std::uint8_t(std::lround(out_a * 255));
        }
    }
    stbtt_FreeBitmap(bitmap, nullptr);
}

// A line of text centred on `centre_x`, each glyph advanced by the font's own width.
void draw_line(Picture& picture, const stbtt_fontinfo& font, float pixel_height, const std::string& text,
               float centre_x, int top, Colour colour) {
    const float scale = stbtt_ScaleForPixelHeight(&font, pixel_height);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    float width = 0;
    for (char c : text) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
        width += advance * scale;
    }
    float x = centre_x - width / 2;
    for (char c : text) {
        draw_glyph(picture, font, scale, c, x, top, int(std::lround(ascent * scale)), colour, 0, picture.width);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
        x += advance * scale;
    }
}

// 32 glyphs a row from '!' to '~', cells of 8 by 16 texels, each glyph within
// the cell's first 7 columns; white, its coverage in alpha.
Picture font_page(const stbtt_fontinfo& font) {
    // The page is square as every HUD page is; the rows below the glyphs stay clear.
    Picture page(256, 256);
    const float scale = stbtt_ScaleForPixelHeight(&font, 15.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    for (int code = 33; code <= 126; ++code) {
        const int column = (code - 33) % 32, row = (code - 33) / 32;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, code, &advance, &bearing);
        const float left = column * 8 + (7 - advance * scale) / 2;
        draw_glyph(page, font, scale, code, left, row * 16, int(std::lround(ascent * scale)) + 1, {1, 1, 1},
                   column * 8, column * 8 + 7);
    }
    return page;
}

Picture loading_picture(const stbtt_fontinfo& font) {
    Picture picture(640, 480);
    for (int y = 0; y < picture.height; ++y) {
        const float t = float(y) / (picture.height - 1);
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = picture.at(x, y);
            p[0] = std::uint8_t(20 + 30 * t);
            p[1] = std::uint8_t(40 + 50 * t);
            p[2] = std::uint8_t(90 + 60 * t);
            p[3] = 255;
        }
    }
    // The setup screen shows the picture squeezed to 612 by 400 with the logo over
    // its rows 30 to 138 and the dialog's panel over rows 167 to 443: the subtitle
    // goes between the two, a chequered finish band below the panel, and nothing
    // lies under the dialog's lines but the gradient.
    for (int y = 446; y < 478; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (((x / 16) + (y - 446) / 16) % 2 == 0) {
                std::uint8_t* p = picture.at(x, y);
                p[0] = p[1] = p[2] = 230;
            }
    draw_line(picture, font, 20, "radio-controlled toy car racing", 320, 142, {1.0f, 0.85f, 0.2f});
    return picture;
}

Picture logo(const stbtt_fontinfo& font) {
    Picture picture(512, 128);
    draw_line(picture, font, 96, "TAVIK-QUIL", 256, 12, {0.95f, 0.95f, 0.95f});
    return picture;
}

// 256 by 256: a rounded tile in the setup screen's blue with its finish band,
// and the letters TQ in the subtitle's yellow; clear outside the tile.
Picture icon(const stbtt_fontinfo& font) {
    constexpr int side = 256, radius = 40, margin = 8;
    Picture picture(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The distance outside the tile's rounded corners, for a soft edge.
            const float cx = std::clamp(float(x) + 0.5f, float(margin + radius), float(side - margin - radius));
            const float cy = std::clamp(float(y) + 0.5f, float(margin + radius), float(side - margin - radius));
            const float outside = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
            const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            const float t = float(y) / (side - 1);
            std::uint8_t* p = picture.at(x, y);
            const bool band = y >= 196 && y < 228 && ((x / 16) + (y - 196) / 16) % 2 == 0;
            p[0] = band ? 230 : std::uint8_t(20 + 30 * t);
            p[1] = band ? 230 : std::uint8_t(40 + 50 * t);
            p[2] = band ? 230 : std::uint8_t(90 + 60 * t);
            p[3] = std::uint8_t(std::lround(coverage * 255));
        }
    }
    draw_line(picture, font, 150, "TQ", side / 2.0f, 28, {1.0f, 0.85f, 0.2f});
    return picture;
}

bool write(const std::string& path, const Picture& picture) {
    if (stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4)) {
        std::printf("%s: %dx%d\n", path.c_str(), picture.width, picture.height);
        return true;
    }
    std::fprintf(stderr, "%s: can not write\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROJECT_FOLDER [FONT.ttf]\n", argv[0]);
        return 2;
    }
    const std::string project = argv[1];
    const std::string font_path = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    std::ifstream in(font_path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    stbtt_fontinfo font;
    if (bytes.empty() || !stbtt_InitFont(&font, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        std::fprintf(stderr, "%s: no TrueType font\n", font_path.c_str());
        return 1;
    }
    const bool ok = write(project + "/ui/font.png", font_page(font)) &&
                    write(project + "/ui/loading.png", loading_picture(font)) &&
                    write(project + "/tavik-quil_alpha.png", logo(font)) &&
                    write(project + "/icon.png", icon(font));
    return ok ? 0 : 1;
}
