/*
 * Collects a frame's drawing as meshes, mapping the 640 by 480 virtual screen to pixels at the
 * moment of each push. Plain shapes go to one list, and textured quads to one batch per page,
 * chosen by index. Paint then hands over the shapes first and the pages after them, so the order
 * of calls decides what covers what only within the shapes or within one page. Painting uses the
 * overlay up, so a new one is needed for the next frame.
 */
#include "hud/overlay2d.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "helper/fatal.hpp"
#include "hud/shape_points.hpp"
#include "rendering/overlay/fixed_cell_font.hpp"

namespace tavik_quil {

namespace overlay = tavik::overlay;

namespace {

constexpr float virtual_width = 640.0f;
constexpr float virtual_height = 480.0f;
// Points from this virtual y down take the lower offset.
constexpr float lower_half = 240.0f;
// Texel coordinates are divided by this fixed size, not by that of the loaded picture, so
// positions on a page are always given on a 256 by 256 grid.
constexpr float page_texels = 256.0f;

// The font page of every overlay: 32 glyphs a row in code order from '!', in
// cells of 8 by 16 texels, each glyph 7 texels wide and half a texel in.
overlay::FixedCellFont bitmap_font() {
    overlay::FixedCellFont font;
    font.page_texels = {page_texels, page_texels};
    font.cell_texels = {8.0f, 16.0f};
    font.glyph_left = 0.5f;
    font.glyph_width = 7.0f;
    font.columns = 32;
    font.first_code = U'!';
    font.last_code = U'~';
    return font;
}

glm::vec2 uv(float u, float v) { return {u / page_texels, v / page_texels}; }

}  // namespace

// The tighter direction sets the scale, and height left over becomes the offset of the lower half.
// 1920 by 1080 gives min(3, 2.25) = 2.25 and no offset; 800 by 1000 gives 1.25 and 1000 - 600 =
// 400, which keeps the bottom items at the bottom edge.
OverlayFit fit_overlay(glm::vec2 size) {
    // fmin takes the other quotient when one is not a number.
    const float scale = std::fmin(size.x / virtual_width, size.y / virtual_height);
    const float offset = size.y - virtual_height * scale;
    return {scale, std::isnan(offset) ? 0.0f : std::max(offset, 0.0f)};
}

Overlay2d::Overlay2d(const overlay::OverlayRect& rect, float scale, float lower_offset,
                     std::vector<overlay::OverlayTexture> pages)
    : rect_(rect), scale_(scale), lower_offset_(lower_offset) {
    pages_.reserve(pages.size());
    for (const overlay::OverlayTexture& texture : pages) pages_.push_back({texture, {}, {}});
}

Overlay2d Overlay2d::fitted(const overlay::OverlayRect& rect, std::vector<overlay::OverlayTexture> pages) {
    const OverlayFit fit = fit_overlay(rect.max - rect.min);
    return Overlay2d(rect, fit.scale, fit.lower_offset, std::move(pages));
}

// Affects later pushes only: vertices already collected were mapped with the old view and stay
// where they are. That lets several views share one overlay.
void Overlay2d::set_view(const overlay::OverlayRect& rect, float scale, float lower_offset) {
    rect_ = rect;
    scale_ = scale;
    lower_offset_ = lower_offset;
}

// With a rect from 0 to 1920 and scale 2.25, Left puts x 16 at 36, Centre puts x 320 at 960, and
// Right puts x 624 at 1920 - 16 * 2.25 = 1884. Extra width therefore opens up between the three
// groups.
float Overlay2d::map_x(OverlayAnchor anchor, float x) const {
    switch (anchor) {
    case OverlayAnchor::Left: return rect_.min.x + x * scale_;
    case OverlayAnchor::Centre: return (rect_.min.x + rect_.max.x) / 2.0f + (x - virtual_width / 2.0f) * scale_;
    case OverlayAnchor::Right: return rect_.max.x - (virtual_width - x) * scale_;
    }
    // Reached only by a value outside the enum, which is treated as Left.
    return rect_.min.x + x * scale_;
}

float Overlay2d::map_y(float y) const { return rect_.min.y + y * scale_ + (y >= lower_half ? lower_offset_ : 0.0f); }

// The two corners are mapped separately, so a rect that begins above y 240 and ends at or below it
// grows taller by the lower offset.
overlay::OverlayRect Overlay2d::map_rect(OverlayAnchor anchor, const VirtualRect& rect) const {
    return {map(anchor, {rect.x, rect.y}), map(anchor, {rect.x + rect.width, rect.y + rect.height})};
}

// Every push to a page goes through this check, so a wrong index stops the program instead of
// writing outside the vector.
overlay::OverlayBatch& Overlay2d::page(std::size_t index) {
    if (index >= pages_.size())
        tavik::fatal(fmt::format("index out of bounds: the len is {} but the index is {}", pages_.size(), index));
    return pages_[index];
}

void Overlay2d::push_page_mesh(std::size_t index, std::span<const overlay::OverlayVertex> vertices,
                               std::span<const std::uint32_t> indices) {
    overlay::OverlayBatch& mesh = page(index);
    // The caller's indices count from 0 within its own vertices, so they are shifted by what the
    // batch already holds: after one quad, index 2 becomes 6. The count must be read before the
    // insert.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), vertices.begin(), vertices.end());
    for (std::uint32_t i : indices) mesh.indices.push_back(first + i);
}

void Overlay2d::push_quad(std::size_t index, OverlayAnchor anchor, const VirtualRect& rect, const TexelRect& texels,
                          Rgba colour) {
    const overlay::OverlayRect at = map_rect(anchor, rect);
    const float u0 = texels.u, v0 = texels.v, u1 = texels.u + texels.width, v1 = texels.v + texels.height;
    const std::array<overlay::OverlayVertex, 4> vertices{{{at.min, uv(u0, v0), colour},
                                                          {{at.max.x, at.min.y}, uv(u1, v0), colour},
                                                          {{at.min.x, at.max.y}, uv(u0, v1), colour},
                                                          {at.max, uv(u1, v1), colour}}};
    // The corners are in row order, top left, top right, bottom left, bottom right, so the two
    // triangles share the diagonal from 1 to 2.
    constexpr std::array<std::uint32_t, 6> indices{0, 1, 2, 2, 1, 3};
    push_page_mesh(index, vertices, indices);
}

void Overlay2d::push_image(std::size_t index, OverlayAnchor anchor, const VirtualRect& rect, Rgba colour) {
    push_quad(index, anchor, rect, {0.0f, 0.0f, page_texels, page_texels}, colour);
}

void Overlay2d::push_rect(OverlayAnchor anchor, const VirtualRect& rect, Rgba fill, Rgba stroke_colour,
                          float stroke_width, float corner_radius) {
    // The radius is scaled, rounded and held to 0..255: 6 units at scale 2.25 are 13.5 and become
    // 14. One that is not finite counts as 0, a square corner.
    const float radius = std::isfinite(corner_radius) ? std::clamp(std::round(corner_radius * scale_), 0.0f, 255.0f) : 0.0f;
    shapes_.add_rect(map_rect(anchor, rect), fill, {stroke_width * scale_, stroke_colour}, radius);
}

void Overlay2d::push_star(OverlayAnchor anchor, glm::vec2 centre, float size, Rgba centre_colour, Rgba tip_colour,
                          Rgba outline_colour) {
    const glm::vec2 middle = map(anchor, centre);
    const std::array<glm::vec2, 10> rim = hud::star_points(middle, size * scale_);
    // A fan: vertex 0 is the middle and 1 to 10 are the rim, so the colour blends from the centre
    // outwards.
    std::array<overlay::OverlayVertex, 11> vertices;
    vertices[0] = {middle, {0.0f, 0.0f}, centre_colour};
    for (std::size_t k = 0; k < rim.size(); ++k) vertices[k + 1] = {rim[k], {0.0f, 0.0f}, tip_colour};
    std::array<std::uint32_t, 30> indices;
    for (std::uint32_t k = 0; k < 10; ++k) {
        indices[3 * k] = 0;
        indices[3 * k + 1] = k + 1;
        // The tenth triangle wraps round to rim vertex 1 and closes the star.
        indices[3 * k + 2] = k < 9 ? k + 2 : 1;
    }
    shapes_.add_mesh({}, vertices, indices);
    // A fully zero colour means no outline; otherwise the line is at least one pixel wide, even on
    // a small view.
    const float width = outline_colour == Rgba(0) ? 0.0f : std::max(scale_, 1.0f);
    shapes_.add_path(rim, true, {width, outline_colour});
}

// The corners are computed in virtual units and then mapped one by one. Unlike those of push_quad
// they are listed around the square, hence the different index pattern.
void Overlay2d::push_marker(OverlayAnchor anchor, glm::vec2 centre, float angle, Rgba colour) {
    const std::array<glm::vec2, 4> corners = hud::shape_points(centre, angle, 32.0f);
    const std::array<glm::vec2, 4> texels{{{2.0f, 66.0f}, {62.0f, 66.0f}, {62.0f, 126.0f}, {2.0f, 126.0f}}};
    std::array<overlay::OverlayVertex, 4> vertices;
    for (std::size_t k = 0; k < 4; ++k) vertices[k] = {map(anchor, corners[k]), uv(texels[k].x, texels[k].y), colour};
    constexpr std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    push_page_mesh(1, vertices, indices);
}

// Each glyph becomes a quad on page 0, stretched from its texel cell to the requested character
// size. The font table is built on the first call and shared by all overlays.
void Overlay2d::draw_text(OverlayAnchor anchor, float x, float y, float char_width, float char_height, Rgba colour,
                          std::string_view text) {
    static const overlay::FixedCellFont font = bitmap_font();
    for (const overlay::GlyphQuad& glyph : font.glyph_quads(text, {x, y}, {char_width, char_height})) {
        push_quad(0, anchor, {glyph.position.x, glyph.position.y, glyph.size.x, glyph.size.y},
                  {glyph.texel_min.x, glyph.texel_min.y, font.glyph_width, font.cell_texels.y}, colour);
    }
}

// Callable only on an rvalue, since it empties the shapes and pages at the end; a later push to a
// page would then fail the index check.
void Overlay2d::paint(overlay::OverlayList& list, std::span<const std::size_t> order) && {
    for (const overlay::OverlayBatch& shape : shapes_.batches()) list.add_mesh(shape.texture, shape.vertices, shape.indices);
    std::vector<bool> painted(pages_.size(), false);
    for (std::size_t index : order) {
        // An index that is out of range or was painted before is skipped, so a page never appears
        // twice.
        if (index >= pages_.size() || painted[index]) continue;
        painted[index] = true;
        const overlay::OverlayBatch& mesh = pages_[index];
        if (mesh.indices.empty() && mesh.vertices.empty()) continue;
        list.add_mesh(mesh.texture, mesh.vertices, mesh.indices);
    }
    shapes_.clear();
    pages_.clear();
}

// Paints in index order, so page 1 covers the text of page 0 wherever they overlap, whichever was
// pushed first.
void Overlay2d::paint_all(overlay::OverlayList& list) && {
    std::vector<std::size_t> order(pages_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::move(*this).paint(list, order);
}

}  // namespace tavik_quil
