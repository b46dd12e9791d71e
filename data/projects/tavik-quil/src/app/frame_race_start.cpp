/*
 * Takes a race from the loading screen to a running field. race_start_step is called with the
 * frame and does nothing until field_ready agrees, then changes the screen; start_race_field does
 * the one-off work on the visit's RaceSession. There spawn_field first fills the missing places
 * with opponents, then the pickups or practice stars are set out over the scene's nodes. The
 * session is the shared state: its racers, pickup_nodes and practice_stars are filled here, and a
 * practice run left without stars ends back in the menu.
 */
#include "app/frame_race_start.hpp"

#include <string>

#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/level_state.hpp"
#include "app/screen.hpp"
#include "app/front_end.hpp"
#include "app/level_visit.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"
#include "race/field.hpp"
#include "state/scene/physics/physics_world.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil::field";
constexpr std::size_t clockwork_field = 30;

// The counts are unsigned, so a plain subtraction would wrap round: 1 and 2 give 0 here and not a
// huge number, while 12 and 1 give 11.
std::size_t less_or_zero(std::size_t a, std::size_t b) { return a > b ? a - b : 0; }

// The race scene is loaded and, while opponents are still to come, the first
// player's car stands in the physics world (else the start waits a frame).
bool field_ready(tavik::Engine& engine, const RaceSession& race) {
    auto access = engine.scene(race.scene_id);
    if (!access || (*access)->load_state != tavik::Scene::Loaded) return false;
    // A full field needs no opponents, so it does not wait for the car's body.
    if (race.racers.size() >= race.expected_racers) return true;
    const auto players = race.player_racers();
    if (players.empty()) return true;
    const tavik::Scene& scene = **access;
    return scene.physics_world && scene.physics_world->has_body(race.racers[players.front()].node_id);
}

// Fills the grid up to expected_racers. The first player's car decides the folder and rating that
// the random choice works from; without a player nothing is spawned.
void spawn_field(Flow flow, tavik::Engine& engine, RaceSession& race) {
    const auto players = race.player_racers();
    if (players.empty()) return;
    const tavik::NodeItem car = race.racers[players.front()].node;
    std::string folder;
    {
        // The read lock ends with this block, before the same car is handed to car_rating. A car
        // without the key leaves the folder empty.
        auto locked = car.read();
        if (const std::string* found = get_str(locked->extras, dravon_extras::car)) folder = *found;
    }
    const std::uint32_t rating = field::car_rating(car);
    std::vector<std::string> candidates;
    std::optional<std::string> engine_sound;
    if (race.settings.clockwork) {
        candidates.assign(clockwork_field, std::string(content::clockwork_car_folder));
        engine_sound = std::string(content::clockwork_engine_sound);
    } else if (flow.screens.cup) {
        // A championship brings its own opponents, so race.rng is not drawn on here.
        candidates = flow.screens.cup->opponents;
    } else {
        candidates = field::choose_opponent_cars(folder, rating, field::converted_car_folders(assets_folder(engine)),
                                                 race.rng);
    }
    // The players hold places already: with 12 expected and 2 players in split screen, 10
    // opponents are wanted.
    const std::size_t wanted = less_or_zero(race.expected_racers, race.racers.size());
    tavik::log_info(log_target, "field: {} (rating {}), {} opponents", folder, rating, wanted);
    race.opponents = field::spawn_opponents(engine, race.scene_id, assets_folder(engine), candidates, race.grid, wanted,
                                           engine_sound);
    race.add_racers(race.opponents);
}

// Without pickups they are hidden, and a practice run collects its stars; with
// them the practice stars, which have no part in the race, are hidden.
void set_out_pickups(tavik::Engine& engine, RaceSession& race) {
    std::vector<tavik::NodeItem> nodes;
    // The node list is copied out, so the scene access is over before the walks below change
    // nodes.
    if (auto access = engine.scene(race.scene_id)) nodes = (*access)->nodes;
    race.pickup_nodes.clear();
    if (race.settings.pickups) {
        walk_nodes(nodes, [&](const tavik::NodeItem& node) {
            hide_practice_stars(node, race.settings.battle, race.pickup_nodes);
        });
        return;
    }
    race.practice_stars.clear();
    walk_nodes(nodes, [&](const tavik::NodeItem& node) {
        hide_pickups_and_stars(node, race.settings.battle, race.settings.practice, race.pickup_nodes);
    });
    if (race.settings.practice) {
        walk_nodes(nodes, [&](const tavik::NodeItem& node) { collect_tagged_star_markers(node, race.practice_stars); });
    }
    tavik::log_info("tavik_quil::race", "race: no pickups - {} pickups and stars hidden, {} practice stars",
                    race.pickup_nodes.size(), race.practice_stars.size());
}

}  // namespace

// A frame that fails a condition just returns, and the next call tests them all again.
void race_start_step(Flow flow, FrameContext& frame) {
    const Screens& screens = flow.screens;
    if (screens.current != Screen::Loading || !screens.race() || !field_ready(frame.engine, *screens.race())) return;
    change_screen(flow, frame.engine, Screen::Race);
}

void start_race_field(Flow flow, tavik::Engine& engine) {
    Screens& screens = flow.screens;
    if (!screens.visit || !screens.visit->race) return;
    RaceSession& race = *screens.visit->race;
    if (race.racers.size() < race.expected_racers) spawn_field(flow, engine, race);
    // A field complete from the start (a time trial) has its players placed and runs all the same.
    if (!race.running) race.add_racers({});
    objects::hear_level_cars(engine, race.scene_id, flow.level.object_sounds);
    set_out_pickups(engine, race);
    // A practice run with no star to find is no run: the menu says so.
    if (race.settings.practice && race.practice_stars.empty()) {
        tavik::log_warning(log_target, "practice: the level has no practice star - back to the menu");
        back_to_menu(flow, engine);
        // Leaving the race may end the session, so `race` is not touched after back_to_menu. The
        // message comes after it because it belongs on the main page, and without a front end
        // there is no menu to show it.
        if (screens.frontend) screens.frontend->menu.message = {"Practice", "This level has no practice star"};
    }
}

}  // namespace tavik_quil::app
