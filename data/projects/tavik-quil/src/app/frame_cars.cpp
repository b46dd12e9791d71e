#include "app/frame_cars.hpp"

#include "app/frame.hpp"
#include "cars/suspension_models.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

void car_roster_step(std::optional<cars::CarRoster>& roster, const pad::MenuControls& keyboard, bool menu_shown,
                     FrameContext& frame) {
    if (!roster || menu_shown) return;
    const int step = keyboard[pad::Control::Confirm] ? 1 : keyboard[pad::Control::Back] ? -1 : 0;
    if (step == 0) return;
    if (auto scene = frame.engine.scene(roster->scene_id)) {
        cars::select_car(*roster, **scene, cars::stepped_index(*roster, step));
    }
}

void hover_bodies_step(cars::HoverThrottles& throttles, FrameContext& frame) {
    cars::update_bodies(throttles, frame.engine, frame.dt);
}

void suspension_models_step(FrameContext& frame) { cars::update_suspension_models(frame.engine); }

void car_details_step(cars::CarDetails& details, FrameContext& frame) {
    cars::update_car_details(details, frame.engine, frame.dt);
}

}  // namespace tavik_quil::app
