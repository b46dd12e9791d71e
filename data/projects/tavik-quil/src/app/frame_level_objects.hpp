#pragma once
// The level objects' frame steps: the animated textures, the pianos and the
// throwers, and the car lights that follow the cars.

namespace tavik_quil::app {

class App;
struct FrameContext;

void texture_animation_step(App& app, FrameContext& frame);
// The cars of the piano's scene play it while the scene is active.
void pianos_step(App& app, FrameContext& frame);
void throwers_step(App& app, FrameContext& frame);
void car_lights_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
