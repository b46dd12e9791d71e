#pragma once
// The game's 2D canvas: items laid out on a virtual screen of 640 by 480 units
// (as the legacy game drew) and mapped onto a rectangle of the real frame (the
// whole frame or one split-screen cell). Textured items go to one mesh per
// picture page, untextured ones to the shape list; painting hands the shapes
// over first and then the pages in the order asked, so every shape lies beneath
// every page and each page costs one draw. A new overlay is built for every
// frame and every drawing caller.
//
// Virtual x maps by the item's anchor (so items keep to the left edge, the
// centre or the right edge of a frame that is not 4:3); virtual y maps by the
// scale, and a point at y 240 or below also moves down by the lower offset.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "rendering/overlay/overlay_list.hpp"

namespace tavik_quil {

using Rgba = tavik::overlay::Rgba;

enum class OverlayAnchor : std::uint8_t { Left = 0, Centre = 1, Right = 2 };

// x, y, width, height in virtual units.
struct VirtualRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// u, v, width, height in texels of a 256 by 256 page; a negative width mirrors the picture.
struct TexelRect {
    float u = 0.0f;
    float v = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct OverlayFit {
    float scale = 1.0f;         // screen pixels per virtual unit
    float lower_offset = 0.0f;  // pixels added below virtual y 240
};

// The whole virtual height on a wide rectangle; on a tall one the lower half
// is pushed down to the bottom edge.
OverlayFit fit_overlay(glm::vec2 size);

class Overlay2d {
public:
    // One empty mesh per page, in the order given.
    Overlay2d(const tavik::overlay::OverlayRect& rect, float scale, float lower_offset,
              std::vector<tavik::overlay::OverlayTexture> pages);
    // Over `rect` with the scale and offset fit_overlay chooses for it.
    static Overlay2d fitted(const tavik::overlay::OverlayRect& rect, std::vector<tavik::overlay::OverlayTexture> pages);

    // Maps the items added from now on onto another rectangle (a split-screen cell, then the whole screen).
    void set_view(const tavik::overlay::OverlayRect& rect, float scale, float lower_offset);

    float map_x(OverlayAnchor anchor, float x) const;
    float map_y(float y) const;
    glm::vec2 map(OverlayAnchor anchor, glm::vec2 point) const { return {map_x(anchor, point.x), map_y(point.y)}; }
    // Both corners mapped on their own: an item across y 240 stretches by the offset.
    tavik::overlay::OverlayRect map_rect(OverlayAnchor anchor, const VirtualRect& rect) const;

    // Four vertices (top-left, top-right, bottom-left, bottom-right), two triangles.
    void push_quad(std::size_t page, OverlayAnchor anchor, const VirtualRect& rect, const TexelRect& texels, Rgba colour);
    // The whole page.
    void push_image(std::size_t page, OverlayAnchor anchor, const VirtualRect& rect, Rgba colour);
    // A shape: widths and radius in virtual units; the stroke lies inside the edge.
    void push_rect(OverlayAnchor anchor, const VirtualRect& rect, Rgba fill, Rgba stroke_colour, float stroke_width,
                   float corner_radius);
    // A five-pointed star: a vertex-coloured fan, then its outline (none for an outline of zero bytes).
    void push_star(OverlayAnchor anchor, glm::vec2 centre, float size, Rgba centre_colour, Rgba tip_colour,
                   Rgba outline_colour);
    // The direction marker of page 1, turned by `angle` radians.
    void push_marker(OverlayAnchor anchor, glm::vec2 centre, float angle, Rgba colour);
    // Bitmap text on page 0: one cell of char_width per UTF-8 character; only '!' to '~' draw.
    void draw_text(OverlayAnchor anchor, float x, float y, float char_width, float char_height, Rgba colour,
                   std::string_view text);

    // Untextured items in screen pixels, painted beneath the pages in the order added.
    tavik::overlay::OverlayList& shapes() { return shapes_; }
    const tavik::overlay::OverlayList& shapes() const { return shapes_; }
    std::span<const tavik::overlay::OverlayBatch> pages() const { return pages_; }
    const tavik::overlay::OverlayRect& rect() const { return rect_; }
    float scale() const { return scale_; }
    float lower_offset() const { return lower_offset_; }

    // The shapes, then the pages in `order`: a page out of range is skipped, each
    // is painted at most once, an empty one not at all.
    void paint(tavik::overlay::OverlayList& list, std::span<const std::size_t> order) &&;
    void paint_all(tavik::overlay::OverlayList& list) &&;

private:
    tavik::overlay::OverlayBatch& page(std::size_t index);
    void push_page_mesh(std::size_t page, std::span<const tavik::overlay::OverlayVertex> vertices,
                        std::span<const std::uint32_t> indices);

    std::vector<tavik::overlay::OverlayBatch> pages_;
    tavik::overlay::OverlayList shapes_;
    tavik::overlay::OverlayRect rect_;
    float scale_ = 1.0f;
    float lower_offset_ = 0.0f;
};

}  // namespace tavik_quil
