#pragma once
// The level's light on a car: the legacy game darkens or brightens models by
// the level's "model_rgb"; a car placed in the level takes it on its colours.

#include <vector>

#include "state/scene/node.hpp"

namespace tavik_quil::cars {

// The car's materials' base colours × max(light, 0)^2.2; a light of 1 (within 0.001) changes nothing.
void apply_level_light(const std::vector<tavik::NodeItem>& scene_nodes, const tavik::NodeItem& car);

}  // namespace tavik_quil::cars
