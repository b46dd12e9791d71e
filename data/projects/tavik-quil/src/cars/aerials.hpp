#pragma once
// A car's radio aerial: a chain of joints under the node "aerial" that bends
// back and sideways as the car speeds up, brakes and turns, as a damped
// spring driven by the aerial's measured acceleration.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "cars/part_rest.hpp"

namespace tavik_quil::cars {

struct AerialState {
    std::optional<std::vector<PartRest>> joints;  // none: no aerial
    tavik::NodeItem aerial;
    std::uint8_t samples = 2;  // 2 none yet, 0 a position, 1 a position and a velocity
    glm::vec3 last_position{0.0f};
    glm::vec3 last_velocity{0.0f};
    float length = 0.0f;  // metres
    float stiffness = 0.0f;
    float damping = 0.0f;
    glm::vec3 bend{0.0f};  // radians about the joints' x, y and z
    glm::vec3 bend_rate{0.0f};
};

// "aerial_joint_0" … below the aerial, missing ones and those without a Transformation skipped.
std::vector<PartRest> collect_aerial_joints(const tavik::NodeItem& aerial, std::uint32_t sections);
// From the car's "model" and its "aerial" node's `dravon_aerial_…` properties.
AerialState make_aerial(const tavik::NodeItem& model);
// Nothing while `seconds` is 0.
void step_aerial(AerialState& aerial, float seconds);

}  // namespace tavik_quil::cars
