#pragma once
// One car of a race: who drives it, where it starts, and what the race step,
// the track progress and the HUD keep of it from frame to frame. Beside it the
// small services on a racer's car: finding its vehicle controller (kept with
// the racer between frames), writing its external controls, putting it on a
// spot and measuring its pose.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "race/ai/bot_driver.hpp"
#include "race/car_pose.hpp"
#include "race/track_data.hpp"
#include "save/race_modes.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil {

namespace race {

using ControllerList = std::vector<std::unique_ptr<tavik::SceneController>>;

// A car's vehicle controller kept between frames: which entry of the scene's
// controller list it was and where that entry stood. The list owns the
// controller, so the kept entry is reached only while the list still holds it
// in that place and it still drives the car; a controller taken out of the
// list (the front end's clockwork car, a start car parked for the players'
// cars), dropped with its car's node or gone with its scene is never used
// through it. On a miss the list is searched again and what it holds is kept.
class KeptController {
public:
    tavik::VehicleController* find(const ControllerList& controllers, const tavik::NodeItem& car,
                                   std::uint32_t node_id);

private:
    const tavik::SceneController* entry_ = nullptr;  // compared with the list's entries, never followed
    std::size_t slot_ = 0;
};

}  // namespace race

// A local player, by number from 0.
struct PlayerDriver {
    std::uint32_t player = 0;
};
using RacerDriver = std::variant<PlayerDriver, BotDriver>;

// The car ahead or behind in the race order and the gap to it.
struct RacerLabel {
    std::string name;
    float gap = 0.0f;  // metres
};

struct Racer {
    // Builds a racer on its car: the name from `dravon_name` (else the node's
    // name), the top speed from the car's "model" (10 m/s without one).
    Racer(const tavik::NodeItem& car, RacerDriver driver, std::optional<std::size_t> start_slot,
          std::size_t start_node);

    bool is_player() const { return std::holds_alternative<PlayerDriver>(driver); }
    // None for a bot.
    std::optional<std::uint32_t> player_number() const;

    std::optional<std::size_t> start_slot;  // into the session's grid
    std::optional<AiLocation> location;
    std::optional<AiLocation> recovery_point;  // the last good place to put the car back
    std::optional<double> last_lap;
    std::optional<double> best_lap;
    std::optional<double> finish_time;
    std::optional<std::uint64_t> shown_sign;
    RacerDriver driver;
    std::string name;
    std::pair<std::optional<RacerLabel>, std::optional<RacerLabel>> labels;  // ahead, behind
    std::optional<glm::vec3> stuck_anchor;
    float stuck_time = 0.0f;
    float idle_time = 0.0f;
    tavik::NodeItem node;
    std::size_t path_node = 0;
    double lap_start = 0.0;
    float assist_steering = 0.0f;
    float assist_strength = 0.0f;
    std::uint64_t reset_count = 0;
    std::uint32_t node_id = 0;
    float top_speed = 10.0f;  // m/s
    std::uint32_t zone = 0;
    float distance = 0.0f;
    float lap_fraction = 0.0f;
    float direction_time = 0.0f;
    std::uint32_t laps = 0;
    float heading = 0.0f;
    float speed = 0.0f;
    float gauge = 0.0f;
    std::uint32_t place = 1;
    float sign_slide = 0.0f;
    std::uint32_t next_sign = 0;
    float best_progress = std::numeric_limits<float>::lowest();
    float stall_time = 0.0f;
    float reset_timer = 0.0f;
    float stall_progress = std::numeric_limits<float>::lowest();
    bool placed = false;
    bool lap_started = false;
    bool crossed_back = true;
    bool before_line = true;
    bool facing_back = false;
    bool wrong_way = false;
    PhysicsMode mode = PhysicsMode::Arcade;
    // Found again when the list has changed, also through a const racer.
    mutable race::KeptController controller;
};

namespace race {

// The external controls that hold a car still while the field is not complete.
inline constexpr tavik::VehicleDriveInput hold_value{0.0f, 0.0f, 0.0f, true, false};

// The vehicle controller whose node has that id, searched in the whole list.
tavik::VehicleController* find_car_controller(const ControllerList& controllers, std::uint32_t node_id);
// The racer's car's vehicle controller, the kept one while it still stands.
tavik::VehicleController* find_car_controller(const ControllerList& controllers, const Racer& racer);
// Writes the external controls (none: the car's own bindings drive) of every
// vehicle controller of that car.
void set_car_controls(const ControllerList& controllers, std::uint32_t node_id,
                      const std::optional<tavik::VehicleDriveInput>& controls);
// The same for the racer's car through its kept controller (the field gives a car one).
void set_car_controls(const ControllerList& controllers, const Racer& racer,
                      const std::optional<tavik::VehicleDriveInput>& controls);

// How far above a spot the car's origin stands on its wheels: the lowest
// wheel bottom below the origin along the car's up, never below 0, plus 0.05 m.
float wheel_lift(const tavik::VehicleController& controller);

// Puts the car at `position` lifted onto its wheels, facing `heading`, at rest.
// False when the scene has no car of that id.
bool place_car(tavik::Scene& scene, std::uint32_t node_id, const glm::vec3& position, const glm::vec3& heading);
bool place_car(tavik::Scene& scene, const Racer& racer, const glm::vec3& position, const glm::vec3& heading);

struct HoldOrPlace {
    std::optional<tavik::VehicleDriveInput> controls;
    bool place = false;
    glm::vec3 position{0.0f};
    glm::vec3 heading{0.0f, 0.0f, -1.0f};
};
void hold_or_place_car(tavik::Scene& scene, std::uint32_t node_id, const HoldOrPlace& request);

// The car's pose for the track queries and the drivers; none without a controller.
std::optional<CarPose> car_geometry(const ControllerList& controllers, const Racer& racer);

}  // namespace race

}  // namespace tavik_quil
