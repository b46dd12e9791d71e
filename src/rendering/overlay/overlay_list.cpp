/*
 * Turns meshes, rectangles, circles and paths into coloured triangles, collected in batches in the
 * order they were added. The shape methods check their input, compute outline points in frame
 * pixels and hand these to add_convex for fills or add_band for strokes. Those two and add_mesh
 * ask batch_for for the batch to append to, so merging by texture happens in one place. Input is
 * checked before batch_for is called, because that call may already open a new batch.
 */
#include "rendering/overlay/overlay_list.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"

namespace tavik::overlay {

namespace {

constexpr std::string_view log_target = "tavik::rendering::overlay";
constexpr float pi = std::numbers::pi_v<float>;
// A mitred join reaches at most this many half-widths out, so a near-reversal
// of a path makes no spike across the screen.
constexpr float miter_limit = 4.0f;

// All four bytes must be 0. A colour with alpha 0 but some red, green or blue still counts as
// visible, since premultiplied blending adds its light.
bool invisible(Rgba rgba) { return rgba == Rgba(0); }

bool finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool drawable(const Stroke& stroke) {
    return std::isfinite(stroke.width) && stroke.width > 0.0f && !invisible(stroke.rgba);
}

// Turns the direction by a quarter: from (0, 0) to (10, 0) gives (0, 1), which is downwards on
// screen. The two points must differ, as a zero vector has no direction to normalise; add_path
// removes repeated points first.
glm::vec2 normal_of(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = glm::normalize(to - from);
    return {-d.y, d.x};
}

// The gap between a chord and its arc grows with the radius and shrinks with the square of the
// segment count, so a count following the square root keeps the gap about even. With density 8,
// radius 25 gives 40 segments, while radius 1 gives 8 and is raised to a least of 12.
int arc_segments(float radius, int least, int most, float density) {
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(radius) * density)), least, most);
}

// The outline of a rounded rectangle, clockwise on screen from the top-left arc;
// every corner gets segments + 1 points, also when its radius is 0.
std::vector<glm::vec2> rounded_outline(glm::vec2 min, glm::vec2 max, float radius, int segments) {
    // The order has to follow the angles below: each next corner starts a quarter turn after the
    // one before it.
    const glm::vec2 centres[4] = {{min.x + radius, min.y + radius},
                                  {max.x - radius, min.y + radius},
                                  {max.x - radius, max.y - radius},
                                  {min.x + radius, max.y - radius}};
    std::vector<glm::vec2> points;
    points.reserve(4 * (segments + 1));
    for (int corner = 0; corner < 4; ++corner) {
        // Screen y points down: the top-left arc runs from the left (pi) up to 3 pi / 2.
        const float start = pi + corner * (pi / 2.0f);
        for (int i = 0; i <= segments; ++i) {
            // With 0 segments the division would be 0 / 0, so the one point of each corner takes
            // the start angle itself.
            const float a = start + (segments == 0 ? 0.0f : (pi / 2.0f) * i / segments);
            points.push_back(centres[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    return points;
}

// The first point is not repeated at the end; add_convex and a closed add_band join the last point
// to the first themselves. A radius of 0 still gives the full count of points, all at the centre.
std::vector<glm::vec2> circle_outline(glm::vec2 centre, float radius, int segments) {
    std::vector<glm::vec2> points;
    points.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * pi * i / segments;
        points.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return points;
}

}  // namespace

// Compares with the last batch only, because joining an earlier one would change the drawing
// order: textures A, B, A make three batches. The returned reference holds until a later call
// grows batches_.
OverlayBatch& OverlayList::batch_for(const OverlayTexture& texture) {
    if (used_ > 0 && batches_[used_ - 1].texture == texture) return batches_[used_ - 1];
    if (used_ == batches_.size()) batches_.emplace_back();
    OverlayBatch& batch = batches_[used_++];
    batch.texture = texture;
    // The slot may still hold items from before a clear(); emptying the vectors here keeps their
    // capacity.
    batch.vertices.clear();
    batch.indices.clear();
    return batch;
}

void OverlayList::clear() { used_ = 0; }

void OverlayList::add_mesh(const OverlayTexture& texture, std::span<const OverlayVertex> vertices,
                           std::span<const std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        log_warning(log_target, "overlay: a mesh of {} indices is not made of triangles; it is left out", indices.size());
        return;
    }
    // Checked ahead of batch_for, so a rejected mesh leaves the list as it was.
    const auto past_end = std::find_if(indices.begin(), indices.end(), [&](std::uint32_t i) { return i >= vertices.size(); });
    if (past_end != indices.end()) {
        log_warning(log_target, "overlay: a mesh of {} vertices names vertex {}; it is left out", vertices.size(), *past_end);
        return;
    }
    if (indices.empty()) return;
    OverlayBatch& batch = batch_for(texture);
    // Indices arrive relative to the mesh and are stored relative to the batch: if the batch
    // already has 4 vertices, the triangle 0, 1, 2 becomes 4, 5, 6.
    const auto first = static_cast<std::uint32_t>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
    for (std::uint32_t i : indices) batch.indices.push_back(first + i);
}

void OverlayList::add_convex(std::span<const glm::vec2> points, Rgba rgba) {
    if (points.size() < 3) return;
    OverlayBatch& batch = batch_for({});
    const auto first = static_cast<std::uint32_t>(batch.vertices.size());
    for (glm::vec2 p : points) batch.vertices.push_back({p, {0.0f, 0.0f}, rgba});
    // Makes two triangles fewer than there are points: four points give (0, 1, 2) and (0, 2, 3),
    // each shifted by first.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) batch.indices.insert(batch.indices.end(), {first, first + i, first + i + 1});
}

void OverlayList::add_band(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner, bool closed, Rgba rgba) {
    const std::size_t n = std::min(outer.size(), inner.size());
    if (n < 2) return;
    OverlayBatch& batch = batch_for({});
    const auto first = static_cast<std::uint32_t>(batch.vertices.size());
    // The outer points go in as one run and the inner points as a second, so the inner partner of
    // an outer vertex lies exactly n places later.
    for (std::size_t i = 0; i < n; ++i) batch.vertices.push_back({outer[i], {0.0f, 0.0f}, rgba});
    for (std::size_t i = 0; i < n; ++i) batch.vertices.push_back({inner[i], {0.0f, 0.0f}, rgba});
    const std::size_t quads = closed ? n : n - 1;
    for (std::size_t i = 0; i < quads; ++i) {
        const auto o0 = first + static_cast<std::uint32_t>(i);
        // The wrap matters only for the last quad of a closed band. With n = 4 and first = 0, quad
        // 3 uses outer 3 and 0 and inner 7 and 4.
        const auto o1 = first + static_cast<std::uint32_t>((i + 1) % n);
        const auto i0 = o0 + static_cast<std::uint32_t>(n);
        const auto i1 = o1 + static_cast<std::uint32_t>(n);
        batch.indices.insert(batch.indices.end(), {o0, o1, i1, o0, i1, i0});
    }
}

void OverlayList::add_rect(const OverlayRect& rect, Rgba fill, const Stroke& stroke, float corner_radius) {
    if (!finite(rect.min) || !finite(rect.max) || rect.max.x <= rect.min.x || rect.max.y <= rect.min.y) return;
    const glm::vec2 size = rect.max - rect.min;
    const float half_side = std::min(size.x, size.y) / 2.0f;
    // A radius that is not finite gives square corners instead of dropping the rectangle.
    const float radius = std::isfinite(corner_radius) ? std::clamp(corner_radius, 0.0f, half_side) : 0.0f;
    const int segments = radius > 0.0f ? arc_segments(radius, 2, 24, 2.0f) : 0;
    const std::vector<glm::vec2> outline = rounded_outline(rect.min, rect.max, radius, segments);
    if (!invisible(fill)) add_convex(outline, fill);
    if (!drawable(stroke)) return;
    // Laid inside the edge; a stroke as wide as half the shorter side fills the rectangle.
    const float width = std::min(stroke.width, half_side);
    const glm::vec2 inset(width);
    // Both outlines need the same segment count, since add_band pairs their points by index. With
    // radius 10 and width 4 the inner arcs have radius 6 around the same centres; with width 12
    // their radius is 0, yet each corner keeps its number of points.
    const std::vector<glm::vec2> inner =
        rounded_outline(rect.min + inset, rect.max - inset, std::max(radius - width, 0.0f), segments);
    add_band(outline, inner, true, stroke.rgba);
}

void OverlayList::add_circle(glm::vec2 centre, float radius, Rgba fill, const Stroke& stroke) {
    if (!finite(centre) || !std::isfinite(radius) || radius <= 0.0f) return;
    const float outer_radius = drawable(stroke) ? radius + stroke.width / 2.0f : radius;
    // One count, taken from the outermost edge, serves the disc and both edges of the ring. Radius
    // 10 with a stroke of 4 fills up to 10 and lays the ring from 8 to 12, each in 28 segments. A
    // stroke wider than the diameter brings the inner edge down to the centre.
    const int segments = arc_segments(outer_radius, 12, 128, 8.0f);
    if (!invisible(fill)) add_convex(circle_outline(centre, radius, segments), fill);
    if (!drawable(stroke)) return;
    add_band(circle_outline(centre, outer_radius, segments),
             circle_outline(centre, std::max(radius - stroke.width / 2.0f, 0.0f), segments), true, stroke.rgba);
}

// Equal end points draw nothing, because add_path keeps just one of them.
void OverlayList::add_line(glm::vec2 from, glm::vec2 to, const Stroke& stroke) {
    const glm::vec2 points[2] = {from, to};
    add_path(points, false, stroke);
}

void OverlayList::add_path(std::span<const glm::vec2> points, bool closed, const Stroke& stroke) {
    if (!drawable(stroke)) return;
    // Repeated points make no segment and would give no direction.
    std::vector<glm::vec2> p;
    p.reserve(points.size());
    for (glm::vec2 point : points) {
        // One point that is not finite drops the whole path, not only its segments.
        if (!finite(point)) return;
        if (p.empty() || point != p.back()) p.push_back(point);
    }
    // A closed path may name its first point again at the end. Left in, a, b, c, a would get a
    // closing segment of length 0, which has no normal.
    if (closed && p.size() > 2 && p.front() == p.back()) p.pop_back();
    if (p.size() < 2) return;
    // Two points enclose nothing, so they are drawn as an open line instead of a band running
    // there and back.
    closed = closed && p.size() > 2;
    const std::size_t n = p.size();
    const float half = stroke.width / 2.0f;
    std::vector<glm::vec2> outer(n), inner(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool has_in = closed || i > 0;
        const bool has_out = closed || i + 1 < n;
        // The end points of an open path use the normal of their only segment for both sides,
        // which cuts the ends square.
        const glm::vec2 n_in = has_in ? normal_of(p[(i + n - 1) % n], p[i]) : normal_of(p[i], p[i + 1]);
        const glm::vec2 n_out = has_out ? normal_of(p[i], p[(i + 1) % n]) : n_in;
        glm::vec2 offset = n_out * half;
        const glm::vec2 sum = n_in + n_out;
        // When the path turns straight back the two normals cancel and leave no mitre direction;
        // the offset then stays on the outgoing normal.
        if (glm::dot(sum, sum) > 1e-8f) {
            const glm::vec2 miter = glm::normalize(sum);
            // The dot product is the cosine of half the turn, so dividing by it keeps the band's
            // edges at full distance. For (0, 0), (10, 0), (10, 10) and width 2, the corner has
            // reach 1.414 and offset (-1, 1), giving edge points (9, 1) and (11, -1). Below a
            // cosine of 0.25 the reach stays at 4.
            const float reach = 1.0f / std::max(glm::dot(miter, n_out), 1.0f / miter_limit);
            offset = miter * (half * reach);
        }
        outer[i] = p[i] + offset;
        inner[i] = p[i] - offset;
    }
    add_band(outer, inner, closed, stroke.rgba);
}

}  // namespace tavik::overlay
