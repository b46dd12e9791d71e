#pragma once
// The collision sounds' frame step: first of every frame, whatever screen is shown.

namespace tavik_quil::app {

class App;
struct FrameContext;

void collision_sounds_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
