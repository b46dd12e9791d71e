// The cars' frame steps: the hover car's drive, the suspension models, and the
// spinners and aerials. The hover drive and the decorations stand still while
// the game is paused; the suspension models follow the wheels at any time.
#include "app/app.hpp"
#include "app/frame.hpp"
#include "cars/car_details.hpp"
#include "cars/hover_step.hpp"
#include "cars/suspension_models.hpp"

namespace tavik_quil::app {

namespace {

[[maybe_unused]] const bool bodies = register_frame_step(
    {FrameSlot::CarBodies, PauseRule::Frozen, "cars: hover bodies",
     [](FrameContext& frame) { cars::update_bodies(frame.app.hover_throttles, frame.engine, frame.dt); }});

[[maybe_unused]] const bool suspension = register_frame_step(
    {FrameSlot::SuspensionModels, PauseRule::Runs, "cars: suspension models",
     [](FrameContext& frame) { cars::update_suspension_models(frame.engine); }});

[[maybe_unused]] const bool details = register_frame_step(
    {FrameSlot::CarDetails, PauseRule::Frozen, "cars: spinners and aerials",
     [](FrameContext& frame) { cars::update_car_details(frame.app.car_details, frame.engine, frame.dt); }});

}  // namespace

}  // namespace tavik_quil::app
