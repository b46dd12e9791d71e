#pragma once
// The front end: the menus on the front-end scene and its camera stations,
// built when the front-end scene is up (the menus' screen enters with it),
// and the way back to its main menu.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/level_setup.hpp"
#include "interface/engine.hpp"
#include "menu/frontend_scene.hpp"
#include "menu/menu.hpp"
#include "menu/menu_pages.hpp"
#include "objects/dinky.hpp"
#include "objects/music.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Flow;

// A front-end camera station in metres: where the eye is and where it looks.
struct CameraStation {
    glm::vec3 eye{0.0f};
    glm::vec3 look{0.0f, 0.0f, -1.0f};
};
inline constexpr std::size_t camera_station_count = 24;
// Station `index`; past the last it is the last.
CameraStation front_end_camera(std::size_t index);

struct Frontend {
    std::uint32_t scene_id = 0;
    std::string asset_folder;
    menu::Menu menu;
    // The race or level run whose scene is loading.
    std::optional<RaceRequest> race_request;
    // The last request started: "Next Track" follows on from it.
    std::optional<RaceRequest> last_request;
    // The mixer's volumes when the front end came up; the menu's levels scale them.
    tavik::MixerVolumes base_volumes;
    std::vector<menu::CarInfo> cars;
    std::vector<menu::LevelEntry> tracks;
    std::vector<menu::LevelEntry> arenas;
    bool scenes_changed = true;  // the level lists are rebuilt in the next menu frame
    menu::MenuPages pages;  // read on the first draw
    menu::FrontendScene scene;
    // The clockwork toy car, spawned when the front end comes up; none when the conversion has none.
    std::optional<objects::Dinky> dinky;
};

// The front end on the loaded scene `scene_id`, its menu on its title with
// the save's values; none (logged) when the engine has no such scene or it
// has no camera. The menus' screen enters with it (enter_front_end).
std::optional<Frontend> build_front_end(Flow flow, tavik::Engine& engine, std::uint32_t scene_id);
// Gives the front-end scene back what the front end held (its camera's controller, the shown car).
void release_front_end(std::optional<Frontend>& frontend, tavik::Engine& engine);
// At the game's stop: the mixer's volumes as they were before the front end, and its scene given back.
void drop_front_end(std::optional<Frontend>& frontend, tavik::Engine& engine);
// Leaves any race or level run and shows the menus on Main (no menus without a front end).
void back_to_menu(Flow flow, tavik::Engine& engine);

}  // namespace tavik_quil::app
