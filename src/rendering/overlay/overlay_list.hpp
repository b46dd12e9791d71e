#pragma once
// The 2D overlay of one frame: textured triangle meshes and flat shapes in
// frame pixels (origin at the top left, y down), drawn over the rendered scene
// and beneath every GUI window. Colours are premultiplied RGBA bytes; the pass
// blends source + destination x (1 - source alpha), so a colour of alpha 0 adds
// light. Shapes are cut with hard edges, without anti-aliased fringes.
//
// Items keep the order they were added in. Consecutive items on the same
// texture share one batch, and each batch is one draw, so a page whose quads
// are added together costs one draw however many there are. Shapes use the
// untextured (white) batch.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include "rendering/gpu/handles.hpp"

namespace tavik::overlay {

// Premultiplied: (255, 0, 0, 128) is not a colour, (128, 0, 0, 128) is half-covering red.
using Rgba = glm::u8vec4;

struct OverlayVertex {
    glm::vec2 pos{0.0f};  // frame pixels
    glm::vec2 uv{0.0f};   // 0..1 across the texture
    Rgba rgba{255};       // multiplies the texel
};

// The picture a mesh samples. No texture: one white texel. No sampler: linear
// filtering, clamped to the edge.
struct OverlayTexture {
    gpu::TextureHandle texture{};
    gpu::SamplerHandle sampler{};
    friend bool operator==(const OverlayTexture&, const OverlayTexture&) = default;
};

struct Stroke {
    float width = 0.0f;  // pixels; 0 draws none
    Rgba rgba{0};
};

// min is the top-left corner, max the bottom-right one.
struct OverlayRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

// Items of one texture in drawing order; indices count from the batch's first vertex.
struct OverlayBatch {
    OverlayTexture texture;
    std::vector<OverlayVertex> vertices;
    std::vector<std::uint32_t> indices;
};

class OverlayList {
public:
    // Triangles: every three indices into `vertices`. A mesh with an index past its
    // vertices, or with a count that is not a multiple of three, is dropped (logged).
    void add_mesh(const OverlayTexture& texture, std::span<const OverlayVertex> vertices,
                  std::span<const std::uint32_t> indices);
    // The filled rectangle, then its stroke laid inside the edge. Corners are rounded
    // by `corner_radius` (at most half the shorter side).
    void add_rect(const OverlayRect& rect, Rgba fill, const Stroke& stroke = {}, float corner_radius = 0.0f);
    // A filled disc, then a ring of the stroke's width centred on the radius.
    void add_circle(glm::vec2 centre, float radius, Rgba fill, const Stroke& stroke = {});
    // A band of the stroke's width centred on the segment, with square-cut ends.
    void add_line(glm::vec2 from, glm::vec2 to, const Stroke& stroke);
    // A band through the points with mitred joins; `closed` joins the last point to the first.
    void add_path(std::span<const glm::vec2> points, bool closed, const Stroke& stroke);

    std::span<const OverlayBatch> batches() const { return std::span(batches_).first(used_); }
    bool empty() const { return used_ == 0; }
    // After the frame's overlay was drawn: the next frame starts empty, keeping the
    // batches' storage so that a steady overlay allocates nothing from frame to frame.
    void clear();

private:
    // The batch the next item of `texture` goes to: the last one when it has that texture.
    OverlayBatch& batch_for(const OverlayTexture& texture);
    // A flat-coloured polygon band: for each i the quad (outer[i], outer[i+1], inner[i+1], inner[i]).
    void add_band(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner, bool closed, Rgba rgba);
    // A convex polygon as a fan around its first point.
    void add_convex(std::span<const glm::vec2> points, Rgba rgba);

    std::vector<OverlayBatch> batches_;  // the first used_ hold this frame's items
    std::size_t used_ = 0;
};

}  // namespace tavik::overlay
