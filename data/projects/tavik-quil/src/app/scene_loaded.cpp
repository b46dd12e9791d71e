// App::scene_loaded: what a newly loaded scene gets, in order: the application
// name and the save on the first call, then, for a scene other than the active
// boot scene, the level scan and the additive materials, every kind of level
// contents (app/level_contents.cpp); last the front end on the front-end
// scene, and the set-up of the race or run the menus asked for on its scene.
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/plain_race.hpp"
#include "level/level_scan.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "save/document.hpp"
#include "setup/convert_info.hpp"
#include "setup/setup_frame_step.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";
constexpr std::string_view default_app_name = "Tavik-Quil";

struct LoadedScene {
    std::string name;
    bool active = false;
    std::vector<tavik::NodeItem> nodes;
};

}  // namespace

void App::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    if (app_name.empty()) {
        app_name = tavik::ascii::trimmed(engine.project_info().name);
        if (app_name.empty()) app_name = default_app_name;
        save = save::load(app_name);
        tavik::log_info(log_target, "save: loaded for '{}' ({} tracks with records)", app_name, save.tracks.size());
    }

    LoadedScene scene;
    {
        auto access = engine.scene(scene_id);
        if (!access) return;
        scene = {(*access)->name, (*access)->active, (*access)->nodes};
    }
    if (scene.active && tavik::ascii::equals_ignoring_case(scene.name, "boot")) {
        setup::start_first_run_setup(*this, engine, scene_id);
        return;
    }
    if (setup_run && setup_run->scene_loaded(engine, scene_id)) setup_run.reset();
    if (!std::exchange(assets_version_checked, true)) assets::check_converted_version(assets_folder(engine));
    // Only the active scene can be the front end.
    const bool front_end = scene.active && tavik::ascii::equals_ignoring_case(scene.name, "frontend");

    LevelScanCounts counts;
    walk_nodes(scene.nodes, [&](const tavik::NodeItem& node) { scan_level_node(node, front_end, counts); });
    tavik::log_info(log_target,
                    "scene '{}' loaded: {} tracks without cast shadows, {} water objects blue, {} pickups and stars "
                    "spinning",
                    scene.name, counts.tracks_without_cast_shadows, counts.water_objects_blue,
                    counts.pickups_and_stars_spinning);
    walk_nodes(scene.nodes, additive_blend_visitor);

    for (LevelContents* contents : level_contents()) contents->scene_loaded(engine, scene_id);

    // The front end and the race or run asked for come last: they take the
    // level contents as set up (the train whistles hear the race's cars).
    if (front_end) enter_front_end(*this, engine, scene_id);
    // A level opened on its own races; the menus' levels load inactive and get their request's set-up.
    if (scene.active && !front_end && !race) start_plain_race(*this, engine, scene_id);
    if (frontend) frontend->scenes_changed = true;
    request_scene_loaded(*this, engine, scene_id);
}

}  // namespace tavik_quil::app
