#pragma once
// What is up: one value says which screen the game shows, and every change of
// screen goes through change_screen, which runs the current screen's leave
// and then the next one's enter (app/screen_table.cpp lists both for each
// screen). An enter makes what its screen holds, a leave drops it. The
// frame's steps ask the value which of them serve this frame.

#include <cstdint>
#include <string_view>

namespace tavik {
class Engine;
}

namespace tavik_quil::podium {
struct PodiumStart;
}

namespace tavik_quil::app {

struct Flow;

enum class Screen : std::uint8_t {
    None,           // nothing yet, or no front end to go back to
    FirstRunSetup,  // from the boot scene's load until it hands over to the front end
    Menus,          // the front end's menus
    Loading,        // a level asked for loads and is set up, until its race's field is in
    LevelRun,       // the showroom, a star hunt or a free run from the menus
    Race,           // a race, a battle or a practice run with its field in
    CupResults,     // the championship's results over the race just run
    Podium,         // the podium over the menus' scene after a championship
};

std::string_view screen_name(Screen screen);

// A race or a level run from the menus has the player's attention.
bool in_game(Screen screen);
// The race's field is in: its opponents drive, its pickups are out.
bool race_field_in(Screen screen);

// The screens a level of the game stands under: the level's visit is there
// exactly while one of them is up.
bool holds_level(Screen screen);

// Leaves the current screen and enters `next`; nothing when `next` is up
// already, and nothing (logged) when `next` stands on a level that the
// current screen does not hand over (the loading screen's is entered on its
// level with enter_level). The keys of this frame are spent: the screen entered reads none of them
// before the next frame. An enter may change the screen again (a practice
// run without a star goes back to the menus).
void change_screen(Flow flow, tavik::Engine& engine, Screen next);
// The loading screen of the level on `scene_id`: its enter makes the visit on
// that scene. Nothing when it is up already with a visit on that scene that
// has set nothing up yet; any other visit is left first.
void enter_level(Flow flow, tavik::Engine& engine, std::uint32_t scene_id);
// The podium screen, whose enter starts the podium of `start`.
void enter_podium(Flow flow, tavik::Engine& engine, podium::PodiumStart start);
// Builds the front end on the loaded scene `scene_id` in place of any before
// and shows the menus; false (logged) when the engine has no such scene or it
// has no camera. The menu starts on its title with the save's values.
bool enter_front_end(Flow flow, tavik::Engine& engine, std::uint32_t scene_id);

}  // namespace tavik_quil::app
