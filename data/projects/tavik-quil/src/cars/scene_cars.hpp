#pragma once
// The cars of a scene as the car sounds see them: the nodes of its vehicle
// controllers that carry the tag dravon_car, in controller order.

#include <vector>

#include "state/scene/scene.hpp"

namespace tavik_quil::cars {

std::vector<tavik::NodeItem> scene_car_nodes(const tavik::Scene& scene);

}  // namespace tavik_quil::cars
