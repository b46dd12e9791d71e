#pragma once
// The emitters' and the particles' frame steps: a step of 0 emits, moves and
// removes nothing.

namespace tavik_quil::app {

struct FrameContext;

void emitters_step(FrameContext& frame);
void particles_step(FrameContext& frame);

}  // namespace tavik_quil::app
