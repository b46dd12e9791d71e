#pragma once
// The race start of the frame: once the race scene is loaded and the first
// player's car stands in the physics world, the opponents are spawned on the
// front of the grid and join the session; then the pickups or the practice
// stars are set out. It runs once per race.

namespace tavik_quil::app {

class App;
struct FrameContext;

void race_start_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
