#pragma once
// The field of a race: the cars of the players and the bots, each a converted
// car model loaded into the race scene with its sounds and its vehicle
// controller, standing on its start slot; the choice of the opponents' cars;
// and the removal of the cars when the race is left.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/extras_keys.hpp"
#include "helper/result.hpp"
#include "level/start_slots.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::field {

// The names the field's controllers carry.
inline constexpr std::string_view player_controller_name = "Dravon player";
inline constexpr std::string_view bot_controller_name = "Dravon bot";
inline constexpr const char* bot_tag = dravon_extras::bot;

// A spawned car: its folder and its root node.
struct SpawnedCar {
    std::string folder;
    tavik::NodeItem node;
};

// A model file into the scene under `node_name`: collisions off on the whole
// tree, additive materials set up. Errors: "<path>: <error>", "scene gone",
// "no root node".
tavik::Result<tavik::NodeItem> spawn_model(tavik::Engine& engine, std::uint32_t scene_id, const std::string& path,
                                           const std::string& node_name);

// The car "{assets}/cars/{folder}/{folder}.glb" on the slot, lifted onto its
// wheels, with its five sounds and its controller. A camera name marks a
// player's car; `engine_sound` names the engine loop in place of the car's own.
// On failure nothing is left in the scene but the loaded model's resources.
tavik::Result<SpawnedCar> spawn_racer(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder,
                                      const std::string& folder, const std::string& node_name, const StartSlot& slot,
                                      const std::optional<std::string>& camera_name,
                                      const std::optional<std::string>& engine_sound);

// Player `player` (from 0): "{folder}_player", then "{folder}_player2" ….
std::string player_node_name(const std::string& folder, std::size_t player);
tavik::Result<SpawnedCar> spawn_player(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder,
                                       const std::string& folder, std::size_t player, const StartSlot& slot,
                                       const std::string& camera_name);

// Up to `wanted` bots on the slots, front first: the candidates in order, then
// the bots' cars again. A car that fails is logged and passed over.
std::vector<std::pair<std::string, tavik::NodeItem>> spawn_opponents(
    tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder,
    const std::vector<std::string>& candidates, const std::vector<StartSlot>& slots, std::size_t wanted,
    const std::optional<std::string>& engine_sound);

// The car a front-end page shows: no sounds, no controller.
tavik::Result<tavik::NodeItem> spawn_shown_car(tavik::Engine& engine, std::uint32_t scene_id,
                                               const std::string& assets_folder, const std::string& folder);

// The engine loop of a car: `chosen` when given, else by the car's folder and class value.
std::string engine_sound_for(const std::string& folder, std::optional<std::int64_t> class_value,
                             const std::optional<std::string>& chosen);

// The rating class of a car: its "model"'s `dravon_rating`, integer or number; 0 without one.
std::uint32_t car_rating(const tavik::NodeItem& car);
// The car table's cars that were converted (`converted` holds their folders),
// from min(rating, 4) down to class 0, each class shuffled, without the
// player's own folder; a class without a converted car is said once. A zero
// state is seeded from the clock.
std::vector<std::string> choose_opponent_cars(const std::string& player_folder, std::uint32_t rating,
                                              const std::set<std::string>& converted, std::uint32_t& rng);
// The car table's folders whose car file "{assets}/cars/{folder}/{folder}.glb" can be found.
std::set<std::string> converted_car_folders(const std::string& assets_folder);

// Takes the given cars' controllers of that name out of the scene (each
// detached; one whose car is gone goes too) and the cars with them.
void remove_cars(tavik::Scene& scene, std::string_view controller_name, const std::vector<tavik::NodeItem>& cars);
void remove_player_cars(tavik::Scene& scene, const std::vector<tavik::NodeItem>& cars);
void remove_racers(tavik::Scene& scene, const std::vector<tavik::NodeItem>& cars);

// A car's vehicle controller taken out of the scene's list, with the camera name it drives.
struct DetachedController {
    std::unique_ptr<tavik::VehicleController> controller;
    std::string camera_name;
};
std::optional<DetachedController> detach_car_controller(tavik::Scene& scene, const tavik::NodeItem& car);
// The race camera back on the start car; a failure is logged.
void setup_start_car_camera(tavik::Scene& scene, tavik::VehicleController& start_car, const std::string& camera_name);

}  // namespace tavik_quil::field
