// A character walking on a real physics world under held keys: the scene,
// the controller and the frames the character tests drive it through.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "state/frame_context.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/char_controller/character_controller.hpp"

namespace tavik::testing_support {

// A scene with a camera and a character (no model: the capsule is the
// record's) standing at `start`, in Tank mode so that W walks along -Z.
struct Walk {
    Scene scene{"walk"};
    NodeItem hero;
    CharacterController* controller = nullptr;
    FrameContext frame;
    std::uint64_t frames = 0;

    explicit Walk(glm::vec3 start, std::vector<NodeItem> level, const NodeItem& parent = {},
                  const std::vector<std::string>& clip_names = {}) {
        PhysicsWorldSettings settings = scene.physics_world->settings();
        settings.ground_plane = false;  // the level's own floors only
        scene.physics_world->set_settings(settings);
        for (NodeItem& node : level) scene.add_node(node);
        hero = Node::create("hero");
        hero.write()->add_component(ComponentItem::make_as<Transformation>("Transformation", start, glm::vec3(0.0f),
                                                                           glm::vec3(1.0f)));
        for (const std::string& name : clip_names) {
            ComponentItem clip = ComponentItem::make_as<Animation>(name);
            auto* animation = component::as<Animation>(*clip.write());
            animation->to = animation->duration = 1.0f;  // a second long, so it is seen running
            hero.write()->add_component(clip);
        }
        if (parent) {
            Node::add_child(parent, hero);
            scene.add_node(parent);
        } else {
            scene.add_node(hero);
        }
        scene.cameras.push_back(Camera("main"));
        auto made = std::make_unique<CharacterController>();
        controller = made.get();
        controller->record.control_mode = CharControlMode::Tank;
        controller->record.collision.capsule_auto = false;
        EXPECT_TRUE(controller->setup(scene, "hero", "").ok());
        scene.controllers.push_back(std::move(made));
        scene.physics_world->rebuild(true);  // play
    }
    void hold(input::Key key, bool pressed) { frame.input.keyboard.set_key(key, pressed, std::nullopt); }
    // Pressed for one frame, released in the next.
    void tap(input::Key key) {
        hold(key, true);
        run(1);
        hold(key, false);
        run(1);
    }
    void run(int count, float frame_factor = 1.0f) {
        for (int i = 0; i < count; ++i, ++frames) {
            scene.update(frame, 1'000'000 + frames * 16'667, frame_factor, frames, 3);
            frame.input.end_frame();
        }
    }
    glm::vec3 feet() const { return testing::world_position(hero); }
};

inline NodeItem floor_node() {
    return testing::physics_node("floor", testing::flat_mesh(20.0f), testing::static_body(), {0, 0, 0});
}

}  // namespace tavik::testing_support
