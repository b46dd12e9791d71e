// The level-run half of the front end's frame: the showroom's hint timer and
// menu, and the star hunt's pause menu (its stars are the records' step).
#include "app/level_run_frame.hpp"

#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/race_menu_frame.hpp"
#include "app/screen.hpp"
#include "app/front_end.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"
#include "race/grid.hpp"
#include "race/pad.hpp"
#include "race/racer.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::app {

namespace {

void showroom_frame(Flow flow, tavik::Engine& engine, float dt) {
    LevelVisit& visit = *flow.screens.visit;
    LevelRun& run = *visit.run;
    run.timer = std::max(0.0f, run.timer - dt);
    if (visit.race_menu) {
        if (serve_race_menu(visit.race_menu, flow.pads.any, engine) == menu::RaceMenuChoice::MainMenu)
            back_to_menu(flow, engine);
    } else if (flow.pads.any[pad::Control::Pause]) {
        open_race_menu(visit.race_menu, true, engine, menu::RaceMenuKind::Showroom);
    }
}

void run_frame(Flow flow, tavik::Engine& engine) {
    LevelVisit& visit = *flow.screens.visit;
    if (visit.race_menu) {
        const std::optional<menu::RaceMenuChoice> choice = serve_race_menu(visit.race_menu, flow.pads.any, engine);
        if (choice == menu::RaceMenuChoice::MainMenu) {
            back_to_menu(flow, engine);
        } else if (choice == menu::RaceMenuChoice::Restart && visit.run) {
            restart_level_run(*visit.run, engine);
        }
        return;
    }
    const pad::MenuControls& controls = flow.pads.any;
    if (controls[pad::Control::Pause] || controls[pad::Control::EnterKey] || controls[pad::Control::BackspaceKey])
        open_race_menu(visit.race_menu, true, engine,
                       visit.run->free_drive ? menu::RaceMenuKind::FreeDrive : menu::RaceMenuKind::StarHunt);
}

}  // namespace

void level_run_step(Flow flow, FrameContext& frame) { level_run_frame(flow, frame.engine, frame.dt); }

void level_run_frame(Flow flow, tavik::Engine& engine, float dt) {
    const Screens& screens = flow.screens;
    if (screens.current != Screen::LevelRun || !screens.level_run()) return;
    if (screens.level_run()->is_showroom) {
        showroom_frame(flow, engine, dt);
    } else {
        run_frame(flow, engine);
    }
}

namespace {

// The run's first player car, else the first node of its scene that `test` accepts.
template <typename Test>
tavik::NodeItem run_car(tavik::Engine& engine, const LevelRun& run, Test test) {
    if (!run.player_cars.empty()) return run.player_cars.front();
    tavik::NodeItem found;
    std::vector<tavik::NodeItem> roots;
    if (auto access = engine.scene(run.scene_id)) roots = (*access)->nodes;
    walk_nodes(roots, [&](const tavik::NodeItem& node) {
        if (!found && test(*node.read())) found = node;
    });
    return found;
}

}  // namespace

void restart_level_run(const LevelRun& run, tavik::Engine& engine) {
    const tavik::NodeItem car = run_car(engine, run, is_start_car);
    if (!car) return;
    // The grid rides on the level's start car; a car spawned for the run has none of its own.
    const std::vector<StartSlot> grid = field::read_grid(run.start_car ? run.start_car->node : car);
    if (grid.empty()) return;
    const std::uint32_t car_id = car.read()->id;
    if (auto access = engine.scene(run.scene_id)) {
        race::place_car(**access, car_id, grid.front().position, grid.front().heading);
    }
}

}  // namespace tavik_quil::app
