#pragma once
// The menus' frame: the menu's input step on the controls of the frame, its
// values written back into the save, and the actions it asked for carried out.

#include <vector>

#include "app/screen.hpp"
#include "menu/menu.hpp"
#include "race/pad.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Flow;
struct FrameContext;

// The menu's flags of one device's controls; `typed` holds the name keys down this frame.
menu::MenuInput menu_input(const pad::MenuControls& controls, std::string typed);

// Carries the actions out in order; of several race starts in one list the last one is requested.
void dispatch_menu_actions(Flow flow, tavik::Engine& engine, std::vector<menu::MenuAction> actions);

// Whether the front end's scene is on the screen: the menus, or the podium over them.
bool menu_shown(Screen screen);
// One menu frame of `dt` seconds; nothing on any other screen.
void menu_frame(Flow flow, tavik::Engine& engine, float dt);
void front_end_step(Flow flow, FrameContext& frame);

}  // namespace tavik_quil::app
