#pragma once
// The frame of a level run from the menus: the showroom's hint time and its
// menu, the star hunt's stars and the run's pause menu, and putting the run's
// car back on its start.

#include <optional>

#include <glm/vec3.hpp>

#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

class App;
struct LevelRun;

// One level-run frame of `dt` seconds; nothing without a front end and a level run.
void level_run_frame(App& app, tavik::Engine& engine, float dt);

// The run's car: its first player car, else the first car node of its scene.
tavik::NodeItem level_run_car(tavik::Engine& engine, const LevelRun& run);
// The translation of the node's world transform; none without a Transformation.
std::optional<glm::vec3> world_position(const tavik::NodeItem& node);

// The run's car back on its level's first start slot; nothing without a run, a car or a slot.
void restart_level_run(App& app, tavik::Engine& engine);

// The star hunt: each star not yet found within 1.2 m of the run's car is found
// and hidden, and the save keeps its place in the list and the largest count.
void collect_stunt_stars(App& app, tavik::Engine& engine);

}  // namespace tavik_quil::app
