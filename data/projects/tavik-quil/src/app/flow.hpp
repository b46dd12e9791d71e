#pragma once
// The game's flow: the records of its screens, and what a change of screen
// works on. The App holds the Screens beside the level's contents (LevelState)
// and what is the game's whole run (the save, the controls, the display
// settings). A step that may change the screen gets a Flow, the view of
// those records that change_screen's enter and leave actions reach; every
// other step gets only its own records from the frame plan.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/level_setup.hpp"
#include "app/front_end.hpp"
#include "app/level_visit.hpp"
#include "app/screen.hpp"
#include "cup/cup.hpp"
#include "cup/podium.hpp"
#include "cup/results.hpp"
#include "hud/hud.hpp"
#include "menu/race_menu.hpp"
#include "race/session.hpp"
#include "setup/setup_run.hpp"

namespace tavik_quil::save {
class SaveData;
}

namespace tavik_quil::pad {
struct Pads;
}

namespace tavik_quil::app {

struct LevelState;

// What each screen holds while it is up, and the one value that says which is.
// The setup's run, the podium and the level's visit are made by their
// screen's enter and dropped by its leave (app/screen_table.cpp); the front
// end is built as the menus' screen enters on the front-end scene and stays
// until the game stops; the championship is its own (cup::begin, cup::end).
struct Screens {
    Screens() = default;
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // What is up; changed through change_screen only (app/screen_table.cpp).
    Screen current = Screen::None;
    // The first-run setup, from the boot scene's load until it hands over to the front end.
    std::unique_ptr<setup::SetupRun> setup_run;
    // The menus and what they asked for; present once the front-end scene is up.
    std::optional<Frontend> frontend;
    // The podium after a championship, shown instead of the menus until it is over.
    std::optional<podium::Podium> podium;
    // The level the game stands on: there exactly while the screen up holds a level.
    std::optional<LevelVisit> visit;
    // The running championship, and its results screens: opened with a championship
    // started from the menus, closed at its end.
    std::optional<cup::Cup> cup;
    std::optional<cup::CupScreen> cup_results;

    // The visit's race, HUD, level run and in-race menu as they are; none without a visit.
    const std::optional<RaceSession>& race() const;
    const std::optional<hud::Hud>& hud() const;
    const std::optional<LevelRun>& level_run() const;
    const std::optional<menu::RaceMenu>& race_menu() const;
};

// The records a change of screen reaches: the screens, the level they stand
// on (leaving it drops its race's part), the controls whose presses it
// spends, and the save the menus show and the screens store.
struct Flow {
    Screens& screens;
    LevelState& level;
    pad::Pads& pads;
    save::SaveData& save;
    // The name the save is stored under.
    const std::string& app_name;
    // Update calls so far.
    std::uint64_t frame = 0;
};

}  // namespace tavik_quil::app
