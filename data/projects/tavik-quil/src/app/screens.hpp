#pragma once
// The front end and what the changes of screen do: the front end built on its
// scene, a request loaded and set up, a level left. Which screen is up is the
// screens' value (app/flow.hpp); the transitions below change it through
// change_screen (app/screen.hpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// Builds the front end on the loaded scene `scene_id` and shows the menus;
// false (logged) when the engine has no such scene or it has no camera. The
// menu starts on its title with the save's values.
bool enter_front_end(Flow flow, tavik::Engine& engine, std::uint32_t scene_id);
// Gives the front-end scene back what the front end held (its camera's controller, the shown car).
void release_front_end(std::optional<Frontend>& frontend, tavik::Engine& engine);
// Leaves any race or level run and shows the menus on Main (no menus without a front end).
void back_to_menu(Flow flow, tavik::Engine& engine);
// Undoes the race and the level run, in this order: the race's menu closes,
// hidden stars and pickups show again, the weapons and the shots go, the
// thrown objects go, the race gives the scene back what it took over (split
// cells, chassis, controls, the battle's stars and arc) and its opponents and
// HUD go, the level run's cars go and the start car drives again.
void leave_level(Flow flow, tavik::Engine& engine);
// Leaves the screen for the loading screen and sets the request up at once
// when its scene is loaded; else asks the engine to load it and keeps it as
// the front end's pending request. An unknown scene is logged and dropped,
// and the screen stays.
void start_request(Flow flow, tavik::Engine& engine, RaceRequest request);
// The scene-loaded half of a request: when `scene_id` is the pending request's, it is set up.
void request_scene_loaded(Flow flow, tavik::Engine& engine, std::uint32_t scene_id);
// The loading screen's frame: `leave` (the player's way out) or a failed load
// of the pending request's scene ends the request and shows the menu, after a
// failure with a notice; a championship ends with it. True when it did.
bool loading_frame(Flow flow, tavik::Engine& engine, bool leave);
// The music stops and goes.
void stop_music(std::optional<objects::Music>& music);
// Plays the named sound once at each speed; an unknown name is logged.
void play_sound(tavik::Engine& engine, std::string_view name, const std::vector<float>& speeds, float volume);

}  // namespace tavik_quil::app
