/*
 * Restarts the race of the current visit in place, and takes a visit's work off its scene when the
 * level is left. Both paths show practice stars again, clear the thrown objects and settle the
 * weapons, but a restart keeps the session while leaving drops it. Leaving goes from the weapons
 * to the race and then to the level run, and reads the scene id out of the session or the run
 * before either is reset. The read accessors answer an empty optional when there is no visit.
 */
#include "app/level_visit.hpp"

#include <vector>

#include "app/flow.hpp"
#include "app/level_state.hpp"
#include "app/screen.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/field.hpp"
#include "race/race_step.hpp"
#include "weapons/weapons_restart.hpp"

namespace tavik_quil::app {

namespace {

// Empties the list as well, so a second call on the same list changes nothing.
void show_again(std::vector<tavik::NodeItem>& nodes) {
    for (const tavik::NodeItem& node : nodes) node.write()->settings.visible = true;
    nodes.clear();
}

// Collects the nodes in a list of its own, so the caller's stars stay; leave_visit clears
// practice_stars itself.
void show_stars_again(const std::vector<Star>& stars) {
    std::vector<tavik::NodeItem> nodes;
    for (const Star& star : stars) nodes.push_back(star.node);
    show_again(nodes);
}

// What the accessors show without a visit.
const std::optional<RaceSession> no_race;
const std::optional<hud::Hud> no_hud;
const std::optional<LevelRun> no_run;
const std::optional<menu::RaceMenu> no_race_menu;

}  // namespace

// These return references, so the case without a visit needs objects that outlive the call: the
// empty constants above.
const std::optional<RaceSession>& Screens::race() const { return visit ? visit->race : no_race; }
const std::optional<hud::Hud>& Screens::hud() const { return visit ? visit->hud : no_hud; }
const std::optional<LevelRun>& Screens::level_run() const { return visit ? visit->run : no_run; }
const std::optional<menu::RaceMenu>& Screens::race_menu() const { return visit ? visit->race_menu : no_race_menu; }

void restart_race(Flow flow, tavik::Engine& engine) {
    // A visit that holds a level run but no race is left as it is.
    if (!flow.screens.visit || !flow.screens.visit->race) return;
    LevelVisit& visit = *flow.screens.visit;
    RaceSession& race = *visit.race;
    race.restart();
    flow.level.throwers.clear_thrown(engine, race.scene_id);
    for (Star& star : race.practice_stars) {
        star.node.write()->settings.visible = true;
        star.found = false;
    }
    weapons::restart_weapons(visit.weapons, visit.race, race_field_in(flow.screens.current), engine);
}

void leave_visit(LevelVisit& visit, LevelState& level, tavik::Engine& engine) {
    visit.race_menu.reset();
    engine.set_game_paused(false);
    if (visit.race) {
        show_stars_again(visit.race->practice_stars);
        visit.race->practice_stars.clear();
        show_again(visit.race->pickup_nodes);
    }
    // The weapons and the shots go while the race's cars are still there to take their effects off.
    weapons::leave_weapons(visit.weapons, visit.race, engine);
    // Only a visit that set something up on its scene has anything there to undo.
    std::optional<std::uint32_t> level_scene;
    // The race's scene wins when both are held, as when the run keeps the cars of the race's
    // players. With neither, the id stays empty and the steps that need it are skipped.
    if (visit.race) {
        level_scene = visit.race->scene_id;
    } else if (visit.run) {
        level_scene = visit.run->scene_id;
    }
    if (level_scene) level.throwers.clear_thrown(engine, *level_scene);
    if (visit.race) {
        if (auto access = engine.scene(visit.race->scene_id)) {
            // This reads the session, so it has to come before the reset below. If the scene is
            // gone, the session is dropped all the same.
            race::apply_queued_changes(*visit.race, **access);
            std::vector<tavik::NodeItem> opponents;
            for (const auto& [name, node] : visit.race->opponents) opponents.push_back(node);
            field::remove_racers(**access, opponents);
        }
        visit.race.reset();
        visit.hud.reset();
    }
    if (visit.run) {
        // Moved out first, so the visit holds no run while its cars and cameras go.
        LevelRun run = std::move(*visit.run);
        visit.run.reset();
        if (run.stars) show_stars_again(*run.stars);
        show_again(run.hidden_nodes);
        if (auto access = engine.scene(run.scene_id)) {
            tavik::Scene& scene = **access;
            field::remove_player_cars(scene, run.player_cars);
            for (const std::uint32_t id : run.camera_ids) scene.remove_camera(id);
            if (run.start_car) give_back_start_car(scene, *run.start_car);
        }
    }
    // The train's whistle hears the cars the level has again.
    if (level_scene) objects::hear_level_cars(engine, *level_scene, level.object_sounds);
}

}  // namespace tavik_quil::app
