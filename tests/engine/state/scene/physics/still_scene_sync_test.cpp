// The scene update passes the physics world's scene sync by when nothing in
// the scene was written since the previous frame: a node moved after a run of
// still frames, directly or through a node above it, still carries its
// collider along.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/frame_context.hpp"
#include "state/scene/physics/physics_queries.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

using namespace testing;

constexpr std::uint8_t play_mode = 3;

// A wall of side 2 at the origin under two small boxes above it, and a second root beside
// it, in a scene at play.
struct StillScene {
    StillScene() {
        console_log::set_console_enabled(false);
        scene.physics_world->set_settings(weightless());
        scene.add_node(grandparent);
        Node::add_child(grandparent, parent);
        scene.add_node(other);
        scene.physics_world->rebuild(true);
        frames(20);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i, ++frame_number)
            scene.update(frame, frame_number * 16667, 1.0f, frame_number, play_mode);
    }

    // Where a ray down the z axis at height 0 meets a collider, along x.
    std::optional<float> hit_distance_from(float x) const {
        RayQuery query{{x, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, RayFilter::All};
        if (auto hit = scene.physics_world->cast_ray(query)) return hit->distance;
        return std::nullopt;
    }

    NodeItem grandparent = physics_node("grandparent", box_mesh(glm::vec3(0.01f)), static_body(), {0, 50, 0});
    NodeItem parent = physics_node("parent", box_mesh(glm::vec3(0.01f)), static_body(), {0, -40, 0}, grandparent);
    NodeItem wall = physics_node("wall", box_mesh(glm::vec3(1.0f)), static_body(ColliderShape::Box), {0, -10, 0}, parent);
    NodeItem other = physics_node("other", box_mesh(glm::vec3(1.0f)), static_body(ColliderShape::Box), {0, 0, 100});
    Scene scene{"still"};
    FrameContext frame;
    std::uint64_t frame_number = 1;
};

TEST(StillSceneSync, AMoveAfterStillFramesReachesTheCollider) {
    struct Case {
        std::string moved;
        glm::vec3 to;
    };
    for (const Case& c : {Case{"wall", {30, -10, 0}}, Case{"parent", {30, -40, 0}}, Case{"grandparent", {30, 50, 0}}}) {
        SCOPED_TRACE(c.moved);
        StillScene still;
        ASSERT_TRUE(still.hit_distance_from(0.0f).has_value());
        const NodeItem& moved = c.moved == "wall" ? still.wall : c.moved == "parent" ? still.parent : still.grandparent;
        move_node(moved, c.to);
        still.frames(1);
        EXPECT_FALSE(still.hit_distance_from(0.0f).has_value()) << "the wall stayed where it stood";
        EXPECT_TRUE(still.hit_distance_from(30.0f).has_value()) << "the wall is not where its node went";
        // Still frames after the move keep it there, and a move back is seen too.
        still.frames(5);
        EXPECT_TRUE(still.hit_distance_from(30.0f).has_value());
        move_node(moved, c.to - glm::vec3(30, 0, 0));
        still.frames(1);
        EXPECT_TRUE(still.hit_distance_from(0.0f).has_value());
        EXPECT_FALSE(still.hit_distance_from(30.0f).has_value());
    }
}

TEST(StillSceneSync, AStillFrameMovesNoBodyAndAMovedOneIsCounted) {
    StillScene still;
    EXPECT_EQ(still.scene.physics_world->last_sync_counts().synced_bodies, 0u);
    move_node(still.other, {0, 0, 90});
    still.frames(1);
    EXPECT_EQ(still.scene.physics_world->last_sync_counts().synced_bodies, 1u);
    still.frames(1);
    EXPECT_EQ(still.scene.physics_world->last_sync_counts().synced_bodies, 0u);
}

}  // namespace
}  // namespace tavik
