#pragma once
// The moving decorations of every car in the scenes: spinners and aerials,
// examined once per car when it is first seen and moved every frame.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cars/aerials.hpp"
#include "cars/spinners.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::cars {

// Keyed by the car root node's id; an entry without parts stays too.
struct CarDetails {
    std::unordered_map<std::uint32_t, SpinnerState> spinners;
    std::unordered_map<std::uint32_t, AerialState> aerials;
};

// Car node id → steering angle in radians, of every vehicle controller with a node.
std::unordered_map<std::uint32_t, float> steering_angles(
    const std::vector<std::unique_ptr<tavik::SceneController>>& controllers);

// One scene's cars; adds their ids to `seen`.
void update_scene_car_details(CarDetails& details, const tavik::Scene& scene, float seconds,
                              std::unordered_set<std::uint32_t>& seen);
// Every active scene; entries of cars no longer met are dropped (unrestored: the car is gone).
void update_car_details(CarDetails& details, tavik::Engine& engine, float seconds);
// Every part back to its rest matrix; both maps emptied.
void restore_part_matrices(CarDetails& details);

}  // namespace tavik_quil::cars
