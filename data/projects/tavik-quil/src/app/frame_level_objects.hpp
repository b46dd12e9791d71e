#pragma once
// The level objects' frame steps: the animated textures, the pianos and the
// throwers, and the car lights that follow the cars.

#include <vector>

#include "cars/car_sounds.hpp"
#include "objects/car_lights.hpp"
#include "objects/piano.hpp"
#include "objects/texture_animation.hpp"
#include "objects/throwers.hpp"

namespace tavik_quil::app {

struct FrameContext;

void texture_animation_step(objects::TexAnim& tex_anim, FrameContext& frame);
// The cars of the piano's scene play it while the scene is active.
void pianos_step(std::vector<objects::Piano>& pianos, FrameContext& frame);
// Each thrown object knocks when struck.
void throwers_step(objects::Throwers& throwers, cars::CarSounds& car_sounds, FrameContext& frame);
void car_lights_step(objects::CarLights& car_lights, FrameContext& frame);

}  // namespace tavik_quil::app
