// The emitters and particles in the game's App: a loaded level's emitters
// feed particles every frame, stand still while the game is paused, leave
// with their scene and take their nodes along when the game stops.

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/particle_fixture.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::app {
namespace {

using tavik::NodeItem;

// Runs an App against a headless engine. load_level puts one generator node into a new scene and
// hands the scene's id to scene_loaded; update then makes and steps particles, whose lists the
// tests read from app.level. What reaches the scene itself is seen by counting its root nodes by
// name. Emitter and particle records are kept per scene id, so the two lists are checked side by
// side.
class ObjectsInTheApp : public ::testing::Test {
protected:
    ObjectsInTheApp() {
        app.app_name = "objects test";  // the save is not this test's
    }
    std::uint32_t load_level() {
        NodeItem generator = testing::object_node("sparks", 16);
        generator.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
        testing::set_extra(generator, "dravon_param_frequency", std::int64_t{600});  // 120 a second
        const std::uint32_t id = scenes.add_scene("garden1");
        (*scenes.engine.scene(id))->add_node(generator);
        // The generator has to be in the scene by now: this call is what registers its emitter,
        // before the first update.
        app.scene_loaded(scenes.engine, id);
        return id;
    }
    std::size_t particle_nodes(std::uint32_t scene_id) {
        auto scene = scenes.engine.scene(scene_id);
        std::size_t count = 0;
        for (const NodeItem& node : (*scene)->nodes) count += node.read()->name.starts_with("particles ") ? 1 : 0;
        return count;
    }

    testing::EngineScenes scenes;
    App app;
};

TEST_F(ObjectsInTheApp, ALoadedLevelsEmittersFeedParticlesEachFrameButNotWhilePaused) {
    const std::uint32_t id = load_level();
    ASSERT_EQ(app.level.emitters.scenes.size(), 1u);
    // At 120 a second a frame of 1/60 s gives 2 particles, so three frames give 6.
    for (int i = 0; i < 3; ++i) app.update(scenes.engine);
    EXPECT_EQ(app.level.particles.live_count(), 6u) << "two a frame at 60 frames a second";
    EXPECT_EQ(particle_nodes(id), 1u);

    scenes.engine.set_game_paused(true);
    // A copy, since a reference would follow the update and compare the age with itself.
    const std::vector<particles::Particle> before = app.level.particles.system_for(id).lists[0];
    app.update(scenes.engine);
    EXPECT_EQ(app.level.particles.live_count(), 6u);
    EXPECT_EQ(app.level.particles.system_for(id).lists[0][0].age, before[0].age);
}

TEST_F(ObjectsInTheApp, AnUnloadedSceneLeavesNoEntriesAndStopTakesTheNodesOut) {
    const std::uint32_t gone = load_level();
    // Both scenes bear the same name, so only the id tells their records apart.
    const std::uint32_t kept = load_level();
    app.update(scenes.engine);
    ASSERT_EQ(app.level.particles.systems.size(), 2u);

    app.scene_unloaded(scenes.engine, gone);
    ASSERT_EQ(app.level.emitters.scenes.size(), 1u);
    EXPECT_EQ(app.level.emitters.scenes[0].scene_id, kept);
    ASSERT_EQ(app.level.particles.systems.size(), 1u);
    EXPECT_EQ(app.level.particles.systems[0].scene_id, kept);

    app.stop(scenes.engine);
    EXPECT_TRUE(app.level.particles.systems.empty());
    EXPECT_EQ(particle_nodes(kept), 0u);
}

}  // namespace
}  // namespace tavik_quil::app
