#pragma once
// The first-run setup's place in the game's frame: while it is up it takes
// the frame's keys and draws its screen; when it hands over to a front end
// that is loaded already, the menus come up on it (one that still loads
// takes over in the scene-loaded hook).

namespace tavik_quil::app {

struct Flow;
struct FrameContext;

void first_run_setup_step(Flow flow, FrameContext& frame);

}  // namespace tavik_quil::app
