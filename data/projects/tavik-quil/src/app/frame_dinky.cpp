// The front end's clockwork toy car: spawned on the first menu frame, then
// driven every frame the menus are shown.
#include <utility>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/frontend_frame.hpp"

namespace tavik_quil::app {

namespace {

void clockwork_car_step(FrameContext& frame) {
    if (!menu_shown(frame.app)) return;
    Frontend& front = *frame.app.frontend;
    if (!std::exchange(front.dinky_tried, true)) {
        front.dinky = objects::Dinky::setup(frame.engine, front.scene_id, front.asset_folder);
    }
    if (front.dinky) front.dinky->update(frame.engine, frame.dt);
}

[[maybe_unused]] const bool registered = register_frame_step(
    {FrameSlot::FrontEnd, PauseRule::Runs, "menu: the front end's clockwork toy car", clockwork_car_step});

}  // namespace

}  // namespace tavik_quil::app
