#pragma once
// Pure-pursuit steering toward a point ahead on a list of path points.

#include <span>

#include "race/ai/lookahead.hpp"
#include "race/car_pose.hpp"

namespace tavik_quil::bot {

// The steering (-1..1, positive to the left) that puts the car's wheels on the
// arc through the point a speed-dependent distance ahead (2.5 m to 14 m).
float pursuit_steer(const CarPose& pose, std::span<const PathPoint> points);

// The same toward one point `reach` metres away: the angle to it in the car's
// frame (positive to the left) and the wheel angle of the arc through it.
struct PursuitAngles {
    float alpha = 0.0f;
    float delta = 0.0f;
};
PursuitAngles pursuit_angles(const CarPose& pose, const glm::vec3& target, float reach);
float steering_of(const CarPose& pose, float delta);

}  // namespace tavik_quil::bot
