#include "app/frame_dinky.hpp"

#include <utility>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/frontend_frame.hpp"

namespace tavik_quil::app {

void clockwork_car_step(App& app, FrameContext& frame) {
    if (!menu_shown(app)) return;
    Frontend& front = *app.frontend;
    if (!std::exchange(front.dinky_tried, true)) {
        front.dinky = objects::Dinky::setup(frame.engine, front.scene_id, front.asset_folder);
    }
    if (front.dinky) front.dinky->update(frame.engine, frame.dt);
}

}  // namespace tavik_quil::app
