/*
 * Works out a steering value and how strongly it should apply for a car that faces against the
 * track or nears its edge. A car facing backwards gets a fixed strong turn; otherwise the strength
 * grows towards the edge and the steering comes from pursuing points ahead on the path. No result
 * means no help.
 */
#include "race/steer_assist.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "race/ai/lookahead.hpp"
#include "race/ai/pursuit.hpp"

namespace tavik_quil::track {

namespace {

constexpr float wrong_way_strength = 0.85f;
constexpr float edge_band = 0.2f;  // the share of the width next to each edge where the help starts
constexpr float look_ahead_time = 0.4f;
constexpr float assist_reach = 16.0f;

// 0 on an edge, 0.5 in the middle; the largest float where it cannot be told.
float edge_nearness(const TrackData& track, const glm::vec3& point, const std::optional<AiLocation>& hint) {
    constexpr float unknown = std::numeric_limits<float>::max();
    const std::optional<AiLocation> found = track.locate(point, hint);
    if (!found) return unknown;
    const AiNode& a = track.ai_nodes[found->from];
    const AiNode& b = track.ai_nodes[found->to];
    // Height is dropped, so banking or a car in the air does not change the share across the
    // track.
    const auto flat = [](glm::vec3 v) { return glm::vec3(v.x, 0.0f, v.z); };
    const glm::vec3 left = flat(a.left * (1.0f - found->t) + b.left * found->t);
    const glm::vec3 right = flat(a.right * (1.0f - found->t) + b.right * found->t);
    const glm::vec3 across = right - left;
    const float width2 = glm::dot(across, across);
    // Written as a negation so that NaN is refused too; a track narrower than 0.1 m cannot be
    // divided by.
    if (!(width2 >= 0.01f)) return unknown;
    // On a 10 m width, 1 m from the left edge gives 0.1. Beyond an edge the result turns negative.
    const float s = glm::dot(flat(point) - left, across) / width2;
    return std::min(std::min(s, 1.0f - s), unknown);
}

}  // namespace

std::optional<SteerHelp> steer_assist(const TrackData& track, const std::optional<AiLocation>& location,
                                      const CarPose& pose) {
    // Needs a known location and at least 1 m/s either way; a NaN speed fails the test as well.
    if (!location || !(std::abs(pose.speed) >= 1.0f) || track.ai_nodes.empty()) return std::nullopt;
    const glm::vec3 direction = track.ai_direction(location->from, location->to);
    if (glm::dot(direction, pose.forward) < 0.0f) {
        // The side on which the track's direction lies picks the sign, and driving in reverse
        // flips it.
        float steering = std::copysign(1.0f, pose.speed);
        if (glm::dot(direction, pose.right) > 0.0f) steering = -steering;
        return SteerHelp{steering, wrong_way_strength};
    }
    if (pose.speed < 0.0f) return std::nullopt;
    // The worse of here and 0.4 s ahead counts: at 20 m/s the second point lies 8 m in front.
    const float nearness =
        std::min(edge_nearness(track, pose.position, location),
                 edge_nearness(track, pose.position + pose.forward * pose.speed * look_ahead_time, location));
    // A nearness of 0.1 gives 0.5, and on or past the edge 1. An unknown nearness is so large that
    // it clamps to 0, which means no help.
    const float strength = std::clamp((edge_band - nearness) / edge_band, 0.0f, 1.0f);
    if (strength == 0.0f) return std::nullopt;
    const std::vector<PathPoint> points = lookahead_points(track, *location, pose, assist_reach, 0.0f, 0);
    return SteerHelp{bot::pursuit_steer(pose, points), strength};
}

}  // namespace tavik_quil::track
