#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {
namespace {

using namespace testing;

struct RestTrackingTest : ::testing::Test {
    void SetUp() override { console_log::set_console_enabled(false); }
};

TEST_F(RestTrackingTest, PushOfAMovingBodyReachesFourContactsDownAStackAndNoFurther) {
    // Five crates stacked on the ground, a slippery plank moving over the
    // top one: the four crates nearest the plank bear its push and never
    // come to rest, the bottom one is five contacts away and freezes. The
    // plank slides by itself, or the scene moves it as a kinematic body.
    for (const bool kinematic : {false, true}) {
        PhysicsWorldSettings settings;
        settings.freeze_after = 0.5f;  // well within the plank's ride over the stack
        BulletPhysicsWorld world(settings);
        std::vector<NodeItem> nodes;
        for (int i = 0; i < 5; ++i)
            nodes.push_back(physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box),
                                         {0, 0.5f + static_cast<float>(i), 0}));
        PhysicsSettings plank = dynamic_body(ColliderShape::Box);
        plank.friction = 0.0f;
        if (kinematic) plank.body_type = BodyType::Kinematic;
        else plank.linear_velocity = {0.62f, 0, 0};
        // A kinematic plank presses a little into the stack, so that it still
        // touches the top crate once the stack has settled.
        const glm::vec3 start{-0.4f, kinematic ? 5.245f : 5.25f, 0};
        nodes.push_back(physics_node("plank", box_mesh({2.0f, 0.25f, 0.5f}), plank, start));
        world.scan_nodes(nodes);
        world.rebuild(true);
        ASSERT_EQ(world.bodies().size(), 6u);

        for (int frame = 1; frame <= 85; ++frame) {
            if (kinematic) move_node(nodes[5], start + glm::vec3(0.01f * static_cast<float>(frame), 0, 0));
            play(world, 1);
            if (frame < 15) continue;
            for (std::size_t i = 1; i < 5; ++i) {
                const PhysicsBody& crate = world.bodies()[i];
                ASSERT_FALSE(crate.frozen) << "crate " << i << " at frame " << frame << ", kinematic " << kinematic;
                ASSERT_EQ(crate.awake_time, 0.0f) << "crate " << i << " at frame " << frame << ", kinematic " << kinematic;
                ASSERT_FALSE(crate.rest_anchor.has_value()) << "crate " << i << " at frame " << frame;
            }
            if (!world.bodies()[0].frozen) {
                ASSERT_GT(world.bodies()[0].awake_time, 0.0f) << "frame " << frame << ", kinematic " << kinematic;
            }
        }
        // Pressed by the kinematic plank the stack trembles a little, and
        // its bottom crate may not stand still long enough to freeze here.
        if (!kinematic) {
            EXPECT_TRUE(world.bodies()[0].frozen) << "the bottom crate rests";
        }
        EXPECT_GT(world_position(nodes[5]).x, 0.0f) << "the plank moved on, kinematic " << kinematic;
        EXPECT_NEAR(world_position(nodes[4]).y, 4.5f, 0.05f) << "the stack stands, kinematic " << kinematic;
    }
}

TEST_F(RestTrackingTest, SettledBodyCreepingOnASupportFreezesHalfASecondAfterSettling) {
    // A box creeps along a slippery floor just above the wake speed: it is
    // never still and never stays within reach of one pose for long, so
    // only its settling can freeze it, and only while it touches the floor.
    constexpr float dt = 1.0f / 60.0f;
    struct Case {
        const char* name;
        bool on_floor;
        int frozen_at;  // frame; 0: not within the test
    };
    // Rest tracking starts at the tenth step; the box settles a second of
    // tracking later, then rests half a second.
    const int settled_at = 10 + 60 - 1;
    const int predicted = settled_at + 30;
    for (const Case& c : {Case{"on the floor", true, predicted}, Case{"in the air", false, 0}}) {
        PhysicsWorldSettings settings;
        settings.settle_time = 1.0f;
        settings.freeze_after = 100.0f;
        settings.wake_speed = 0.1f;
        settings.settle_damping = 0.0f;
        if (!c.on_floor) {
            settings.gravity = glm::vec3(0.0f);
            settings.ground_plane = false;
        }
        BulletPhysicsWorld world(settings);
        PhysicsSettings creeping = dynamic_body(ColliderShape::Box);
        creeping.friction = 0.0f;
        creeping.linear_velocity = {0.15f, 0, 0};
        NodeItem box = physics_node("box", box_mesh(glm::vec3(0.5f)), creeping, {0, c.on_floor ? 0.5f : 5.0f, 0});
        world.scan_nodes({box});
        world.rebuild(true);
        int frozen_at = 0;
        for (int frame = 1; frame <= predicted + 60 && frozen_at == 0; ++frame) {
            play(world, 1, dt);
            if (world.bodies()[0].frozen) frozen_at = frame;
        }
        if (c.frozen_at == 0) {
            EXPECT_EQ(frozen_at, 0) << c.name;
        } else {
            EXPECT_GE(frozen_at, c.frozen_at - 2) << c.name;
            EXPECT_LE(frozen_at, c.frozen_at + 2) << c.name;
        }
    }
}

}  // namespace
}  // namespace tavik
