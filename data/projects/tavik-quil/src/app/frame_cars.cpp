// The cars' frame steps: the hover car's drive, the suspension models, the
// spinners and aerials, and the roster's stepping. The hover drive and the
// decorations stand still while the game is paused, and the roster does not
// step; the suspension models follow the wheels at any time.
#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/frontend_frame.hpp"
#include "cars/car_details.hpp"
#include "cars/car_roster.hpp"
#include "cars/hover_step.hpp"
#include "cars/suspension_models.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

// Enter (the keyboard's confirm) drives the roster's next car, else Backspace
// (its back) the one before, as the frame's controls read them; the menus take
// those keys while they are on the screen.
void step_car_roster(FrameContext& frame) {
    if (!frame.app.car_roster || menu_shown(frame.app)) return;
    const pad::MenuControls& keys = frame.app.pads.keyboard;
    const int step = keys[pad::Control::Confirm] ? 1 : keys[pad::Control::Back] ? -1 : 0;
    if (step == 0) return;
    cars::CarRoster& roster = *frame.app.car_roster;
    if (auto scene = frame.engine.scene(roster.scene_id)) {
        cars::select_car(roster, **scene, cars::stepped_index(roster, step));
    }
}

[[maybe_unused]] const bool bodies = register_frame_step(
    {FrameSlot::CarBodies, PauseRule::Frozen, "cars: hover bodies",
     [](FrameContext& frame) { cars::update_bodies(frame.app.hover_throttles, frame.engine, frame.dt); }});

[[maybe_unused]] const bool suspension = register_frame_step(
    {FrameSlot::SuspensionModels, PauseRule::Runs, "cars: suspension models",
     [](FrameContext& frame) { cars::update_suspension_models(frame.engine); }});

[[maybe_unused]] const bool details = register_frame_step(
    {FrameSlot::CarDetails, PauseRule::Frozen, "cars: spinners and aerials",
     [](FrameContext& frame) { cars::update_car_details(frame.app.car_details, frame.engine, frame.dt); }});

[[maybe_unused]] const bool roster = register_frame_step(
    {FrameSlot::Showroom, PauseRule::SkippedWhenPaused, "cars: roster stepping", step_car_roster});

}  // namespace

}  // namespace tavik_quil::app
