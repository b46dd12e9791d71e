#pragma once
// A racer's car as the weapons and the battle see it: its world-space box and its velocity.

#include <glm/vec3.hpp>

#include "race/racer.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil {

struct CarBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 velocity{0.0f};
};

// The vehicle controller's chassis box (a small default box without one)
// through the car node's world matrix; the velocity is the racer's speed
// along the car's forward axis (the matrix's third axis, negated).
CarBounds car_bounds(const tavik::Scene& scene, const Racer& racer);

inline bool boxes_overlap(const glm::vec3& a_min, const glm::vec3& a_max, const glm::vec3& b_min,
                          const glm::vec3& b_max) {
    return a_min.x <= b_max.x && a_max.x >= b_min.x && a_min.y <= b_max.y && a_max.y >= b_min.y &&
           a_min.z <= b_max.z && a_max.z >= b_min.z;
}

}  // namespace tavik_quil
