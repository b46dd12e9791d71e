#pragma once
// What the save has to tell the player (a damaged file set aside, a folder it
// cannot be written to) goes on the screen they are looking at: the menu's
// message box while the menu is up (Enter dismisses it), else the race's HUD
// notice for a while. Until one of them is up, or while the box shows another
// message, it waits.

#include <optional>

#include "hud/hud.hpp"
#include "menu/menu.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

// How long the save's notice stays on the HUD, in seconds.
inline constexpr float save_notice_seconds = 6.0f;

// `shown_menu` is the front end's menu while it is up, else none.
void show_save_notice(save::SaveData& save, menu::Menu* shown_menu, std::optional<hud::Hud>& hud);

}  // namespace tavik_quil::app
