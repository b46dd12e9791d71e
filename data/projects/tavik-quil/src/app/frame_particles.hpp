#pragma once
// The emitters' and the particles' frame steps: a step of 0 emits, moves and
// removes nothing.

namespace tavik_quil::app {

class App;
struct FrameContext;

void emitters_step(App& app, FrameContext& frame);
void particles_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
