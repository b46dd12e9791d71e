// A level the menus asked for: loaded, then set up on the loading screen's
// visit, or given up on the way back to the menus.
#include "app/level_request.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/championship.hpp"
#include "app/flow.hpp"
#include "app/game_sounds.hpp"
#include "app/level_state.hpp"
#include "app/level_visit.hpp"
#include "app/screen.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

// The level is set up, or the menus come back saying that it holds nothing
// to race (its start car missing or its model refused), not in silence.
void set_up_or_back_to_menu(Flow flow, tavik::Engine& engine, const RaceRequest& request) {
    if (level_setup(flow, engine, request)) return;
    std::string name = std::to_string(request.scene_id);
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (info.id == request.scene_id) name = info.name;
    }
    back_to_menu(flow, engine);
    if (flow.screens.frontend)
        flow.screens.frontend->menu.message = {"Can not race on the level", fmt::format("{} has no car to race", name)};
}

}  // namespace

void start_request(Flow flow, tavik::Engine& engine, RaceRequest request) {
    Screens& screens = flow.screens;
    const std::uint32_t scene_id = request.scene_id;
    std::optional<tavik::Scene::LoadState> state;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (info.id == scene_id) state = info.load_state;
    }
    if (!state) {
        tavik::log_warning(log_target, "menu: scene {} can not be loaded", scene_id);
        return;
    }
    if (screens.frontend) screens.frontend->last_request = request;
    // The level or the menus before go first.
    enter_level(flow, engine, scene_id);
    if (*state == tavik::Scene::Loaded) {
        if (screens.frontend) screens.frontend->race_request.reset();
        set_up_or_back_to_menu(flow, engine, request);
        return;
    }
    const bool was_loading = *state == tavik::Scene::Loading;
    if (!engine.load_scene(scene_id)) {
        tavik::log_warning(log_target, "menu: scene {} can not be loaded", scene_id);
        back_to_menu(flow, engine);
        return;
    }
    std::vector<std::uint32_t>& level_scenes = flow.level.level_scenes;
    if (!was_loading && std::find(level_scenes.begin(), level_scenes.end(), scene_id) == level_scenes.end()) {
        level_scenes.push_back(scene_id);
    }
    stop_music(flow.level.music);
    // Without the menus nothing waits for the scene.
    if (!screens.frontend) {
        change_screen(flow, engine, Screen::None);
        return;
    }
    screens.frontend->race_request = std::move(request);
}

void request_scene_loaded(Flow flow, tavik::Engine& engine, std::uint32_t scene_id) {
    Screens& screens = flow.screens;
    if (!screens.frontend || !screens.frontend->race_request || screens.frontend->race_request->scene_id != scene_id)
        return;
    const RaceRequest request = std::move(*screens.frontend->race_request);
    screens.frontend->race_request.reset();
    set_up_or_back_to_menu(flow, engine, request);
}

bool loading_frame(Flow flow, tavik::Engine& engine, bool leave) {
    Screens& screens = flow.screens;
    if (screens.current != Screen::Loading || !screens.frontend || !screens.frontend->race_request) return false;
    const std::uint32_t scene_id = screens.frontend->race_request->scene_id;
    std::optional<tavik::SceneInfo> scene;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (info.id == scene_id) scene = info;
    }
    // A loaded scene is set up by the scene-loaded hook.
    if (scene && scene->load_state == tavik::Scene::Loaded) return false;
    // The engine puts a scene whose load failed back to not loaded.
    const bool failed = !scene || scene->load_state == tavik::Scene::NotLoaded;
    if (!failed && !leave) return false;
    std::vector<std::string> notice;
    if (failed) {
        const std::string name = scene ? scene->name : std::to_string(scene_id);
        tavik::log_warning(log_target, "menu: scene {} could not be loaded - back to the menu", name);
        notice = {"Can not load the level", fmt::format("{} is missing or broken", name)};
    } else {
        tavik::log_info(log_target, "menu: the loading screen was left");
    }
    if (screens.cup) {
        cup::end(flow, engine, std::nullopt, std::move(notice));
        return true;
    }
    back_to_menu(flow, engine);
    if (screens.frontend) screens.frontend->menu.message = std::move(notice);
    return true;
}

}  // namespace tavik_quil::app
