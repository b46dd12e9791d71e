#pragma once
// Whether the game has the player's attention: a race, or a level run from
// the menus (in_game, app/screen.hpp). In game the race's letter keys count
// and the pointer is held; on the menus and the setup screens it stays free
// for the mouse.

#include "app/screen.hpp"

namespace tavik_quil::app {

struct FrameContext;

// Holds the pointer in game, frees it over the menus (the in-race one
// included) and the setup.
void game_focus_step(Screen screen, bool race_menu_open, FrameContext& frame);

}  // namespace tavik_quil::app
