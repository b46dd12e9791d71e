/*
 * Computes outline points on circles around a centre; as screen y runs down, a growing angle turns
 * clockwise.
 */
#include "hud/shape_points.hpp"

#include <cmath>
#include <numbers>

namespace tavik_quil::hud {

namespace {
constexpr float pi = std::numbers::pi_v<float>;
}

std::array<glm::vec2, 10> star_points(glm::vec2 centre, float outer_radius) {
    std::array<glm::vec2, 10> points;
    for (int k = 0; k < 10; ++k) {
        const float radius = k % 2 == 0 ? outer_radius : 0.45f * outer_radius;
        // The first point is at -90 degrees, straight up, and each step adds 36 degrees: k = 1
        // lies at -54 degrees on the inner radius, k = 2 at -18 on the outer.
        const float angle = -pi / 2.0f + static_cast<float>(k) * (pi / 5.0f);
        points[k] = centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
    }
    return points;
}

std::array<glm::vec2, 4> shape_points(glm::vec2 centre, float angle, float radius) {
    std::array<glm::vec2, 4> points;
    const float offsets[4] = {-3.0f * pi / 4.0f, -pi / 4.0f, pi / 4.0f, 3.0f * pi / 4.0f};
    for (int k = 0; k < 4; ++k) {
        const float a = angle + offsets[k];
        points[k] = centre + radius * glm::vec2(std::cos(a), std::sin(a));
    }
    return points;
}

}  // namespace tavik_quil::hud
