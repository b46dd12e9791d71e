#pragma once
// The roster mode: a scene of converted cars standing as plain nodes becomes
// a roster the player drives one car at a time. Parked cars are dynamic
// bodies; the driven one has a vehicle controller. Stopping gives every car,
// the camera and its controller back exactly what they had before.
// Also the finish of a level's start cars: vehicle controllers a loaded
// scene holds for car nodes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "helper/json/value.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::cars {

struct CarSlot {
    std::optional<tavik::TransformationData> transformation;
    std::string name;
    tavik::NodeSettings physics;  // the node's physics record and the flags beside it, at start
    tavik::NodeItem node;
};

struct CarRoster {
    bool active = false;
    std::size_t index = 0;
    std::vector<CarSlot> cars;  // by node name
    std::optional<tavik::json::Value> camera;
    std::optional<tavik::json::Value> camera_controller;
    std::string camera_name;
    std::uint32_t scene_id = 0;
};

// The name the roster's and the start cars' controllers carry.
inline constexpr std::string_view car_controller_name = "Dravon car";

// None when the scene holds a vehicle controller or no car; else car 0 is driven.
std::optional<CarRoster> start(tavik::Scene& scene);
// An index past the roster stops the program.
void select_car(CarRoster& roster, tavik::Scene& scene, std::size_t index);
void stop(CarRoster& roster, tavik::Scene& scene);
// The driven car's `dravon_name`, else its node name.
std::optional<std::string> display_name(const CarRoster& roster);
// Enter steps +1, Backspace −1, wrapping; with no car driven any step gives car 0.
std::size_t stepped_index(const CarRoster& roster, int step);

void make_dynamic(CarRoster& roster, std::size_t position);
void drop_car_controllers(tavik::Scene& scene);
// The node when it carries `dravon_car`, else its children's cars in order.
void collect_car_nodes(const tavik::NodeItem& node, std::vector<tavik::NodeItem>& list);

void setup_start_cars(tavik::Scene& scene);

}  // namespace tavik_quil::cars
