#include "app/frame_podium.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/frontend_frame.hpp"
#include "app/screens.hpp"
#include "interface/engine.hpp"
#include "menu/frontend_view.hpp"

namespace tavik_quil::app {

void podium_step(App& app, FrameContext& frame) {
    if (!app.podium || !menu_shown(app)) return;
    podium::Podium& podium = *app.podium;
    if (!frame.engine.scene(podium.scene_id())) {
        app.podium.reset();  // its scene went, and its nodes with it
        return;
    }
    const podium::PodiumStage stage = podium.update(frame.engine, app.level.particles, frame.dt);

    Frontend& front = *app.frontend;
    const menu::FrontendView view = menu::frontend_view(front.menu, front.cars, front.tracks);
    const CameraStation station = front_end_camera(podium.timeline().camera_index);
    menu::update_scene(front.scene, frame.engine, view, station.eye, station.look, frame.dt, front.asset_folder);

    if (stage != podium::PodiumStage::Finished) return;
    podium.leave(frame.engine, app.level.particles);
    app.podium.reset();
}

}  // namespace tavik_quil::app
