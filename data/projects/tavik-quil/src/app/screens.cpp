#include "app/screens.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "app/championship.hpp"
#include "app/flow.hpp"
#include "app/level_state.hpp"
#include "app/screen.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "menu/car_list.hpp"
#include "menu/save_exchange.hpp"
#include "race/field.hpp"
#include "race/race_step.hpp"
#include "save/save_data.hpp"
#include "weapons/weapons_restart.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

// Eye and target of each station in the legacy front end's units (x, y, z with
// y down and z into the screen). Stations 0 to 2 and the eyes of 18, 19 and 23
// are the legacy game's; the others frame what their page shows from the
// nearest of those: the car pages the car boxes, the name page the name wheel,
// the cup, table and settings pages the main view.
constexpr std::array<std::array<float, 6>, camera_station_count> stations = {{
    {76.5f, -79.3f, -4462.6f, 109.5f, -155.3f, -3466.1f},     // 0 title
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 1 main
    {863.5f, -1092.5f, 512.5f, 1491.2f, -561.9f, 1082.2f},    // 2 car boxes
    {863.5f, -1092.5f, 512.5f, 1491.2f, -561.9f, 1082.2f},    // 3 the chosen car
    {-1047.1f, -746.2f, 1165.8f, -1647.1f, -546.2f, 1965.8f}, // 4 the track screen
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 5
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 6 to 9 the cups
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 10 progress table
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 11 options
    {76.5f, -79.3f, -4462.6f, 109.5f, -155.3f, -3466.1f},     // 12 the name wheel
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 13
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 14 race choices
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 15 best times
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 16
    {93.5f, -102.9f, -1926.7f, 110.9f, -296.6f, -945.7f},     // 17 summary
    {-1047.1f, -746.2f, 1165.8f, -1647.1f, -546.2f, 1965.8f}, // 18
    {-1047.1f, -746.2f, 1165.8f, -1647.1f, -546.2f, 1965.8f}, // 19
    {-1047.1f, -746.2f, 1165.8f, -1647.1f, -546.2f, 1965.8f}, // 20
    {-1047.1f, -746.2f, 1165.8f, -1647.1f, -546.2f, 1965.8f}, // 21
    {-1047.1f, -746.2f, 1165.8f, -1647.1f, -546.2f, 1965.8f}, // 22
    {-1047.1f, -746.2f, 1165.8f, -1647.1f, 0.0f, 1965.8f},    // 23
}};

glm::vec3 engine_axes(float x, float y, float z) { return glm::vec3(x, -y, -z) * 0.01f; }

void show_again(std::vector<tavik::NodeItem>& nodes) {
    for (const tavik::NodeItem& node : nodes) node.write()->settings.visible = true;
    nodes.clear();
}

}  // namespace

CameraStation front_end_camera(std::size_t index) {
    const std::size_t at = std::min(index, camera_station_count - 1);
    const auto& s = stations[at];
    glm::vec3 eye = engine_axes(s[0], s[1], s[2]);
    glm::vec3 target = engine_axes(s[3], s[4], s[5]);
    if (at == 2) {
        eye += glm::normalize(eye - target) * 2.4f;
        target.y += 0.9f;
    } else if (at == 3) {
        eye += glm::normalize(eye - target) * 1.2f;
    }
    return {eye, target - eye};
}

bool enter_front_end(Flow flow, tavik::Engine& engine, std::uint32_t scene_id) {
    Screens& screens = flow.screens;
    Frontend front;
    {
        auto access = engine.scene(scene_id);
        if (!access) {
            tavik::log_warning(log_target, "menu: scene {} is no front end - it is not loaded", scene_id);
            return false;
        }
        if (!menu::check_scene(front.scene, **access, scene_id)) {
            tavik::log_warning(log_target, "menu: the frontend scene has no camera");
            return false;
        }
    }
    release_front_end(screens.frontend, engine);
    front.scene_id = scene_id;
    // A front end built again keeps the volumes from before the first: the mixer's are scaled by now.
    front.base_volumes = screens.frontend ? screens.frontend->base_volumes : engine.mixer_volumes();
    front.asset_folder = assets_folder(engine);
    front.cars = menu::load_cars(project_folder(engine));
    menu::Menu& menu = front.menu;
    menu.asset_folder = front.asset_folder;
    menu.max_msaa = engine.max_msaa_samples();
    menu.software_renderer = engine.software_renderer();
    menu::load_from_save(menu, flow.save);
    screens.frontend = std::move(front);
    tavik::log_info(log_target, "menu: the front end is up on scene {}", scene_id);
    // The clockwork toy car wanders the room while the menus are up.
    screens.frontend->dinky = objects::Dinky::setup(engine, scene_id, screens.frontend->asset_folder);
    change_screen(flow, engine, Screen::Menus);
    return true;
}

void release_front_end(std::optional<Frontend>& frontend, tavik::Engine& engine) {
    if (!frontend) return;
    if (frontend->dinky) frontend->dinky->remove(engine);
    if (auto access = engine.scene(frontend->scene_id)) menu::release_scene(frontend->scene, **access);
}

void leave_level(Flow flow, tavik::Engine& engine) {
    Screens& screens = flow.screens;
    screens.race_menu.reset();
    engine.set_game_paused(false);
    if (screens.race) {
        std::vector<tavik::NodeItem> stars;
        for (const Star& star : screens.race->practice_stars) stars.push_back(star.node);
        show_again(stars);
        screens.race->practice_stars.clear();
        show_again(screens.race->pickup_nodes);
    }
    // The weapons and the shots go while the race's cars are still there to take their effects off.
    weapons::leave_weapons(screens.race_weapons, screens.race, engine);
    std::optional<std::uint32_t> level_scene;
    if (screens.race) {
        level_scene = screens.race->scene_id;
    } else if (screens.level_run) {
        level_scene = screens.level_run->scene_id;
    }
    if (level_scene) flow.level.throwers.clear_thrown(engine, *level_scene);
    if (screens.race) {
        if (auto access = engine.scene(screens.race->scene_id)) {
            race::apply_queued_changes(*screens.race, **access);
            std::vector<tavik::NodeItem> opponents;
            for (const auto& [name, node] : screens.race->opponents) opponents.push_back(node);
            field::remove_racers(**access, opponents);
        }
        screens.race.reset();
        screens.hud.reset();
    }
    if (screens.level_run) {
        LevelRun run = std::move(*screens.level_run);
        screens.level_run.reset();
        if (run.stars) {
            std::vector<tavik::NodeItem> stars;
            for (const Star& star : *run.stars) stars.push_back(star.node);
            show_again(stars);
        }
        show_again(run.hidden_nodes);
        if (auto access = engine.scene(run.scene_id)) {
            tavik::Scene& scene = **access;
            field::remove_player_cars(scene, run.player_cars);
            for (const std::uint32_t id : run.camera_ids) scene.remove_camera(id);
            if (run.start_car) give_back_start_car(scene, *run.start_car);
        }
    }
    // The train's whistle hears the cars the level has again.
    if (level_scene) objects::hear_level_cars(engine, *level_scene, flow.level.object_sounds);
}

void back_to_menu(Flow flow, tavik::Engine& engine) {
    Screens& screens = flow.screens;
    change_screen(flow, engine, screens.frontend ? Screen::Menus : Screen::None);
    if (!screens.frontend) return;
    // Also when the menus were up already (a championship whose first track is missing).
    screens.frontend->menu.set_page(menu::MenuPage::Main);
    screens.frontend->scene.eye.reset();  // the camera stands at Main's station at once
    tavik::log_info(log_target, "menu: back on the main menu");
}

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
    change_screen(flow, engine, Screen::Loading);
    if (*state == tavik::Scene::Loaded) {
        if (screens.frontend) screens.frontend->race_request.reset();
        if (!level_setup(flow, engine, request)) back_to_menu(flow, engine);
        return;
    }
    const bool was_loading = *state == tavik::Scene::Loading;
    if (!engine.load_scene(scene_id)) {
        tavik::log_warning(log_target, "menu: scene {} can not be loaded", scene_id);
        back_to_menu(flow, engine);
        return;
    }
    if (!was_loading &&
        std::find(screens.level_scenes.begin(), screens.level_scenes.end(), scene_id) == screens.level_scenes.end()) {
        screens.level_scenes.push_back(scene_id);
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
    if (!level_setup(flow, engine, request)) back_to_menu(flow, engine);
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

void stop_music(std::optional<objects::Music>& music) {
    if (music) music->stop();
    music.reset();
}

void play_sound(tavik::Engine& engine, std::string_view name, const std::vector<float>& speeds, float volume) {
    const tavik::SoundSourceItem source = engine.find_sound(std::string(name));
    if (!source) {
        tavik::log_warning(log_target, "sound '{}' is not in the scene sound list - re-convert the level", name);
        return;
    }
    for (const float speed : speeds) engine.play_sound(source, {volume, speed});
}

}  // namespace tavik_quil::app
