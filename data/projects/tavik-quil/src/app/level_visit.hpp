#pragma once
// LevelVisit: what the game holds of the level it stands on, from the
// loading screen through the race or the level run to the championship's
// results over it. The loading screen's enter makes it (app/screen_table.cpp)
// on the level's scene; the set-up (app/level_setup.cpp) fills it in, the
// race screen's enter brings its field in (app/frame_race_start.cpp), and the
// leave of the last screen that stands on the level gives the scene back what
// the visit took and drops it. Nothing else makes or drops one.

#include <cstdint>
#include <optional>

#include "app/level_setup.hpp"
#include "hud/hud.hpp"
#include "menu/race_menu.hpp"
#include "race/session.hpp"
#include "weapons/race_weapons.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Flow;
struct LevelState;

// Made in place on the loading screen's enter and dropped where it stands.
struct LevelVisit {
    explicit LevelVisit(std::uint32_t scene) : scene_id(scene) {}
    LevelVisit(const LevelVisit&) = delete;
    LevelVisit& operator=(const LevelVisit&) = delete;

    // The level's scene: the one loading, then the one raced or run on.
    std::uint32_t scene_id = 0;
    // The race, battle or practice run on it, and its HUD, made with it.
    std::optional<RaceSession> race;
    std::optional<hud::Hud> hud;
    // What the set-up opened for a level run from the menus, or for the race's players' cars.
    std::optional<LevelRun> run;
    // The in-race menu while it is open, over the race or the level run.
    std::optional<menu::RaceMenu> race_menu;
    // The race's weapon slots, pickups and shots and what their steps hand each other.
    weapons::RaceWeapons weapons;
};

// The set-up on the loading screen's visit (app/level_setup.cpp): the players'
// cars, the race or the level run's stars; false when nothing playable
// resulted (no race, no stars): the caller goes back to the menu.
bool level_setup(Flow flow, tavik::Engine& engine, const RaceRequest& request);
// The race screen's enter (app/frame_race_start.cpp): the field in, the race running.
void start_race_field(Flow flow, tavik::Engine& engine);
// The race from its start again: racers, thrown objects, practice stars, pickups and shots.
void restart_race(Flow flow, tavik::Engine& engine);

// Undoes the visit, in this order: the race's menu closes, hidden stars and
// pickups show again, the weapons and the shots go, the thrown objects go,
// the race gives the scene back what it took over (split cells, chassis,
// controls, the battle's stars and arc) and its opponents go, the level run's
// cars go and the start car drives again. Only the leave of a change of
// screen calls it, just before the visit is dropped.
void leave_visit(LevelVisit& visit, LevelState& level, tavik::Engine& engine);

}  // namespace tavik_quil::app
