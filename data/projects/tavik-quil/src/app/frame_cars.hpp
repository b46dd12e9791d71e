#pragma once
// The cars' frame steps: the hover car's drive, the suspension models, the
// spinners and aerials, and the roster's stepping.

#include <optional>

#include "cars/car_details.hpp"
#include "cars/car_roster.hpp"
#include "cars/hover_step.hpp"
#include "race/pad.hpp"

namespace tavik_quil::app {

struct FrameContext;

void hover_bodies_step(cars::HoverThrottles& throttles, FrameContext& frame);
void suspension_models_step(FrameContext& frame);
void car_details_step(cars::CarDetails& details, FrameContext& frame);
// Enter (the keyboard's confirm) drives the roster's next car, else Backspace
// (its back) the one before, as the frame's controls read them; the menus take
// those keys while they are on the screen.
void car_roster_step(std::optional<cars::CarRoster>& roster, const pad::MenuControls& keyboard, bool menu_shown,
                     FrameContext& frame);

}  // namespace tavik_quil::app
