#pragma once
// The set-up of a level the menus asked for: the scene becomes active, the
// level scenes of earlier runs go, the players' cars stand on the start grid
// with their cameras in a grid of viewports, and the race session starts. A
// free run collects the level's stars instead.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/level_scan.hpp"
#include "level/start_slots.hpp"
#include "race/control_device.hpp"
#include "race/race_settings.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

// One split-screen player of a request.
struct RequestPlayer {
    std::string name;
    std::string car;  // the car folder it drives
    std::optional<pad::ControlDevice> device = std::nullopt;  // the controls its car takes; none: the car's own
};

struct RaceRequest {
    std::string car;  // the car folder the player chose
    std::string player_name;
    std::vector<RequestPlayer> players;  // split-screen players; none: one player, the whole screen
    race::RaceSettings settings;
    std::uint32_t scene_id = 0;
    bool free_run = false;
    // A free run with nothing to find: the level is driven about until the
    // player leaves it (the physics test), with no stars to collect.
    bool free_drive = false;
    bool showroom = false;
};

// The level's start car while the players' cars drive: its controller is out
// of the scene, and its visibility and its camera's viewport and render flag
// as they were.
struct StartCarRecord {
    tavik::NodeItem node;
    std::unique_ptr<tavik::VehicleController> controller;
    std::string camera_name;
    tavik::CameraViewport viewport;
    bool camera_enabled = true;
    bool was_visible = true;
};

// Hides the start car and takes its body out of the physics.
void park_start_car(tavik::Scene& scene, StartCarRecord& record);
// The start car as it was: seen, with its controller, body and camera.
void give_back_start_car(tavik::Scene& scene, StartCarRecord& record);

struct LevelRun {
    std::vector<tavik::NodeItem> player_cars;
    std::vector<std::uint32_t> camera_ids;  // the further players' cameras
    std::optional<std::vector<Star>> stars;
    // The pickups and other stars a free run's star collection hid.
    std::vector<tavik::NodeItem> hidden_nodes;
    std::optional<StartCarRecord> start_car;
    std::uint32_t scene_id = 0;
    float timer = 10.0f;  // seconds the hint shows
    bool is_showroom = false;
    bool free_drive = false;  // kept without stars, as its request asked
};

// Columns and rows of the players' viewports: 1 × 1, 2 × 1, 2 × 2 for three
// or four, 4 × 2 for five and more (the ninth player on gets no viewport).
struct ViewportGrid {
    std::size_t columns = 1;
    std::size_t rows = 1;
};
ViewportGrid viewport_grid(std::size_t players);
// The cells of the grid, row by row from the top left; none without players.
std::vector<tavik::CameraViewport> viewport_cells(std::size_t players);

// The players' slots behind `offset` bots: the level's grid, with further
// rows behind its last slot for players past it; without a grid, rows from
// the start car's place.
std::vector<StartSlot> player_slots(const std::vector<StartSlot>& grid, std::size_t offset,
                                    const tavik::NodeItem& start_car, std::size_t players);

// Unloads the game's level scenes but `keep` that are loaded and not active.
void unload_level_scenes(std::vector<std::uint32_t>& level_scenes, tavik::Engine& engine,
                         std::optional<std::uint32_t> keep);

}  // namespace tavik_quil::app
