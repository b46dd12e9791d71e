/*
 * Evaluates cubic segments between neighbouring points and turns a distance along the path into a
 * segment and a local t. rebuild_length_table fills the table by walking every segment with
 * point() and adding up short chords. sample_at_length reads only that table, so it answers for
 * the points as they were at the last rebuild.
 */
#include "helper/curve.hpp"

#include <algorithm>

#include "helper/checked.hpp"
#include "helper/fatal.hpp"

namespace tavik {

BezierPath BezierPath::circle(const glm::vec3& c, float r) {
    // Handle length of the four-arc cubic circle approximation.
    const float k = 0.5522847f * r;
    BezierPath path;
    // The points run +x, +z, -x, -z; each pair of handles is opposite and at right angles to the
    // radius, so the arcs join without a corner.
    path.points = {
        {c + glm::vec3(r, 0, 0), {0, 0, -k}, {0, 0, k}},
        {c + glm::vec3(0, 0, r), {k, 0, 0}, {-k, 0, 0}},
        {c + glm::vec3(-r, 0, 0), {0, 0, k}, {0, 0, -k}},
        {c + glm::vec3(0, 0, -r), {-k, 0, 0}, {k, 0, 0}},
    };
    path.closed = true;
    path.rebuild_length_table();
    return path;
}

std::size_t BezierPath::segment_count() const {
    if (points.size() < 2) return 0;
    return closed ? points.size() : points.size() - 1;
}

BezierPath::Controls BezierPath::controls(std::size_t segment) const {
    if (segment >= points.size()) fatal("bezier path: segment index out of range");
    const PathPoint& a = points[segment];
    // The modulo makes point 0 the successor of the last point, which forms the closing segment.
    const PathPoint& b = points[(segment + 1) % points.size()];
    return {a.pos, a.pos + a.handle_out, b.pos + b.handle_in, b.pos};
}

glm::vec3 BezierPath::point(std::size_t segment, float t) const {
    const Controls c = controls(segment);
    const float u = 1.0f - t;
    return u * u * u * c.c0 + 3.0f * u * u * t * c.c1 + 3.0f * u * t * t * c.c2 + t * t * t * c.c3;
}

// The derivative by t; at t = 0 it is three times the outgoing handle, so a zero handle gives a
// zero vector there.
glm::vec3 BezierPath::tangent(std::size_t segment, float t) const {
    const Controls c = controls(segment);
    const float u = 1.0f - t;
    return 3.0f * u * u * (c.c1 - c.c0) + 6.0f * u * t * (c.c2 - c.c1) + 3.0f * t * t * (c.c3 - c.c2);
}

void BezierPath::rebuild_length_table() {
    length_table_.clear();
    total_length_ = 0.0f;
    const std::size_t segments = segment_count();
    if (segments == 0) return;
    length_table_.reserve(segments * (samples_per_segment + 1) + 1);
    length_table_.push_back({0, 0.0f, 0.0f});
    glm::vec3 previous = points[0].pos;
    for (std::size_t i = 0; i < segments; ++i) {
        // Each later segment opens with its own t = 0 entry at the length reached so far, so its
        // first chord is interpolated from 0 and not from the previous segment's t = 1.
        if (i > 0) length_table_.push_back({i, total_length_, 0.0f});
        for (int k = 1; k <= samples_per_segment; ++k) {
            const float t = static_cast<float>(k) / samples_per_segment;
            const glm::vec3 p = point(i, t);
            total_length_ += glm::distance(previous, p);
            length_table_.push_back({i, total_length_, t});
            previous = p;
        }
    }
}

std::optional<PathPosition> BezierPath::sample_at_length(float distance) const {
    // A path whose points all coincide has entries but no length; the negated test also turns away
    // a NaN total.
    if (length_table_.size() < 2 || !(total_length_ > 0.0f)) return std::nullopt;
    const float d = checked::clamp(distance, 0.0f, total_length_);  // NaN gives the start
    // The binary search relies on lengths that never decrease along the table, which adding up
    // distances gives.
    const auto first_not_below = std::partition_point(
        length_table_.begin(), length_table_.end(), [d](const PathLengthSample& s) { return s.length < d; });
    const std::size_t a = static_cast<std::size_t>(first_not_below - length_table_.begin());
    // Distance 0 finds entry 0, which has no predecessor, so the pair (0, 1) is used instead.
    const std::size_t j = a == 0 ? 1 : std::min(a, length_table_.size() - 1);
    const PathLengthSample& q = length_table_[j - 1];
    const PathLengthSample& p = length_table_[j];
    if (q.segment != p.segment) return PathPosition{static_cast<std::size_t>(p.segment), p.t};
    const float span = p.length - q.length;
    // With lengths 2 and 4 around d = 3, f is 0.5 and t lands midway; a zero span would divide by
    // zero.
    const float f = span > 0.0f ? (d - q.length) / span : 0.0f;
    return PathPosition{static_cast<std::size_t>(p.segment), q.t + (p.t - q.t) * f};
}

}  // namespace tavik
