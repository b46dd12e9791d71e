/*
 * Writes small glb models into a scratch folder and builds a scene with controller-driven cars in
 * which a test can fire weapons. A test places its cars with add_car, then calls make_shots, which
 * takes the number of racers at that moment, and after that update. Two clocks run apart: play
 * steps the controllers and the physics, while update advances just the shots record, so a car
 * stays where it was put until play runs. One racer index serves racers, trees and the per-car
 * lists handed to the shots.
 */
#pragma once
// A headless level for the shots: a Bullet world with a floor whose top is at
// y = 0 and a wall whose face is at x = 6, real cars of the car build with
// their controllers, and an assets folder whose shot models are small cubes.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cars/car_build.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/objects/particle_fixture.hpp"
#include "game/race/resource_scratch.hpp"
#include "objects/particles/particles.hpp"
#include "race/racer.hpp"
#include "state/frame_context.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::testing {

// A glb file of one node holding a cube of side 0.4 m.
inline std::vector<std::uint8_t> cube_glb(const std::string& name) {
    std::vector<float> positions;
    // The bits of the corner number pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner
    // 5 (binary 101) is (0.2, -0.2, 0.2), and the triangles below rely on this numbering.
    for (int corner = 0; corner < 8; ++corner)
        for (int axis = 0; axis < 3; ++axis) positions.push_back((corner >> axis) & 1 ? 0.2f : -0.2f);
    const std::vector<std::uint16_t> indices{0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    // 24 floats take 96 bytes and 36 indices take 72. The bufferViews below spell out these
    // lengths and the offset 96, so another shape needs them and the accessors changed as well.
    std::vector<std::uint8_t> bin(positions.size() * 4 + indices.size() * 2);
    std::memcpy(bin.data(), positions.data(), positions.size() * 4);
    std::memcpy(bin.data() + positions.size() * 4, indices.data(), indices.size() * 2);
    while (bin.size() % 4 != 0) bin.push_back(0);
    // The name goes in unescaped, so it must hold no quote or backslash.
    const std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
        "nodes":[{"name":")" + name + R"(","mesh":0}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
        "materials":[{"name":"steel"}],
        "buffers":[{"byteLength":)" + std::to_string(bin.size()) + R"(}],
        "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":96},{"buffer":0,"byteOffset":96,"byteLength":72}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":8,"type":"VEC3","min":[-0.2,-0.2,-0.2],"max":[0.2,0.2,0.2]},
                     {"bufferView":1,"componentType":5123,"count":36,"type":"SCALAR"}]})";
    std::string text = json;
    while (text.size() % 4 != 0) text.push_back(' ');
    std::vector<std::uint8_t> out;
    // Writes the low byte first whatever the machine's own byte order: 2 becomes 02 00 00 00.
    auto put = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    put(0x46546C67);
    put(2);
    // The total counts the 12-byte file header, two 8-byte chunk headers and both chunks with
    // their padding, so the padding has to be done by now.
    put(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    put(static_cast<std::uint32_t>(text.size()));
    put(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    put(static_cast<std::uint32_t>(bin.size()));
    put(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

struct ShotsWorld : ResourceScratch {
    void SetUp() override {
        ResourceScratch::SetUp();
        std::filesystem::create_directories(folder / "models");
        for (const char* model : {"shock_sprite", "firework", "water_balloon", "ball_bearing", "pickup", "lightning_blue"}) {
            const auto bytes = cube_glb(model);
            // The temporary stream closes at the end of this statement, so the model is complete
            // on disk before anything loads it.
            std::ofstream(folder / "models" / (std::string(model) + ".glb"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        scene_id = scenes.add_scene("level");
        scenes.add_floor(scene_id);
        // Half sizes of 1, 2 and 10 about this centre make the wall span x 6 to 8, y 0 to 4 and z
        // -10 to 10.
        wall = add_static_box("wall", {7.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 10.0f});
    }

    tavik::NodeItem add_static_box(const std::string& name, glm::vec3 centre, glm::vec3 half) {
        tavik::NodeItem box = tavik::testing::physics_node(name, tavik::testing::box_mesh(half),
                                                           tavik::testing::static_body(tavik::ColliderShape::Box), centre);
        auto scene = scenes.engine.scene(scene_id);
        (*scene)->add_node(box);
        (*scene)->physics_world->add_nodes((*scene)->nodes);  // the whole scene, as its node scan hands it
        return box;
    }

    // A real car standing at the position, nose toward -z; answers its racer index.
    std::size_t add_car(glm::vec3 position, RacerDriver driver = BotDriver{}) {
        const std::string name = "car" + std::to_string(racers.size());
        CarTree tree = car_tree(name);
        place(tree.car, position);
        {
            auto scene = scenes.engine.scene(scene_id);
            (*scene)->add_node(tree.car);
            auto controller = std::make_unique<tavik::VehicleController>();
            const auto error = cars::build_vehicle_controller(**scene, *controller, tree.car, name, "");
            // An ASSERT cannot stand here, as it returns no value; after a failure the method
            // carries on with the controller as it is.
            EXPECT_FALSE(error.has_value()) << error.value_or("");
            (*scene)->controllers.push_back(std::move(controller));
            (*scene)->physics_world->rebuild(true);
            (*scene)->controllers.back()->run_mode_changed(**scene, 1, 3);
        }
        racers.emplace_back(tree.car, std::move(driver), std::nullopt, 0);
        trees.push_back(tree);
        return racers.size() - 1;
    }

    // Frames of the scene as the engine runs them: controllers, physics, nodes.
    void play(int frames) {
        auto scene = scenes.engine.scene(scene_id);
        tavik::FrameContext frame;
        for (int i = 0; i < frames; ++i) {
            // The count rises before it is used and carries over between calls, so scene time
            // never restarts: play(30) ends at 500010 and the next call begins at 516677.
            ++frame_count;
            (*scene)->update(frame, frame_count * 16667, 1.0f, frame_count, 3);
        }
    }

    weapons::Shots& make_shots() {
        // A second call destroys the earlier record, and references to it dangle.
        shots = std::make_unique<weapons::Shots>(
            weapons::Shots::create(scenes.engine, scene_id, folder.string(), racers.size()));
        shots->rng = 4242;
        return *shots;
    }
    void update(float dt, std::vector<bool> can_collect = {}) {
        // Cars left out of the list count as false, and entries beyond the last racer are cut off.
        can_collect.resize(racers.size(), false);
        shots->update(scenes.engine, racers, can_collect,
                      std::vector<std::optional<weapons::WeaponKind>>(racers.size()), particles, dt);
    }
    bool in_scene(const tavik::NodeItem& node) {
        // The lookup goes by id because a test's handle keeps the node readable after the scene
        // has dropped it.
        const std::uint32_t id = node.read()->id;
        auto scene = scenes.engine.scene(scene_id);
        return static_cast<bool>((*scene)->find_node_by_id(id));
    }

    EngineScenes scenes;
    std::uint32_t scene_id = 0;
    std::uint64_t frame_count = 0;
    tavik::NodeItem wall;
    std::vector<Racer> racers;
    std::vector<CarTree> trees;
    // Declared after scenes and so destroyed before it, while the engine the shots were created
    // with is still there.
    std::unique_ptr<weapons::Shots> shots;
    particles::Particles particles;
};

}  // namespace tavik_quil::testing
