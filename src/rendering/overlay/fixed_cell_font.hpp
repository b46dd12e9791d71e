#pragma once
// A bitmap font of fixed cells on one texture page: glyphs sit in code order
// from `first_code`, `columns` to a row, each in a cell of `cell_texels`. Text is
// laid out one cell per UTF-8 character, spaces, control characters and codes
// the page does not hold included: those only advance. A byte that starts no
// well-formed sequence counts as one character.

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "rendering/overlay/overlay_list.hpp"

namespace tavik::overlay {

// One drawn character: where it goes (in the caller's units) and what it samples.
struct GlyphQuad {
    std::size_t cell = 0;     // the character's number in the text, from 0
    char32_t code = 0;
    glm::vec2 position{0.0f};  // top-left corner
    glm::vec2 size{0.0f};
    glm::vec2 texel_min{0.0f};  // the glyph's rectangle on the page, in texels
    glm::vec2 texel_max{0.0f};
    glm::vec2 uv_min{0.0f};  // the same, 0..1 across the page
    glm::vec2 uv_max{0.0f};
};

struct FixedCellFont {
    OverlayTexture page;
    glm::vec2 page_texels{256.0f, 256.0f};
    glm::vec2 cell_texels{8.0f, 16.0f};
    // The glyph inside its cell: its left edge and width, in texels (the cell's full height).
    float glyph_left = 0.5f;
    float glyph_width = 7.0f;
    std::uint32_t columns = 32;
    char32_t first_code = U'!';
    char32_t last_code = U'~';

    // The glyphs of `text` in cells of `cell_size` from `origin`, left to right:
    // character e occupies origin + (e * cell_size.x, 0). Only codes the page holds make a quad.
    std::vector<GlyphQuad> glyph_quads(std::string_view text, glm::vec2 origin, glm::vec2 cell_size) const;
    // The number of cells `text` advances by.
    static std::size_t cell_count(std::string_view text);
};

// The glyphs as one mesh on the font's page in a single colour: four vertices a glyph
// (top-left, top-right, bottom-left, bottom-right), two triangles.
void add_glyphs(OverlayList& list, const FixedCellFont& font, std::span<const GlyphQuad> glyphs, Rgba rgba);

}  // namespace tavik::overlay
