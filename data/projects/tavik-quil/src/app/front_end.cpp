#include "app/front_end.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "app/flow.hpp"
#include "app/screen.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "menu/car_list.hpp"
#include "menu/save_exchange.hpp"
#include "save/save_data.hpp"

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

std::optional<Frontend> build_front_end(Flow flow, tavik::Engine& engine, std::uint32_t scene_id) {
    const std::optional<Frontend>& before = flow.screens.frontend;
    std::optional<Frontend> built(std::in_place);
    Frontend& front = *built;
    {
        auto access = engine.scene(scene_id);
        if (!access) {
            tavik::log_warning(log_target, "menu: scene {} is no front end - it is not loaded", scene_id);
            return std::nullopt;
        }
        if (!menu::check_scene(front.scene, **access, scene_id)) {
            tavik::log_warning(log_target, "menu: the frontend scene has no camera");
            return std::nullopt;
        }
    }
    front.scene_id = scene_id;
    // A front end built again keeps the volumes from before the first: the mixer's are scaled by now.
    front.base_volumes = before ? before->base_volumes : engine.mixer_volumes();
    front.asset_folder = assets_folder(engine);
    front.cars = menu::load_cars(project_folder(engine));
    menu::Menu& menu = front.menu;
    menu.asset_folder = front.asset_folder;
    menu.max_msaa = engine.max_msaa_samples();
    menu.software_renderer = engine.software_renderer();
    menu::load_from_save(menu, flow.save);
    return built;
}

void release_front_end(std::optional<Frontend>& frontend, tavik::Engine& engine) {
    if (!frontend) return;
    if (frontend->dinky) frontend->dinky->remove(engine);
    if (auto access = engine.scene(frontend->scene_id)) menu::release_scene(frontend->scene, **access);
}

void drop_front_end(std::optional<Frontend>& frontend, tavik::Engine& engine) {
    if (frontend) engine.set_mixer_volumes(frontend->base_volumes);
    release_front_end(frontend, engine);
    frontend.reset();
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

}  // namespace tavik_quil::app
