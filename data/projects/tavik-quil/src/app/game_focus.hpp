#pragma once
// Whether the game has the player's attention: a race, or a level run from
// the menus. In game the race's letter keys count and the pointer is held;
// on the menus and the setup screens it stays free for the mouse.

namespace tavik_quil::app {

class App;
struct FrameContext;

// A race runs, or a level run of the menus is under way.
bool in_game(const App& app);

// Holds the pointer in game, frees it over the menus and the setup.
void game_focus_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
