// Conveyor belts behind the App's hooks: a loaded level's belt nodes get their
// physics override and carry a crate at the belt's speed, a node whose speeds
// do not read is left still, and the stop takes the overrides off.

#include "objects/conveyors.hpp"

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "objects_fixture.hpp"

namespace tavik_quil::objects {
namespace {

using testing::set_extra;

// Sets up a static belt, a dynamic crate above it and a node that has just two of the three
// speeds. Nothing is read from them until a test calls scene_loaded.
class ConveyorLevel : public testing::LevelObjectsTest {
protected:
    ConveyorLevel() {
        app.app_name = "conveyor test";  // the save stays unread
        // Raised above the world's own ground plane.
        belt = tavik::testing::physics_node("belt", tavik::testing::flat_mesh(4.0f),
                                            tavik::testing::static_body(tavik::ColliderShape::TriMesh), {0, 1, 0});
        set_extra(belt, dravon_extras::conveyor_x, 1.5);
        // Stored as an integer between two floating-point speeds: a belt must read with either
        // number type.
        set_extra(belt, dravon_extras::conveyor_y, std::int64_t{0});
        set_extra(belt, dravon_extras::conveyor_z, -0.5);
        crate = tavik::testing::physics_node("crate", tavik::testing::box_mesh(glm::vec3(0.5f)),
                                             tavik::testing::dynamic_body(tavik::ColliderShape::Box), {0, 1.5f, 0});
        broken = tavik::Node::create("broken belt");
        set_extra(broken, dravon_extras::conveyor_x, 1.0);
        set_extra(broken, dravon_extras::conveyor_z, 1.0);  // no y
        for (const auto& node : {belt, crate, broken}) add_root(level, node);
    }
    // The cast to a reference throws if the scene's physics is not the Bullet world. The scene
    // owns the world, so the reference outlives the access taken here but must not be kept beyond
    // the scene.
    tavik::BulletPhysicsWorld& world() {
        auto access = engine.scene(level);
        return dynamic_cast<tavik::BulletPhysicsWorld&>(*(*access)->physics_world);
    }

    app::App app;
    tavik::NodeItem belt;
    tavik::NodeItem crate;
    tavik::NodeItem broken;
};

TEST_F(ConveyorLevel, ALoadedBeltCarriesACrateAtItsSpeedUntilTheStop) {
    const tavik::testing_support::LogWatch watch;
    app.scene_loaded(engine, level);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "broken belt: a belt without three finite speeds"));
    // An ASSERT, as the broken node must have been dropped before the override of the one good
    // belt is looked up by its node id.
    ASSERT_EQ(app.level.conveyors.belts.size(), 1u);
    const std::uint32_t belt_id = belt.read()->id;
    ASSERT_EQ(world().node_overrides().size(), 1u);
    EXPECT_EQ(world().node_overrides().at(belt_id), glm::vec3(1.5f, 0.0f, -0.5f));

    tavik::BulletPhysicsWorld& physics = world();
    // The bodies are made from the nodes here, after the override was set, so the override has to
    // hold through a rebuild.
    physics.scan_nodes({belt, crate});
    physics.rebuild(true);
    // The first 60 steps let the crate settle and come up to the belt's speed, and the next 60 are
    // measured. They make one second, so the distance moved equals the speed: 1.5 along x and -0.5
    // along z.
    tavik::testing::play(physics, 60);
    const glm::vec3 from = tavik::testing::world_position(crate);
    tavik::testing::play(physics, 60);
    const glm::vec3 moved = tavik::testing::world_position(crate) - from;
    EXPECT_NEAR(moved.x, 1.5f, 0.05f);
    EXPECT_NEAR(moved.z, -0.5f, 0.05f);

    // The stop clears both sides: the override in the physics world and the belt's entry in the
    // app.
    app.stop(engine);
    EXPECT_TRUE(world().node_overrides().empty());
    EXPECT_TRUE(app.level.conveyors.belts.empty());
}

// Unlike the stop, an unload just forgets the belts. The override count stays at 1 because the
// world that holds it is left alone.
TEST_F(ConveyorLevel, AnUnloadedSceneDropsItsBeltsWithoutTouchingItsPhysics) {
    app.scene_loaded(engine, level);
    app.scene_unloaded(engine, level);
    EXPECT_TRUE(app.level.conveyors.belts.empty());
    EXPECT_EQ(world().node_overrides().size(), 1u) << "its physics goes with the scene";
}

TEST(BeltVelocity, ThreeFiniteNumbersMakeABelt) {
    tavik::Extras extras;
    // Puts one speed into the extras. A second put under the same key has to replace the first, as
    // the z speed goes from a text to 0.25 below.
    const auto put = [&](const std::string& key, tavik::ExtraValue value) {
        extras.insert(key, tavik::ExtraEntry{std::move(value), tavik::Origin::Scene});
    };
    put(dravon_extras::conveyor_x, 2.0);
    put(dravon_extras::conveyor_y, std::int64_t{-1});
    EXPECT_FALSE(belt_velocity(extras)) << "two of three";
    put(dravon_extras::conveyor_z, std::string("fast"));
    EXPECT_FALSE(belt_velocity(extras)) << "a wrong type";
    put(dravon_extras::conveyor_z, 0.25);
    // The integer -1 comes back as -1.0, so the mixed number types end up in one float vector.
    EXPECT_EQ(belt_velocity(extras), glm::vec3(2.0f, -1.0f, 0.25f));
}

}  // namespace
}  // namespace tavik_quil::objects
