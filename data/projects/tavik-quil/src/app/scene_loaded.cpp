// App::scene_loaded: what a newly loaded scene gets, in order: the application
// name, the save and the check of the converted files' version on the first
// call; the active boot scene brings up the first-run setup and nothing else;
// any other scene gets the level scan and the additive materials, every kind
// of level contents (app/level_contents.cpp); last the front end on the
// front-end scene (which ends the setup), a plain race on a level opened on
// its own, and the set-up of the race or run the menus asked for on its scene.
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/level_request.hpp"
#include "app/plain_race.hpp"
#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "save/document.hpp"
#include "setup/convert_info.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";
constexpr std::string_view default_app_name = "Tavik-Quil";

// The scene is there and is not the boot scene.
bool level_scene(tavik::Engine& engine, std::uint32_t scene_id) {
    auto access = engine.scene(scene_id);
    return access && !tavik::ascii::equals_ignoring_case((*access)->name, "boot");
}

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
        // After a boot scene the setup checks them when it hands over.
        if (level_scene(engine, scene_id)) assets::check_converted_version(assets_folder(engine));
    }

    LoadedScene scene;
    {
        auto access = engine.scene(scene_id);
        if (!access) return;
        scene = {(*access)->name, (*access)->active, (*access)->nodes};
    }
    if (scene.active && tavik::ascii::equals_ignoring_case(scene.name, "boot")) {
        // The setup runs once, from the start; a boot scene later is only a scene.
        if (screens.current == Screen::None) change_screen(flow(), engine, Screen::FirstRunSetup);
        return;
    }
    // The front end the setup handed over to has loaded: the menus take over below.
    const bool setup_done = screens.current == Screen::FirstRunSetup && screens.setup_run &&
                            screens.setup_run->scene_loaded(engine, scene_id);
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
    if (front_end) enter_front_end(flow(), engine, scene_id);
    // A front end without its camera ends the setup all the same.
    if (setup_done && screens.current == Screen::FirstRunSetup) change_screen(flow(), engine, Screen::None);
    // A level opened on its own races; the menus' levels load inactive and get their request's set-up.
    if (scene.active && !front_end && !screens.race()) start_plain_race(flow(), engine, scene_id);
    if (screens.frontend) screens.frontend->scenes_changed = true;
    request_scene_loaded(flow(), engine, scene_id);
}

}  // namespace tavik_quil::app
