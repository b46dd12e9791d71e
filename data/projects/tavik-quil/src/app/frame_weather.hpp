#pragma once
// The weather's frame step: with a step of 0 the rain stands still in the air
// and no flash starts, but the fog still follows the camera.

namespace tavik_quil::app {

class App;
struct FrameContext;

void weather_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
