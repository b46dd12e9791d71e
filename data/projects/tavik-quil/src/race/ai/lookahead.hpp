#pragma once
// The points ahead of a car along the AI node graph, shifted across the track,
// and the point at a given path length along them: what the drivers and the
// steering help steer toward.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "race/car_pose.hpp"
#include "race/track_data.hpp"

namespace tavik_quil {

// A point ahead and the path length from the car to it.
struct PathPoint {
    glm::vec3 point{0.0f};
    float s = 0.0f;
};

namespace track {

// The racing point of a node, its racing line shifted by `shift` of the width
// and held within 10 % of either edge.
glm::vec3 racing_point(const TrackData& track, std::size_t node, float shift);

// The car, its place on the located segment, then the racing points of the
// nodes ahead until the path is longer than `reach` (at most 64 nodes). At a
// fork the branch is next[(node + branch_seed) mod its count].
std::vector<PathPoint> lookahead_points(const TrackData& track, const AiLocation& location, const CarPose& pose,
                                        float reach, float shift, std::uint64_t branch_seed);

// The point `length` along the list; the last point when the list is shorter.
// The list must not be empty.
glm::vec3 point_at_length(std::span<const PathPoint> points, float length);

}  // namespace track

}  // namespace tavik_quil
