#pragma once
// The spring and axle models of legacy cars: each hangs from its own anchor
// on the body and is turned and stretched every frame so that its far end
// lands on its wheel. Nothing is kept between frames.

#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::cars {

// One car's models ("spring_front_left", "axle_back_right", …) below its "model".
void place_suspension_models(const tavik::NodeItem& car);
// The cars of the scene's vehicle controllers whose node is resolved.
void place_scene_suspension_models(const tavik::Scene& scene);
// Every scene of the engine, active or not.
void update_suspension_models(tavik::Engine& engine);

}  // namespace tavik_quil::cars
