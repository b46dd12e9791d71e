#pragma once
// Reads an overlay back as what it shows: the glyphs of its font page with
// their screen places and characters, lines of text, and shape vertices.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "hud/overlay2d.hpp"

namespace tavik_quil::testing {

struct ShownGlyph {
    glm::vec2 min{0.0f};  // screen pixels
    glm::vec2 max{0.0f};
    char code = 0;
    tavik::overlay::Rgba colour{0};
};

// Every quad of a font page, read back by its texels (32 glyphs a row from '!', cells of 8 by 16).
inline std::vector<ShownGlyph> glyphs_of(const tavik::overlay::OverlayBatch& page) {
    std::vector<ShownGlyph> glyphs;
    for (std::size_t first = 0; first + 3 < page.vertices.size(); first += 4) {
        const auto& top_left = page.vertices[first];
        const auto& bottom_right = page.vertices[first + 3];
        const int column = static_cast<int>(std::lround((top_left.uv.x * 256.0f - 0.5f) / 8.0f));
        const int row = static_cast<int>(std::lround(top_left.uv.y * 256.0f / 16.0f));
        glyphs.push_back({top_left.pos, bottom_right.pos, static_cast<char>('!' + row * 32 + column), top_left.rgba});
    }
    return glyphs;
}

inline std::vector<ShownGlyph> glyphs_of(const Overlay2d& overlay) { return glyphs_of(overlay.pages()[0]); }

// The text whose glyphs have their top at y, left to right, with a space for
// every empty cell between two glyphs.
inline std::string line_at(const std::vector<ShownGlyph>& glyphs, float y) {
    std::vector<ShownGlyph> row;
    for (const ShownGlyph& g : glyphs)
        if (std::abs(g.min.y - y) < 0.01f) row.push_back(g);
    std::sort(row.begin(), row.end(), [](const ShownGlyph& a, const ShownGlyph& b) { return a.min.x < b.min.x; });
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            const float width = row[i].max.x - row[i].min.x;
            const long gap = std::lround((row[i].min.x - row[i - 1].max.x) / width);
            text.append(static_cast<std::size_t>(std::max(gap, 0L)), ' ');
        }
        text.push_back(row[i].code);
    }
    return text;
}

struct Word {
    float x = 0.0f;
    std::string text;
    bool operator==(const Word&) const = default;
};

// The runs of adjacent glyphs whose top is at y, left to right, each with its left edge.
inline std::vector<Word> words_at(const std::vector<ShownGlyph>& glyphs, float y) {
    std::vector<ShownGlyph> row;
    for (const ShownGlyph& g : glyphs)
        if (std::abs(g.min.y - y) < 0.01f) row.push_back(g);
    std::sort(row.begin(), row.end(), [](const ShownGlyph& a, const ShownGlyph& b) { return a.min.x < b.min.x; });
    std::vector<Word> words;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i == 0 || std::abs(row[i].min.x - row[i - 1].max.x) > 0.01f) words.push_back({row[i].min.x, {}});
        words.back().text.push_back(row[i].code);
    }
    return words;
}

inline std::ostream& operator<<(std::ostream& out, const Word& word) { return out << word.x << " \"" << word.text << '"'; }

// The left edge of the first glyph at y; NaN when none is there.
inline float line_x(const std::vector<ShownGlyph>& glyphs, float y) {
    float x = NAN;
    for (const ShownGlyph& g : glyphs)
        if (std::abs(g.min.y - y) < 0.01f && !(g.min.x >= x)) x = g.min.x;
    return x;
}

// An overlay over a 640 by 480 screen (scale 1, no offset) with a font page and an effects page.
inline Overlay2d plain_overlay() {
    return Overlay2d({{0, 0}, {640, 480}}, 1.0f, 0.0f,
                     {{tavik::gpu::TextureHandle{11}, {}}, {tavik::gpu::TextureHandle{22}, {}}});
}

}  // namespace tavik_quil::testing
