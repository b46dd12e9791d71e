/*
 * Passes the frame's engine, and the time step where motion needs it, on to the cars' updates;
 * only the roster step decides anything here, turning a key press into a change of car.
 */
#include "app/frame_cars.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/frontend_frame.hpp"
#include "cars/car_details.hpp"
#include "cars/car_roster.hpp"
#include "cars/hover_step.hpp"
#include "cars/suspension_models.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

void car_roster_step(App& app, FrameContext& frame) {
    if (!app.car_roster || menu_shown(app.screen)) return;
    const pad::MenuControls& keys = app.pads.keyboard;
    // Confirm is tested first, so with both keys down the step is 1, not -1; with neither it is 0
    // and no scene is looked up.
    const int step = keys[pad::Control::Confirm] ? 1 : keys[pad::Control::Back] ? -1 : 0;
    if (step == 0) return;
    cars::CarRoster& roster = *app.car_roster;
    if (auto scene = frame.engine.scene(roster.scene_id)) {
        cars::select_car(roster, **scene, cars::stepped_index(roster, step));
    }
}

void hover_bodies_step(App& app, FrameContext& frame) { cars::update_bodies(app.hover_throttles, frame.engine, frame.dt); }

void suspension_models_step(App&, FrameContext& frame) { cars::update_suspension_models(frame.engine); }

void car_details_step(App& app, FrameContext& frame) { cars::update_car_details(app.car_details, frame.engine, frame.dt); }

}  // namespace tavik_quil::app
