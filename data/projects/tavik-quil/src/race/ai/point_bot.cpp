/*
 * Steers a car along an arc to one point and sets its speed by how far that point lies off its
 * nose. The stuck watch comes last because it replaces the pedals and steering.
 */
#include "race/ai/point_bot.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "race/ai/pursuit.hpp"

namespace tavik_quil::bot {

namespace {

constexpr float nearest_reach = 2.5f;
constexpr float slowest_share = 0.4f;  // of the pace, with the point straight behind

}  // namespace

tavik::VehicleDriveInput drive_to_point(BotDriver& driver, const CarPose& pose, const glm::vec3& target, float dt) {
    constexpr float pi = std::numbers::pi_v<float>;
    driver.wander_step(dt);
    const glm::vec3 d = target - pose.position;
    // Close to the target the distance is held at 2.5 m, as a tiny reach would ask for ever
    // sharper arcs.
    const float reach = std::max(std::sqrt(d.x * d.x + d.z * d.z), nearest_reach);
    const PursuitAngles angles = pursuit_angles(pose, target, reach);
    // Past the side the arc is no use: full lock toward the point.
    float steering = std::abs(angles.alpha) <= pi / 2.0f ? steering_of(pose, angles.delta)
                                                          : std::copysign(1.0f, angles.alpha);
    // The share of the pace is 1 straight ahead, 0.7 at a right angle and 0.4 straight behind.
    const float wanted = (1.0f - (1.0f - slowest_share) * std::min(std::abs(angles.alpha) / pi, 1.0f)) *
                         driver.pace_factor() * pose.top_speed * 1.1f;
    Pedals pedals = pedals_for(wanted, pose.speed);

    const float upside_down_time = pose.up.y < upright ? driver.trouble_timer + dt : 0.0f;
    const bool recover = upside_down_time > trouble_seconds;
    // Starting again from zero leaves a car still on its roof another full wait before the next
    // request.
    driver.trouble_timer = recover ? 0.0f : upside_down_time;

    reverse_when_stuck(driver, pose.speed, dt, pedals, steering);
    return {pedals.throttle, pedals.brake, steering, false, recover};
}

}  // namespace tavik_quil::bot
