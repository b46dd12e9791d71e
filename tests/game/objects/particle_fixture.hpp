#pragma once
// A headless engine over a real state for the particle and emitter tests:
// level scenes with Bullet worlds, static floors of real colliders and a
// camera looking down the -z axis.

#include <cstdint>
#include <string>

#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::testing {

class EngineScenes {
public:
    EngineScenes() { tavik::console_log::set_console_enabled(false); }
    ~EngineScenes() { tavik::console_log::set_console_enabled(true); }
    EngineScenes(const EngineScenes&) = delete;
    EngineScenes& operator=(const EngineScenes&) = delete;

    // A loaded, active scene without the world's ground plane, seen by a camera at z = 5.
    std::uint32_t add_scene(const std::string& name, glm::vec3 gravity = {0.0f, -9.81f, 0.0f}) {
        auto s = state.write();
        tavik::Scene& scene = s->add_scene(name);
        scene.active = true;
        auto settings = tavik::testing::without_ground();
        settings.gravity = gravity;
        scene.physics_world->set_settings(settings);
        tavik::Camera camera("main");
        tavik::camera::set_eye_and_dir(camera.data, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
        scene.cameras.push_back(std::move(camera));
        return scene.id;
    }
    // A static box of 20 x 1 x 20 m whose top is at y = 0, given to the scene's world.
    tavik::NodeItem add_floor(std::uint32_t scene_id) {
        const tavik::PhysicsSettings physics = tavik::testing::static_body(tavik::ColliderShape::Box);
        tavik::NodeItem floor = tavik::testing::physics_node(
            "floor", tavik::testing::box_mesh({10.0f, 0.5f, 10.0f}), physics, {0.0f, -0.5f, 0.0f});
        auto scene = engine.scene(scene_id);
        (*scene)->add_node(floor);
        (*scene)->physics_world->add_nodes({floor});
        return floor;
    }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
};

}  // namespace tavik_quil::testing
