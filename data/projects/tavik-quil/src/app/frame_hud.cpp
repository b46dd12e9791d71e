#include "app/frame_hud.hpp"

#include <vector>

#include <fmt/format.h>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/championship.hpp"
#include "race/race_standings.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

// The players' lock-on markers of the weapons, as the HUD draws them.
std::vector<hud::ScreenMarker> screen_markers(const std::vector<weapons::TargetMarker>& markers) {
    std::vector<hud::ScreenMarker> shown;
    shown.reserve(markers.size());
    for (const weapons::TargetMarker& marker : markers) shown.push_back({marker.x, marker.y, marker.kind != 0});
    return shown;
}

}  // namespace

void hud_step(App& app, FrameContext& frame) {
    if (!app.race || !app.hud) return;
    hud::Hud& hud = *app.hud;
    const tavik::ProjectData project = frame.engine.project_info();
    hud.status_line = fmt::format("{} v{}", project.name, project.version);
    // The menus' live choice while they exist, else the saved one; on when nothing was saved.
    hud.show_fps = app.frontend ? app.frontend->menu.video.show_fps : !app.save.video || app.save.video->show_fps;
    hud.own_results = !cup::results_due(app);
    hud.menu_closed = !app.race_menu;
    hud.target_markers = screen_markers(app.target_markers);
    // The Global Pulse's flash, full at the pulse and gone after its 0.3 s.
    hud.flashes.blue_flash = app.shots ? app.shots->global_flash / 0.3f : 0.0f;
    // The level's lightning lights the whole view.
    hud.flashes.white_flash = app.weather.flash_level(app.race->scene_id);
    const weapons::Weapons* weapons = app.weapons ? &*app.weapons : nullptr;
    hud.draw(frame.engine, hud::race_standings(*app.race, weapons), frame.engine.frames_per_second(), frame.dt);
}

}  // namespace tavik_quil::app
