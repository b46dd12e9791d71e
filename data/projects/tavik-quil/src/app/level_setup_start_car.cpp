// The level's start car while the players' cars race: it would stand on the
// start line in the way of the grid, so it is parked, hidden and without a
// body, until the level is left.
#include "app/level_setup.hpp"

#include "race/field.hpp"
#include "state/scene/physics/physics_world.hpp"

namespace tavik_quil::app {

void park_start_car(tavik::Scene& scene, StartCarRecord& record) {
    if (!record.node) return;
    std::uint32_t id = 0;
    {
        auto node = record.node.write();
        id = node->id;
        record.was_visible = node->settings.visible;
        node->settings.visible = false;
    }
    if (scene.physics_world) {
        scene.physics_world->decouple_vehicles(id);
        scene.physics_world->remove_collider_node(id);
    }
}

void give_back_start_car(tavik::Scene& scene, StartCarRecord& record) {
    if (tavik::Camera* camera = scene.find_camera(record.camera_name)) {
        camera->enabled = record.camera_enabled;
        camera->data.viewport = record.viewport;
    }
    if (record.node) record.node.write()->settings.visible = record.was_visible;
    if (!record.controller) return;
    tavik::VehicleController& controller = *record.controller;
    scene.controllers.push_back(std::move(record.controller));
    controller.build_physics(scene);
    field::setup_start_car_camera(scene, controller, record.camera_name);
}

}  // namespace tavik_quil::app
