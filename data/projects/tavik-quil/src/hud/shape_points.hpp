#pragma once
// Outlines of the overlay's turned and pointed items, in the units of their centre.

#include <array>

#include <glm/vec2.hpp>

namespace tavik_quil::hud {

// The ten rim points of a five-pointed star, tip first and pointing up (screen
// y down), alternating between the outer radius and 0.45 of it.
std::array<glm::vec2, 10> star_points(glm::vec2 centre, float outer_radius);

// The corners of a square turned by `angle` radians, `radius` from its centre:
// at angle - 3 pi / 4, angle - pi / 4, angle + pi / 4 and angle + 3 pi / 4.
std::array<glm::vec2, 4> shape_points(glm::vec2 centre, float angle, float radius);

}  // namespace tavik_quil::hud
