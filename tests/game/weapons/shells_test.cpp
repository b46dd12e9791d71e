// The cars' glowing shells: the shell's mesh pushed out along the normals,
// each slot's look by the car's effects, and on the converted sample's
// garden1 a car on turbo gets its body again as a hidden-until-needed shell
// beside its own model, shown while the turbo runs.

#include "weapons/car_shells.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/app.hpp"
#include "app/level_visit.hpp"
#include "app/level_setup.hpp"
#include "game/race/garden_level.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "weapons/shot_ops.hpp"

namespace tavik_quil::weapons {
namespace {

TEST(ShellMesh, VerticesMoveOutAlongTheFacesAtTheirPositionAndTakeACircleOfUvs) {
    // Two squares meeting at a right angle along x: the shared edge moves out along both faces.
    const tavik::MeshResource mesh = tavik::MeshResource::from_geometry(
        "fold", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}},
        {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}, {}, {}, {}, {});
    std::uint32_t rng = 99;
    const tavik::MeshResource shell = shells::shell_mesh(mesh, rng);
    ASSERT_EQ(shell.vertices.size(), 8u);
    EXPECT_EQ(shell.indices, mesh.indices);
    // (1, 1, 0) lies on the upright square only: 0.02 along +z.
    EXPECT_NEAR(glm::distance(shell.vertices[2], glm::vec3(1.0f, 1.0f, 0.02f)), 0.0f, 1e-5f);
    // (0, 0, -1) on the flat square only: 0.02 along +y.
    EXPECT_NEAR(glm::distance(shell.vertices[7], glm::vec3(0.0f, 0.02f, -1.0f)), 0.0f, 1e-5f);
    // The fold: the normals of the faces there summed, so both copies of a corner move alike.
    EXPECT_EQ(shell.vertices[1], shell.vertices[5]);
    EXPECT_NEAR(glm::length(shell.vertices[1] - glm::vec3(1.0f, 0.0f, 0.0f)), 0.02f, 1e-5f);
    EXPECT_GT(shell.vertices[1].y, 0.0f);
    EXPECT_GT(shell.vertices[1].z, 0.0f);
    ASSERT_EQ(shell.uvs_0.size(), 8u);
    for (const glm::vec2& uv : shell.uvs_0) EXPECT_NEAR(uv.x * uv.x + (1.0f - uv.y) * (1.0f - uv.y), 1.0f, 1e-4f);
    EXPECT_NE(shell.uvs_0[0], shell.uvs_0[1]) << "a random angle each";
}

TEST(ShellLooks, EachSlotByTheCarsEffects) {
    std::uint32_t rng = 7;
    CarShotState state;
    auto looks = shells::shell_looks(state, 0.1f, rng);
    EXPECT_FALSE(looks[0].on);
    EXPECT_FALSE(looks[1].on);

    state.zap = 2.0f;
    state.turbo = 4.0f;
    looks = shells::shell_looks(state, 0.1f, rng);
    ASSERT_TRUE(looks[0].on && looks[1].on);
    EXPECT_GE(looks[0].strength, 2.0f * 0.31f * 0.85f);
    EXPECT_LE(looks[0].strength, 2.0f * 0.31f);
    EXPECT_FLOAT_EQ(looks[1].strength, 0.75f);
    EXPECT_EQ(looks[1].colour, glm::vec3(1.0f));
    state.turbo = 0.25f;
    EXPECT_FLOAT_EQ(shells::shell_looks(state, 0.1f, rng)[1].strength, 0.375f) << "fading out at the end";
    state.turbo = 8.0f;
    EXPECT_FLOAT_EQ(shells::shell_looks(state, 0.1f, rng)[1].strength, 0.0f) << "fading in at the start";

    state.zap = 0.0f;
    state.electro = 5.0f;
    looks = shells::shell_looks(state, 0.1f, rng);
    EXPECT_GE(looks[0].strength, 0.45f * 0.8f);
    EXPECT_LE(looks[0].strength, 0.45f);

    // A carried bomb glows orange over the turbo, pulsing faster as its fuse burns.
    state.bomb = true;
    state.bomb_progress = 0.5f;
    state.bomb_glow_phase = 0.0f;
    looks = shells::shell_looks(state, 0.1f, rng);
    EXPECT_EQ(looks[1].colour, glm::vec3(1.0f, 0.3f, 0.08f));
    const float phase = (0.5f * 5.5f + 1.5f) * 2.0f * 3.14159265f * 0.1f;
    EXPECT_NEAR(state.bomb_glow_phase, phase, 1e-4f);
    EXPECT_NEAR(looks[1].strength, (0.5f * std::sin(phase) + 0.5f) * 0.55f + 0.15f, 1e-5f);
}

class ShellsOnGarden : public testing::GardenLevel {};

TEST_F(ShellsOnGarden, ACarOnTurboGetsItsBodyAsAShellBesideItsModel) {
    const std::uint32_t scene_id = load_level();
    app::App game{app::Frame{}};
    app::RaceRequest request;
    request.car = "rc_sedan";
    request.player_name = "Player";
    request.settings.cars = 1;
    request.settings.pickups = false;
    request.scene_id = scene_id;
    ASSERT_TRUE(app::level_setup(game.flow(), engine, request));
    ASSERT_EQ(game.screens.race()->racers.size(), 1u);
    const std::vector<Racer> racers = game.screens.race()->racers;
    const tavik::NodeItem car = racers[0].node;
    ASSERT_TRUE(car.read()->model_source) << "spawned from its glb";

    Shots shots = Shots::create(engine, scene_id, "assets", racers.size());
    shots.rng = 31;
    particles::Particles particles;
    const auto update = [&](float dt) {
        shots.update(engine, racers, {false}, {std::nullopt}, particles, dt);
        engine.wait_for_spawns();
        engine.finish_spawns();
    };
    update(0.1f);
    EXPECT_FALSE(shots.cars[0].shells[1].requested) << "no shell before it is needed";

    shots.fire(engine, racers, 0, WeaponKind::TurboBattery);
    update(0.1f);
    ASSERT_TRUE(shots.cars[0].shells[1].requested);
    EXPECT_FALSE(shots.cars[0].shells[0].requested);
    update(0.5f);
    const tavik::NodeItem shell = shots.cars[0].shells[1].node;
    ASSERT_TRUE(shell) << "the copy's model became the shell";
    EXPECT_EQ(shell.read()->name, "model");
    const tavik::NodeItem own_model = shots::find_child(car, "model");
    ASSERT_TRUE(own_model);
    EXPECT_FALSE(shell.same(own_model));
    EXPECT_TRUE(shell.read()->parent_node().same(own_model.read()->parent_node())) << "beside the car's own model";
    EXPECT_TRUE(shell.read()->settings.visible) << "on while the turbo runs";
    {
        auto access = engine.scene(scene_id);
        for (const tavik::NodeItem& root : (*access)->nodes) EXPECT_NE(root.read()->name, "skin") << "the copy's rest is gone";
    }
    // Only the body shows, as an additive glow in a mesh of its own.
    std::size_t bodies = 0;
    for (const tavik::NodeItem& child : shell.read()->children) {
        const std::string name = child.read()->name;
        const bool body = name == "body" || name.starts_with("body primitive_");
        EXPECT_EQ(child.read()->settings.visible, body) << name;
        if (!body) continue;
        ++bodies;
        app::walk_nodes({child}, [&](const tavik::NodeItem& part) {
            tavik::ComponentItem material = tavik::component::find_material(part.read()->components);
            if (!tavik::component::find_mesh(part.read()->components) || !material) return;
            auto guard = material.read();
            const tavik::MaterialData& m = tavik::component::as<tavik::Material>(*guard)->data;
            EXPECT_EQ(m.blend_mode, tavik::BlendMode::Additive);
            EXPECT_TRUE(m.unlit_shading);
            EXPECT_FALSE(m.cast_shadow);
        });
    }
    EXPECT_EQ(bodies, 1u);

    update(8.0f);
    EXPECT_FALSE(shell.read()->settings.visible) << "hidden once the turbo is over";
    const std::uint32_t shell_id = shell.read()->id;
    shots.teardown(engine, racers);
    auto access = engine.scene(scene_id);
    EXPECT_FALSE((*access)->find_node_by_id(shell_id)) << "the teardown takes the shell out";
}

}  // namespace
}  // namespace tavik_quil::weapons
