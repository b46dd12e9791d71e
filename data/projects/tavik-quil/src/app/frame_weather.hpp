#pragma once
// The weather's frame step: with a step of 0 the rain stands still in the air
// and no flash starts, but the fog still follows the camera.

#include "objects/particles/particles.hpp"
#include "objects/weather.hpp"

namespace tavik_quil::app {

struct FrameContext;

void weather_step(objects::Weather& weather, particles::Particles& particles, FrameContext& frame);

}  // namespace tavik_quil::app
