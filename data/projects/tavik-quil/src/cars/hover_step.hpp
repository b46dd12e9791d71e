#pragma once
// The hover car's own drive step: it flies instead of rolling. Each frame,
// before the physics step, its body is pushed along its nose by a smoothed
// throttle, held against sliding sideways, lifted while it falls in the air,
// turned upright and yawed by the steering while airborne.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::cars {

struct HoverCarState {
    std::uint32_t node_id = 0;
    glm::vec3 forward{0.0f};  // the controller's frame, vehicle space
    glm::vec3 up{0.0f};
    float drive_input = 0.0f;  // throttle − brake, the other way round in reverse
    float steer_input = 0.0f;
    float scale = 0.01f;
    float body_mass = 1.0f;
    float engine_rate = 4.5f;  // how fast the smoothed drive follows the input, per second
    float angular_resistance = 0.001f;
};

// The smoothed drive of each hover car by its node id.
using HoverThrottles = std::unordered_map<std::uint32_t, float>;

// None unless the controller drives the hover car, set up, with a "model".
std::optional<HoverCarState> hover_car_state(const tavik::VehicleController& controller);
std::vector<HoverCarState> collect_hover_cars(const std::vector<std::unique_ptr<tavik::SceneController>>& controllers);

// One scene's hover cars for `seconds` (> 0); adds the ids met to `seen`.
void step_hover_cars(HoverThrottles& throttles, tavik::Scene& scene, const std::vector<HoverCarState>& cars,
                     float seconds, std::unordered_set<std::uint32_t>& seen);

// Every active scene's hover cars; nothing while `seconds` is 0 (paused).
// Throttles of cars not met are dropped.
void update_bodies(HoverThrottles& throttles, tavik::Engine& engine, float seconds);

}  // namespace tavik_quil::cars
