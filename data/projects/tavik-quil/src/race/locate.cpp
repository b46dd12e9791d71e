// Where a point lies on the AI node graph, and which way the track runs.
// The local search round the last location keeps the frame's cost to a few
// nodes; the whole graph is searched only after a jump (a reset, the first
// frame) or when the neighbourhood holds nothing near enough.

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstddef>
#include <memory_resource>
#include <vector>

#include <glm/geometric.hpp>

#include "race/track_data.hpp"

namespace tavik_quil {

namespace {

constexpr int local_rounds = 4;  // the hint's node and up to three links beyond it
// How far beyond half the track's width a point may lie before the local result is given up.
constexpr float local_margin = 6.0f;

// Visits every segment that leaves node u. A dead end is visited as the segment (u, u), which has
// no length and which project_on_ai_segment treats as a single point.
template <typename Visit>
void for_each_candidate(const TrackData& track, std::size_t u, const Visit& visit) {
    const std::vector<std::size_t>& next = track.ai_nodes[u].next;
    if (next.empty()) {
        visit(u, u);
        return;
    }
    for (std::size_t v : next) visit(u, v);
}

glm::vec3 horizontal(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

glm::vec3 TrackData::ai_direction(std::size_t a, std::size_t b) const {
    const glm::vec3 d = horizontal(ai_nodes[b].midpoint() - ai_nodes[a].midpoint());
    const float length = glm::length(d);
    // Nodes that lie on, or straight above, one another have no horizontal direction; -z stands
    // in, so callers always get a unit vector for finite nodes.
    if (!(length > 0.001f)) return {0.0f, 0.0f, -1.0f};
    return d / length;
}

AiLocation TrackData::project_on_ai_segment(std::size_t a, std::size_t b, const glm::vec3& point) const {
    const glm::vec3 start = ai_nodes[a].midpoint();
    const glm::vec3 d = ai_nodes[b].midpoint() - start;
    const float length2 = glm::dot(d, d);
    // Clamped to the segment's ends; a segment of no length gives t = 0 and so measures from its
    // start.
    const float t = length2 > 0.000001f ? std::clamp(glm::dot(point - start, d) / length2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 off = point - (start + d * t);
    const float h2 = off.x * off.x + off.z * off.z;
    // Two measures of the same gap: one forgives the first 3.5 m of height, the other counts all
    // of it, both threefold. A point 5 m aside and 4 m above gets sqrt(25 + 1.5²) = 5.2 from the
    // first and sqrt(25 + 12²) = 13 from the second.
    const float forgiven = 3.0f * std::max(std::abs(off.y) - 3.5f, 0.0f);
    const float counted = 3.0f * off.y;
    return {a, b, t, std::sqrt(h2 + forgiven * forgiven), std::sqrt(h2 + counted * counted)};
}

std::optional<AiLocation> TrackData::locate(const glm::vec3& point, const std::optional<AiLocation>& hint) const {
    if (ai_nodes.empty()) return std::nullopt;
    // A hint whose node is not in this graph is ignored, and the whole graph is searched.
    if (hint && hint->from < ai_nodes.size()) {
        // Every car asks each frame: the few nodes of the search are kept on
        // the stack, and only a crowded junction spills onto the heap.
        std::array<std::byte, 1024> room;
        std::pmr::monotonic_buffer_resource lists(room.data(), room.size());
        std::pmr::vector<std::size_t> visited({hint->from}, &lists), frontier({hint->from}, &lists);
        std::optional<AiLocation> best;
        for (int round = 0; round < local_rounds && !frontier.empty(); ++round) {
            std::pmr::vector<std::size_t> next_round(&lists);
            for (std::size_t u : frontier) {
                for_each_candidate(*this, u, [&](std::size_t a, std::size_t b) {
                    const AiLocation found = project_on_ai_segment(a, b, point);
                    if (!best || found.distance < best->distance) best = found;
                });
                for (const std::vector<std::size_t>* links : {&ai_nodes[u].next, &ai_nodes[u].prev})
                    for (std::size_t v : *links) {
                        // The links run both ways and may close a loop, so without this check the
                        // rounds would keep returning to nodes already searched.
                        if (std::find(visited.begin(), visited.end(), v) != visited.end()) continue;
                        visited.push_back(v);
                        next_round.push_back(v);
                    }
            }
            frontier = std::move(next_round);
        }
        // The nearest segment is chosen by `distance` but accepted by `track_offset`. On a node 10
        // m wide the limit is 11 m, so a point straight above at 4 m, which counts as 12, leads to
        // the full search.
        if (best && best->track_offset < ai_nodes[best->from].width() * 0.5f + local_margin) return best;
    }
    std::optional<AiLocation> best;
    for (std::size_t u = 0; u < ai_nodes.size(); ++u)
        for_each_candidate(*this, u, [&](std::size_t a, std::size_t b) {
            const AiLocation found = project_on_ai_segment(a, b, point);
            // A plain < is false against NaN, so a NaN found first could never be replaced; the
            // total order ranks it as well.
            if (!best || std::strong_order(found.distance, best->distance) < 0) best = found;
        });
    return best;
}

// The direction from the mean of the previous points to the mean of the next ones, so a fork gives
// the middle way. At an open end the point itself stands in for the missing side; a point without
// links gives a zero vector.
glm::vec3 TrackData::path_direction(std::size_t i) const {
    const auto mean = [&](const std::vector<std::size_t>& links) {
        if (links.empty()) return path[i].position;
        glm::vec3 sum{0.0f};
        for (std::size_t j : links) sum += path[j].position;
        return sum / static_cast<float>(links.size());
    };
    const glm::vec3 d = mean(path[i].next) - mean(path[i].prev);
    const float length2 = glm::dot(d, d);
    if (!(length2 > 0.0f)) return glm::vec3(0.0f);
    return d / std::sqrt(length2);
}

glm::vec3 TrackData::path_direction_near(std::size_t i, const glm::vec3& point) const {
    const glm::vec3 d = path_direction(i);
    const glm::vec3 v = point - path[i].position;
    // A point ahead of i is blended toward the next path point, one behind it toward the previous
    // one; at a fork the first link decides.
    const std::vector<std::size_t>& toward = glm::dot(v, d) >= 0.0f ? path[i].next : path[i].prev;
    if (toward.empty()) return d;
    const std::size_t j = toward.front();
    // The neighbour's share grows from 0 to at most one half: 5 m along a 10 m gap gives 0.25. The
    // 0.01 keeps coinciding points from dividing by zero.
    const float f = std::min(glm::length(v) / std::max(glm::length(path[j].position - path[i].position), 0.01f), 1.0f) *
                    0.5f;
    const glm::vec3 e = d * (1.0f - f) + path_direction(j) * f;
    const float length2 = glm::dot(e, e);
    // Opposite directions can cancel out in the blend; the point's own direction is returned then.
    return length2 > 0.0f ? e / std::sqrt(length2) : d;
}

}  // namespace tavik_quil
