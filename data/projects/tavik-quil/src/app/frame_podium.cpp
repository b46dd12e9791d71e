// The podium's frame step: in place of the menus while the podium is up, the
// podium's frame with the front-end camera on the podium's station; once it is
// over its cars and effects leave the front-end scene and the menus come back.
#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/frontend_frame.hpp"
#include "app/screens.hpp"
#include "interface/engine.hpp"
#include "menu/frontend_view.hpp"

namespace tavik_quil::app {

namespace {

void podium_step(FrameContext& frame) {
    App& app = frame.app;
    if (!app.podium || !menu_shown(app)) return;
    podium::Podium& podium = *app.podium;
    if (!frame.engine.scene(podium.scene_id())) {
        app.podium.reset();  // its scene went, and its nodes with it
        return;
    }
    const podium::PodiumStage stage = podium.update(frame.engine, app.particles, frame.dt);

    Frontend& front = *app.frontend;
    const menu::FrontendView view = menu::frontend_view(front.menu, front.cars, front.tracks);
    const CameraStation station = front_end_camera(podium.timeline().camera_index);
    menu::update_scene(front.scene, frame.engine, view, station.eye, station.look, frame.dt, front.asset_folder);

    if (stage != podium::PodiumStage::Finished) return;
    podium.leave(frame.engine, app.particles);
    app.podium.reset();
}

[[maybe_unused]] const bool registered =
    register_frame_step({FrameSlot::FrontEnd, PauseRule::Frozen, "podium: the podium over the menus", podium_step});

}  // namespace

}  // namespace tavik_quil::app
