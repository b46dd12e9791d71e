/*
 * Runs the podium while its screen is up: advances it, updates the front-end scene from the
 * podium's camera, and returns to the menus once it is finished or its scene is gone.
 */
#include "app/frame_podium.hpp"

#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/level_state.hpp"
#include "app/screen.hpp"
#include "app/front_end.hpp"
#include "interface/engine.hpp"
#include "menu/frontend_view.hpp"

namespace tavik_quil::app {

void podium_step(Flow flow, FrameContext& frame) {
    Screens& screens = flow.screens;
    if (screens.current != Screen::Podium || !screens.podium || !screens.frontend) return;
    podium::Podium& podium = *screens.podium;
    // Its scene went, and its nodes with it.
    if (!frame.engine.scene(podium.scene_id())) {
        // Leaving the screen drops the podium, so the reference above must not be used after this
        // call.
        change_screen(flow, frame.engine, Screen::Menus);
        return;
    }
    const podium::PodiumStage stage = podium.update(frame.engine, flow.level.particles, frame.dt);

    Frontend& front = *screens.frontend;
    const menu::FrontendView view = menu::frontend_view(front.menu, front.cars, front.tracks);
    // Read after the podium's update, so the view follows a camera change in the same frame.
    const CameraStation station = front_end_camera(podium.timeline().camera_index);
    menu::update_scene(front.scene, frame.engine, view, station.eye, station.look, frame.dt, front.asset_folder);

    if (stage == podium::PodiumStage::Finished) change_screen(flow, frame.engine, Screen::Menus);
}

}  // namespace tavik_quil::app
