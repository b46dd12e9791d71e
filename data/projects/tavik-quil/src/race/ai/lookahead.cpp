/*
 * Walks the AI node graph ahead of a car and lists the racing points with their running path
 * length, then finds a place along such a list by interpolating between neighbours.
 */
#include "race/ai/lookahead.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

namespace tavik_quil::track {

namespace {

constexpr int most_nodes_ahead = 64;
constexpr float line_margin = 0.1f;

}  // namespace

glm::vec3 racing_point(const TrackData& track, std::size_t node, float shift) {
    const AiNode& n = track.ai_nodes[node];
    // A line at 0.85 shifted by 0.1 would lie at 0.95 and is held at 0.9.
    return n.left + (n.right - n.left) * std::clamp(n.racing_line + shift, line_margin, 1.0f - line_margin);
}

std::vector<PathPoint> lookahead_points(const TrackData& track, const AiLocation& location, const CarPose& pose,
                                        float reach, float shift, std::uint64_t branch_seed) {
    const glm::vec3 on_segment = racing_point(track, location.from, shift) * (1.0f - location.t) +
                                 racing_point(track, location.to, shift) * location.t;
    std::vector<PathPoint> points{{pose.position, 0.0f}, {on_segment, glm::length(on_segment - pose.position)}};
    float s = points.back().s;
    std::size_t n = location.to;
    // The cap ends the walk on a loop of nodes so close together that the length hardly grows.
    for (int k = 0; k < most_nodes_ahead; ++k) {
        const glm::vec3 q = racing_point(track, n, shift);
        s += glm::length(q - points.back().point);
        points.push_back({q, s});
        const std::vector<std::size_t>& next = track.ai_nodes[n].next;
        // Tested after the point is added, so the list ends beyond the reach unless a dead end or
        // the cap stops it.
        if (s > reach || next.empty()) break;
        n = next[(static_cast<std::uint64_t>(n) + branch_seed) % next.size()];
    }
    return points;
}

glm::vec3 point_at_length(std::span<const PathPoint> points, float length) {
    for (std::size_t k = 1; k < points.size(); ++k) {
        const PathPoint& a = points[k - 1];
        const PathPoint& b = points[k];
        // Pairs of equal length are passed over, which keeps the division below from being by
        // zero. With lengths 4 and 10, a length of 7 gives f = 0.5.
        if (b.s >= length && a.s < b.s) {
            const float f = std::clamp((length - a.s) / (b.s - a.s), 0.0f, 1.0f);
            return a.point + (b.point - a.point) * f;
        }
    }
    return points.back().point;
}

}  // namespace tavik_quil::track
