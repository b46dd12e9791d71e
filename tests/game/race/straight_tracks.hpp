#pragma once
// Small tracks built in code, for the geometry of the queries: a straight run
// of AI nodes along -z, with whatever else a test adds.

#include <cstddef>
#include <vector>

#include "race/track_data.hpp"

namespace tavik_quil::testing {

// Node i at (x, y, -spacing i), `width` wide across x, linked to i + 1; the
// last node has no next.
inline void add_run(TrackData& track, std::size_t count, float x = 0.0f, float y = 0.0f, float width = 6.0f,
                    float spacing = 10.0f) {
    const std::size_t first = track.ai_nodes.size();
    for (std::size_t k = 0; k < count; ++k) {
        AiNode node;
        const glm::vec3 mid{x, y, -spacing * static_cast<float>(k)};
        node.left = mid - glm::vec3(width * 0.5f, 0, 0);
        node.right = mid + glm::vec3(width * 0.5f, 0, 0);
        if (k > 0) node.prev.push_back(first + k - 1);
        if (k + 1 < count) node.next.push_back(first + k + 1);
        track.ai_nodes.push_back(node);
    }
}

inline TrackData straight_track(std::size_t count = 10, float width = 6.0f) {
    TrackData track;
    add_run(track, count, 0.0f, 0.0f, width);
    return track;
}

}  // namespace tavik_quil::testing
