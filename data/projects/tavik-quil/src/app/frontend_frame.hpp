#pragma once
// The menus' frame: the menu's input step on the controls of the frame, its
// values written back into the save, and the actions it asked for carried out.

#include <vector>

#include "menu/menu.hpp"
#include "race/pad.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

class App;
struct FrameContext;

// The menu's flags of one device's controls; `typed` holds the name keys down this frame.
menu::MenuInput menu_input(const pad::MenuControls& controls, std::string typed);

// Carries the actions out in order; of several race starts in one list the last one is requested.
void dispatch_menu_actions(App& app, tavik::Engine& engine, std::vector<menu::MenuAction> actions);

// One menu frame of `dt` seconds: nothing while a race, a level run or a request is under way,
// nor while the podium is up.
// Whether the menus are on the screen: a front end, and no race, level run
// or request of it under way.
bool menu_shown(const App& app);
void menu_frame(App& app, tavik::Engine& engine, float dt);
void front_end_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
