/*
 * Picks a point on the path at a distance that grows with speed, and turns the angle to it into a
 * share of the car's full lock.
 */
#include "race/ai/pursuit.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace tavik_quil::bot {

namespace {

constexpr float time_ahead = 0.35f;  // seconds of driving to the point steered at
constexpr float nearest_ahead = 2.5f;
constexpr float farthest_ahead = 14.0f;

}  // namespace

PursuitAngles pursuit_angles(const CarPose& pose, const glm::vec3& target, float reach) {
    const glm::vec3 d = target - pose.position;
    const float alpha = std::atan2(-glm::dot(d, pose.right), glm::dot(d, pose.forward));
    // With a wheelbase of 2.5 m, a reach of 10 m and the point 30 degrees to the left, this is
    // atan(0.25), about 14 degrees.
    const float delta = std::atan(std::sin(alpha) * 2.0f * pose.wheelbase / std::max(reach, 0.1f));
    return {alpha, delta};
}

float steering_of(const CarPose& pose, float delta) {
    return std::clamp(delta / std::max(pose.max_steer, 0.1f), -1.0f, 1.0f);
}

float pursuit_steer(const CarPose& pose, std::span<const PathPoint> points) {
    // At 10 m/s the point lies 6 m ahead; a car rolling backwards uses 2.5 m.
    const float reach = std::min(std::max(pose.speed, 0.0f) * time_ahead + nearest_ahead, farthest_ahead);
    const glm::vec3 target = points.empty() ? glm::vec3(0.0f) : track::point_at_length(points, reach);
    return steering_of(pose, pursuit_angles(pose, target, reach).delta);
}

}  // namespace tavik_quil::bot
