/*
 * Turns UTF-8 text into textured quads and those into one mesh. glyph_quads decodes the text and
 * works out, for each character the page holds, its place in the layout and on the page;
 * add_glyphs then needs only the quads, the font's page and a colour. Nothing is kept between
 * calls.
 */
#include "rendering/overlay/fixed_cell_font.hpp"

#include "helper/utf8.hpp"

namespace tavik::overlay {

std::vector<GlyphQuad> FixedCellFont::glyph_quads(std::string_view text, glm::vec2 origin,
                                                  glm::vec2 cell_size) const {
    std::vector<GlyphQuad> quads;
    // Keeps the UV divisions below from dividing by zero.
    const glm::vec2 page = glm::max(page_texels, glm::vec2(1.0f));
    std::size_t cell = 0;
    // cell advances in the loop header, so characters skipped by continue still take up room: in
    // "A B" the B is at cell 2.
    for (std::size_t pos = 0; pos < text.size(); ++cell) {
        const std::optional<char32_t> code = utf8::decode_next(text, pos);
        if (!code || *code < first_code || *code > last_code || columns == 0) continue;
        // With the default layout 'A' is 65 - 33 = slot 32, which is column 0, row 1, so its
        // corner is texel (0, 16).
        const std::uint32_t slot = static_cast<std::uint32_t>(*code - first_code);
        const glm::vec2 cell_corner(static_cast<float>(slot % columns) * cell_texels.x,
                                    static_cast<float>(slot / columns) * cell_texels.y);
        GlyphQuad quad;
        quad.cell = cell;
        quad.code = *code;
        quad.position = origin + glm::vec2(static_cast<float>(cell) * cell_size.x, 0.0f);
        quad.size = cell_size;
        quad.texel_min = cell_corner + glm::vec2(glyph_left, 0.0f);
        quad.texel_max = quad.texel_min + glm::vec2(glyph_width, cell_texels.y);
        quad.uv_min = quad.texel_min / page;
        quad.uv_max = quad.texel_max / page;
        quads.push_back(quad);
    }
    return quads;
}

// Must step through the text exactly as glyph_quads does, or widths and glyph positions would
// disagree.
std::size_t FixedCellFont::cell_count(std::string_view text) {
    std::size_t cells = 0;
    for (std::size_t pos = 0; pos < text.size(); ++cells) utf8::decode_next(text, pos);
    return cells;
}

void add_glyphs(OverlayList& list, const FixedCellFont& font, std::span<const GlyphQuad> glyphs, Rgba rgba) {
    std::vector<OverlayVertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(glyphs.size() * 4);
    indices.reserve(glyphs.size() * 6);
    for (const GlyphQuad& g : glyphs) {
        // Indices count from this mesh's own vertices: the second glyph starts at 4 and adds 4, 5,
        // 6, 6, 5, 7.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        const glm::vec2 far = g.position + g.size;
        vertices.push_back({g.position, g.uv_min, rgba});
        vertices.push_back({{far.x, g.position.y}, {g.uv_max.x, g.uv_min.y}, rgba});
        vertices.push_back({{g.position.x, far.y}, {g.uv_min.x, g.uv_max.y}, rgba});
        vertices.push_back({far, g.uv_max, rgba});
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
    }
    list.add_mesh(font.page, vertices, indices);
}

}  // namespace tavik::overlay
