#pragma once
// The weapons' frame steps: the weapons step moves the pickups, rolls and
// fires the slots and plays its sounds; the shots step launches what the
// weapons step fired this frame and advances the race scene's shots.

namespace tavik_quil::app {
class App;
struct FrameContext;
}

namespace tavik_quil::weapons {

void weapons_step(app::App& app, app::FrameContext& frame);
void shots_step(app::App& app, app::FrameContext& frame);

}  // namespace tavik_quil::weapons
