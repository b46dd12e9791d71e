#pragma once
// The race HUD's frame step: the HUD of the running race is drawn onto the
// engine's overlay with the race as the step found it. The weapons give it the
// slots, the lock-on markers and the Global Pulse's flash; the level's
// lightning its white flash.

namespace tavik_quil::app {

class App;
struct FrameContext;

void hud_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
