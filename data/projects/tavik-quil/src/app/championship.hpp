#pragma once
// The championship's changes of screen: its start from the menus, the start
// of each cup race, carrying out the cup's action lists, and its end, which
// stores a won cup and goes to the podium or back to the menus.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/screen.hpp"
#include "cup/cup.hpp"
#include "cup/results.hpp"
#include "menu/menu.hpp"
#include "menu/race_menu.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {
struct Flow;
}

namespace tavik_quil::cup {

// The championship the menu asked for replaces any other, with its results
// screens when the front end is up, and its first race starts.
void begin(app::Flow flow, tavik::Engine& engine, const menu::action::StartChampionship& start);

// Starts the current cup race on its scene; a project without that scene ends
// the championship with the notice "TRACK MISSING".
void start_race(app::Flow flow, tavik::Engine& engine);

// Ends the championship in `place` (none: given up or out of tries), closing
// its results screens; the notice lines show on the menu. A first win of the
// cup goes into the save.
void end(app::Flow flow, tavik::Engine& engine, std::optional<std::size_t> place, std::vector<std::string> lines);

// Carries the actions out in order, stopping at the first End.
void apply_actions(app::Flow flow, tavik::Engine& engine, const std::vector<CupAction>& actions);

// A choice of the race menu in a championship: "End Championship" ends it
// without a place, "Give Up Try" runs the race again while tries are left.
void carry_out_choice(app::Flow flow, tavik::Engine& engine, menu::RaceMenuChoice choice);

// The cup race's result is due: a cup is racing, no player is still on the track.
bool results_due(const app::Flow& flow);
// The results screens draw this frame: they are up, and the championship has them.
bool results_shown(app::Screen screen, const std::optional<Cup>& cup, const std::optional<CupScreen>& results);

}  // namespace tavik_quil::cup
