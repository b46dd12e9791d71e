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
#include <vector>

#include "app/level_setup.hpp"
#include "app/screen.hpp"
#include "app/screens.hpp"
#include "cup/cup.hpp"
#include "cup/podium.hpp"
#include "cup/results.hpp"
#include "hud/hud.hpp"
#include "menu/race_menu.hpp"
#include "race/session.hpp"
#include "setup/setup_run.hpp"
#include "weapons/race_weapons.hpp"

namespace tavik_quil::save {
class SaveData;
}

namespace tavik_quil::pad {
struct Pads;
}

namespace tavik_quil::app {

struct LevelState;

// What each screen holds while it is up, and the one value that says which is.
// The race's weapons hold on to the race, so the record stays where it was made.
struct Screens {
    Screens() = default;
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // What is up; changed through change_screen only (app/screen.cpp).
    Screen current = Screen::None;
    // The first-run setup, from the boot scene's load until it hands over to the front end.
    std::unique_ptr<setup::SetupRun> setup_run;
    // The menus and what they asked for; present once the front-end scene is up.
    std::optional<Frontend> frontend;
    // The podium after a championship, shown instead of the menus until it is over.
    std::optional<podium::Podium> podium;
    // The running race, battle or practice run.
    std::optional<RaceSession> race;
    // The HUD of that race, made with it.
    std::optional<hud::Hud> hud;
    // What the last level set-up opened.
    std::optional<LevelRun> level_run;
    // The level scenes the game loaded for races and free runs.
    std::vector<std::uint32_t> level_scenes;
    // The running championship, and its results screens: opened with a championship
    // started from the menus, closed at its end.
    std::optional<cup::Cup> cup;
    std::optional<cup::CupScreen> cup_results;
    // The in-race menu while it is open, over a race or a level run.
    std::optional<menu::RaceMenu> race_menu;
    // The race's weapon slots, pickups and shots and what their steps hand
    // each other; level contents, dropped when the race is left.
    weapons::RaceWeapons race_weapons{race};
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
