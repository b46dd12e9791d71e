/*
 * Gathers what the HUD shows from the race, the weapons, the weather and the surrounding screens,
 * then draws it. hud_shown settles what the screens ask for, and hud_step copies that into the HUD
 * with the markers and flashes before the one draw call, so the picture is of this frame.
 */
#include "app/frame_hud.hpp"

#include <vector>

#include "app/championship.hpp"
#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/menu_overlay.hpp"
#include "interface/engine.hpp"
#include "race/race_standings.hpp"
#include "save/save_data.hpp"
#include "weapons/slot_standing.hpp"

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

HudShown hud_shown(const Flow& flow) {
    return {
        .show_fps = flow.screens.frontend ? flow.screens.frontend->menu.video.show_fps
                                          : !flow.save.video || flow.save.video->show_fps,
        .own_results = !cup::results_due(flow),
        .menu_closed = !flow.screens.race_menu(),
    };
}

void hud_step(std::optional<hud::Hud>& hud, const std::optional<RaceSession>& race, const weapons::RaceWeapons& arms,
              const objects::Weather& weather, const HudShown& shown, FrameContext& frame) {
    if (!race || !hud) return;
    hud->status_line = version_text(frame.engine);
    hud->show_fps = shown.show_fps;
    hud->own_results = shown.own_results;
    hud->menu_closed = shown.menu_closed;
    // Replaced whole each frame, so a marker the weapons dropped leaves the HUD too; any kind but
    // 0 becomes true.
    hud->target_markers = screen_markers(arms.target_markers);
    // The Global Pulse's flash, full at the pulse and gone after its 0.3 s.
    hud->flashes.blue_flash = arms.shots ? arms.shots->global_flash / 0.3f : 0.0f;
    // The level's lightning lights the whole view.
    hud->flashes.white_flash = weather.flash_level(race->scene_id);
    // Built anew for this frame: the weapon slots are written into it before the draw, and without
    // weapons it is drawn as the race gave it.
    hud::Standings standings = race_standings(*race);
    if (arms.weapons) weapons::show_weapon_slots(standings, *arms.weapons);
    hud->draw(frame.engine, standings, frame.engine.frames_per_second(), frame.dt);
}

}  // namespace tavik_quil::app
