#pragma once
// The race HUD's frame step: the HUD of the running race is drawn onto the
// engine's overlay with the race as the step found it. The weapons give it the
// slots, the lock-on markers and the Global Pulse's flash; the level's
// lightning its white flash.

#include <optional>

#include "hud/hud.hpp"
#include "objects/weather.hpp"
#include "race/session.hpp"
#include "weapons/race_weapons.hpp"

namespace tavik_quil::app {

struct Flow;
struct FrameContext;

// What the screens around the race ask of the HUD this frame.
struct HudShown {
    bool show_fps = true;
    bool own_results = true;  // no championship results are drawn over it
    bool menu_closed = true;  // no in-race menu is open over it
};

// The menus' live frame-rate choice while they exist, else the saved one (on
// when nothing was saved); the championship's results and the in-race menu.
HudShown hud_shown(const Flow& flow);

void hud_step(std::optional<hud::Hud>& hud, const std::optional<RaceSession>& race, const weapons::RaceWeapons& arms,
              const objects::Weather& weather, const HudShown& shown, FrameContext& frame);

}  // namespace tavik_quil::app
