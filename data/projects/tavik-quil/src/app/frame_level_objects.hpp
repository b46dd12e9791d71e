#pragma once
// The level objects' frame steps: the animated textures, the pianos and the
// throwers, and the car lights that follow the cars.

namespace tavik_quil::app {

struct FrameContext;

void texture_animation_step(FrameContext& frame);
// The cars of the piano's scene play it while the scene is active.
void pianos_step(FrameContext& frame);
void throwers_step(FrameContext& frame);
void car_lights_step(FrameContext& frame);

}  // namespace tavik_quil::app
