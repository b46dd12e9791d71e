#pragma once
// Converted-style car node trees for the car tests: a car node with a
// Transformation, its "model" node carrying the car-wide properties, a body
// box and four named wheels carrying the wheel properties, in legacy units
// (y down, z backwards, 100 to the metre).

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cars/car_build.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::testing {

inline void put_extra(const tavik::NodeItem& node, const std::string& key, tavik::ExtraValue value) {
    node.write()->extras.insert(key, tavik::ExtraEntry{std::move(value), tavik::Origin::Scene});
}

inline constexpr const char* car_wheel_names[] = {"wheel_front_left", "wheel_front_right", "wheel_back_left",
                                                  "wheel_back_right"};

struct CarTree {
    tavik::NodeItem car;
    tavik::NodeItem model;
    std::vector<tavik::NodeItem> wheels;  // front left, front right, back left, back right
};

// Wheel centres 0.8 m to the side, 1.3 m fore and aft and 0.3 m up, radius 0.3 m,
// the nose toward -z; a body box of 1.6 × 0.6 × 3.6 m standing 0.4 m above the ground.
inline CarTree car_tree(const std::string& name = "car") {
    using tavik::testing_support::box_node;
    CarTree tree;
    tree.car = tavik::Node::create(name);
    tree.car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
    put_extra(tree.car, dravon_extras::car, std::string("sedan"));
    tree.model = tavik::Node::create("model");
    tavik::Node::add_child(tree.car, tree.model);
    box_node("body", {0.0f, 0.7f, 0.0f}, {1.6f, 0.6f, 3.6f}, tree.model);
    const glm::vec3 places[] = {{-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}, {-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}};
    for (int i = 0; i < 4; ++i) {
        tavik::NodeItem wheel = box_node(car_wheel_names[i], places[i], {0.25f, 0.6f, 0.6f}, tree.model);
        put_extra(wheel, "dravon_radius", 30.0);
        put_extra(wheel, "dravon_offset1_x", static_cast<double>(places[i].x * 100.0f));
        put_extra(wheel, "dravon_offset1_y", -30.0);
        put_extra(wheel, "dravon_offset2_z", static_cast<double>(-places[i].z * 100.0f));
        tree.wheels.push_back(wheel);
    }
    return tree;
}

inline void place(const tavik::NodeItem& node, glm::vec3 position, glm::vec3 rotation = glm::vec3(0.0f)) {
    tavik::ComponentItem item = tavik::component::find_first<tavik::Transformation>(node.read()->components);
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut().position = position;
    transformation->data_mut().rotation = rotation;
    transformation->update_matrix();
}

// Front wheels steer; `front_powered` / `rear_powered` choose the driven axles.
inline void set_drive(const CarTree& tree, bool front_powered, bool rear_powered, bool front_turnable = true) {
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        put_extra(tree.wheels[i], "dravon_ispowered", front ? front_powered : rear_powered);
        put_extra(tree.wheels[i], "dravon_isturnable", front && front_turnable);
        put_extra(tree.wheels[i], "dravon_steerratio", front ? 0.5 : 0.0);
    }
}

// How many log lines of the watch hold `text`.
inline std::size_t lines_with(const tavik::testing_support::LogWatch& watch, const std::string& text) {
    std::size_t count = 0;
    for (const tavik::LogRecord& record : watch.since()) {
        if (record.message.find(text) != std::string::npos) ++count;
    }
    return count;
}

// One car on its own scene, built into a fresh controller.
struct CarOnScene {
    tavik::Scene scene{"track"};
    tavik::VehicleController controller;
    CarTree tree = car_tree();

    CarOnScene() { scene.cameras.emplace_back("main"); }

    void set_gravity(glm::vec3 gravity) {
        auto settings = scene.physics_world->settings();
        settings.gravity = gravity;
        scene.physics_world->set_settings(settings);
    }
    // Builds the car, expecting success, and answers the record.
    const tavik::VehicleControllerRecord& build() {
        scene.add_node(tree.car);
        const auto error = cars::build_vehicle_controller(scene, controller, tree.car, "car", "");
        EXPECT_FALSE(error.has_value()) << error.value_or("");
        return controller.record;
    }
    // The record a car without any car-wide property gets.
    static tavik::VehicleControllerRecord plain_record() {
        CarOnScene other;
        return other.build();
    }
};

}  // namespace tavik_quil::testing
