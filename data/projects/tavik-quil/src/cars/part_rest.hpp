#pragma once
// A decoration node the game moves (a spinner, an aerial joint) with the
// local matrix it had when first seen: every pose is that rest times a turn.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "state/scene/node.hpp"

namespace tavik_quil::cars {

struct PartRest {
    tavik::NodeItem node;
    glm::mat4 rest{1.0f};
};

// The nodes that have a Transformation, in order, each with its matrix.
std::vector<PartRest> collect_part_nodes(const std::vector<tavik::NodeItem>& nodes);
// The part turned by `turn` in its own frame, after its rest transform.
void pose_part(const PartRest& part, const glm::quat& turn);
void restore_part(const PartRest& part);

}  // namespace tavik_quil::cars
