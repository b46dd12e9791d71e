// The race HUD's frame step, the last of the frame: the HUD of the running
// race is drawn onto the engine's overlay with the race as the step found it.
// Its clock stands still while the game is paused.
#include <fmt/format.h>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "cup/championship.hpp"
#include "hud/race_standings.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

void draw_hud(FrameContext& frame) {
    App& app = frame.app;
    if (!app.race || !app.hud) return;
    hud::Hud& hud = *app.hud;
    const tavik::ProjectData project = frame.engine.project_info();
    hud.status_line = fmt::format("{} v{}", project.name, project.version);
    hud.show_fps = app.save.video && app.save.video->show_fps;
    hud.own_results = !cup::results_due(app);
    hud.draw(frame.engine, hud::race_standings(*app.race), frame.engine.frames_per_second(), frame.dt);
}

[[maybe_unused]] const bool registered = register_frame_step({FrameSlot::Hud, PauseRule::Frozen, "hud", draw_hud});

}  // namespace

}  // namespace tavik_quil::app
