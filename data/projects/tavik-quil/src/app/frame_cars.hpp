#pragma once
// The cars' frame steps: the hover car's drive, the suspension models, the
// spinners and aerials, and the roster's stepping.

namespace tavik_quil::app {

class App;
struct FrameContext;

void hover_bodies_step(App& app, FrameContext& frame);
void suspension_models_step(App& app, FrameContext& frame);
void car_details_step(App& app, FrameContext& frame);
// Enter (the keyboard's confirm) drives the roster's next car, else Backspace
// (its back) the one before, as the frame's controls read them; the menus take
// those keys while they are on the screen.
void car_roster_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
