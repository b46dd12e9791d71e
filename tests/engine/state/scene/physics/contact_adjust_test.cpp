/*
 * Plays short scenes in a Bullet world to check how contacts are adjusted: smoothing the inner
 * edges of a mesh floor, meshes that collide on one side, and surfaces that move like a belt. The
 * scenes follow one order: build nodes, scan them, rebuild the world, play frames, then read
 * positions from the nodes and velocities from the world. Bodies are addressed by their place in
 * the scanned list, whereas belt overrides are set by node id. Each case makes a new world, so no
 * contact or override carries over.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {
namespace {

using namespace testing;

// A strip of square tiles, two triangles each, in the plane y = 0 and facing
// up: a box sliding along x crosses an inner edge every `cell` metres.
MeshResourceItem tiled_floor(int cells_x, int cells_z, float cell) {
    std::vector<glm::vec3> v;
    std::vector<Triangle> t;
    for (int i = 0; i <= cells_z; ++i)
        for (int k = 0; k <= cells_x; ++k)
            v.emplace_back((k - cells_x * 0.5f) * cell, 0.0f, (i - cells_z * 0.5f) * cell);
    // Vertices are stored row by row along x, and a row of n tiles has n + 1 of them. With 20
    // tiles, row is 21, and the vertex one step further in z is 21 indices on.
    const auto row = static_cast<std::uint32_t>(cells_x + 1);
    for (int i = 0; i < cells_z; ++i)
        for (int k = 0; k < cells_x; ++k) {
            auto o = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(k);
            // Both triangles share the diagonal from o to o + row + 1, and their corners are
            // ordered so that the normals point to +y. The one-sided and smoothing behaviour
            // depends on which way a face looks, so the order of the indices matters.
            t.push_back({o, o + row + 1, o + 1});
            t.push_back({o, o + row, o + row + 1});
        }
    return mesh_of(std::move(v), std::move(t));
}

struct ContactAdjustTest : ::testing::Test {
    void SetUp() override { console_log::set_console_enabled(false); }
};

TEST_F(ContactAdjustTest, BoxSlidingOverInnerEdgesOfASmoothedLevelStaysOnTheFloor) {
    struct Slide {
        float highest_lift = 0.0f;   // of the box's bottom above the floor
        float fastest_rise = 0.0f;
        float slowest = INFINITY;    // speed along the slide
    };
    // Each call builds its own world, so the rough and the smooth run differ in nothing but the
    // setting.
    auto slide = [](bool smooth) {
        PhysicsWorldSettings settings = without_ground();
        settings.smooth_mesh_edges = smooth;
        BulletPhysicsWorld world(settings);
        PhysicsSettings floor = static_body(ColliderShape::TriMesh);
        // Without friction on the floor, a loss of speed comes from the box catching on an edge,
        // which is what `slowest` measures.
        floor.friction = 0.0f;
        NodeItem level = physics_node("level", tiled_floor(20, 2, 2.0f), floor, {0, 0, 0});
        NodeItem crate =
            physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {-19, 0.5f, 0.3f});
        world.scan_nodes({level, crate});
        world.rebuild(true);
        // The box settles first, so the lift and rise recorded later come from the slide and not
        // from the initial contact.
        play(world, 20);
        EXPECT_TRUE(world.set_velocities(1, {8, 0, 0}, {0, 0, 0}));
        Slide seen;
        for (int frame = 0; frame < 120; ++frame) {
            play(world, 1);
            const glm::vec3 velocity = *world.linear_velocity(1);
            // The centre of a resting box is half a metre up, so subtracting 0.5 gives the height
            // of its bottom above the floor.
            seen.highest_lift = std::max(seen.highest_lift, world_position(crate).y - 0.5f);
            seen.fastest_rise = std::max(seen.fastest_rise, velocity.y);
            seen.slowest = std::min(seen.slowest, velocity.x);
        }
        // At 60 frames a second, 120 frames at 8 m/s cover 16 m, from x = -19 to about -3. The
        // bound of -9 leaves room for the rough run to lose speed and still proves that several
        // edges were crossed.
        EXPECT_GT(world_position(crate).x, -9.0f) << "the slide crossed the strip's inner edges";
        return seen;
    };
    const Slide rough = slide(false);
    EXPECT_GT(rough.highest_lift, 0.05f) << "an unsmoothed strip throws the box up at its edges";
    EXPECT_GT(rough.fastest_rise, 0.5f);

    const Slide smooth = slide(true);
    EXPECT_LT(smooth.highest_lift, 0.01f);
    EXPECT_LT(smooth.fastest_rise, 0.3f);
    EXPECT_GT(smooth.slowest, 7.9f) << "no edge catches the box";
}

TEST_F(ContactAdjustTest, OneSidedFloorLetsABallUpThroughAndHoldsItOnTop) {
    struct Case {
        bool one_sided;
        bool smooth;
        float start_y;
        float rise;
        bool gets_above;
    };
    // The first two cases shoot the ball up from behind the face, with and without smoothing. The
    // third repeats the shot against a two-sided floor, and the last drops the ball on the front,
    // which must hold although the mesh is one-sided.
    for (const Case& c : {Case{true, false, -1.0f, 8.0f, true}, Case{true, true, -1.0f, 8.0f, true},
                          Case{false, false, -1.0f, 8.0f, false}, Case{true, false, 2.0f, 0.0f, true}}) {
        PhysicsWorldSettings settings = without_ground();
        settings.smooth_mesh_edges = c.smooth;
        BulletPhysicsWorld world(settings);
        PhysicsSettings floor = static_body(ColliderShape::TriMesh);
        floor.one_sided_meshes = c.one_sided;
        NodeItem platform = physics_node("platform", flat_mesh(5.0f), floor, {0, 0, 0});
        PhysicsSettings ball_settings = dynamic_body(ColliderShape::Sphere);
        ball_settings.linear_velocity = {0, c.rise, 0};
        NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.25f)), ball_settings, {0, c.start_y, 0});
        world.scan_nodes({platform, ball});
        world.rebuild(true);
        float highest = -INFINITY;
        for (int frame = 0; frame < 180; ++frame) {
            play(world, 1);
            // The highest point has to be followed during the flight: a ball that broke through
            // and fell back would have the same final height as one that was stopped.
            highest = std::max(highest, world_position(ball).y);
        }
        const float y = world_position(ball).y;
        if (c.gets_above) {
            // The ball's radius is 0.25, so its centre rests at that height when it lies on the
            // plane.
            EXPECT_NEAR(y, 0.25f, 0.02f) << "it rests on the front: " << c.start_y << " " << c.smooth;
            EXPECT_NEAR(glm::length(*world.linear_velocity(1)), 0.0f, 0.05f) << c.start_y << " " << c.smooth;
        } else {
            EXPECT_LT(highest, 0.0f) << "a two-sided floor stops it from below";
            EXPECT_LT(y, -0.2f);
        }
    }
}

TEST_F(ContactAdjustTest, OneSidedMovingPlateLetsABallThroughFromBehindAndStopsItInFront) {
    struct Case {
        const char* name;
        BodyType plate_type;
        bool one_sided;
        bool upside_down;  // turned over by its node, so its front faces down
        float start_y;     // of the ball; the plate lies at y = 0
        float speed_y;
        bool ends_above;
    };
    for (const Case& c : {
             // Rows pair a one-sided plate with a two-sided one on the same shot, so a ball that
             // passes does so because of the setting and not because it misses the plate or is too
             // fast for it.
             Case{"kinematic, from behind", BodyType::Kinematic, true, false, -1.0f, 8.0f, true},
             Case{"kinematic two-sided, from below", BodyType::Kinematic, false, false, -1.0f, 8.0f, false},
             Case{"kinematic, onto its front", BodyType::Kinematic, true, false, 2.0f, 0.0f, true},
             Case{"kinematic turned over, onto its back", BodyType::Kinematic, true, true, 2.0f, 0.0f, false},
             Case{"dynamic, from behind", BodyType::Dynamic, true, false, -1.0f, 4.0f, true},
             Case{"dynamic two-sided, from below", BodyType::Dynamic, false, false, -1.0f, 4.0f, false},
             Case{"dynamic, onto its front", BodyType::Dynamic, true, false, 1.0f, -4.0f, true},
         }) {
        // A dynamic plate floats: without gravity only the ball moves it. A
        // flat mesh has no volume and weighs the least a body weighs, and so
        // does a ball this light: the ball shares its motion with the plate.
        const bool floating = c.plate_type == BodyType::Dynamic;
        BulletPhysicsWorld world(floating ? weightless() : without_ground());
        PhysicsSettings plate_settings = dynamic_body(ColliderShape::TriMesh);
        plate_settings.body_type = c.plate_type;
        plate_settings.one_sided_meshes = c.one_sided;
        NodeItem plate = physics_node("plate", flat_mesh(2.0f), plate_settings, {0, 0, 0});
        // The turn is applied before the scan, so the body is built from the turned node. Half a
        // turn about x sends the front from +y to -y, and a ball falling from above then meets the
        // back and passes.
        if (c.upside_down)
            component::as<Transformation>(*component::find_transformation(plate.read()->components).write())
                ->set_from_matrix(glm::rotate(glm::mat4(1.0f), glm::pi<float>(), glm::vec3(1, 0, 0)));
        PhysicsSettings ball_settings = dynamic_body(ColliderShape::Sphere);
        ball_settings.linear_velocity = {0, c.speed_y, 0};
        if (floating) ball_settings.density = 0.001f;
        NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.25f)), ball_settings, {0, c.start_y, 0});
        world.scan_nodes({plate, ball});
        ASSERT_EQ(world.bodies().size(), 2u) << c.name;
        // The case means nothing if the flat mesh fell back to another kind, since a box has no
        // open back.
        ASSERT_EQ(world.bodies()[0].colliders[0].kind, ColliderShape::TriMesh) << c.name;
        world.rebuild(true);
        float highest_over_plate = -INFINITY;
        // Nothing pulls a floating ball back, so one second is enough. With gravity the ball needs
        // the longer run to rise, fall and come to rest.
        for (int frame = 0; frame < (floating ? 60 : 180); ++frame) {
            // Heights are taken relative to the plate because a dynamic plate moves when it is
            // hit.
            play(world, 1);
            highest_over_plate = std::max(highest_over_plate, world_position(ball).y - world_position(plate).y);
        }
        const float over_plate = world_position(ball).y - world_position(plate).y;
        const float plate_speed = glm::length(*world.linear_velocity(0));
        if (!c.ends_above) {
            EXPECT_LT(over_plate, -0.2f) << c.name;
            // A ball that starts above was over the plate at first, so its highest point says
            // nothing. This check is for shots from below.
            if (c.start_y < 0.0f) {
                EXPECT_LT(highest_over_plate, 0.0f) << "stopped from below: " << c.name;
            }
        } else if (!floating) {
            EXPECT_NEAR(over_plate, 0.25f, 0.02f) << "it rests on the front: " << c.name;
            EXPECT_NEAR(glm::length(*world.linear_velocity(1)), 0.0f, 0.05f) << c.name;
        } else {
            EXPECT_GT(over_plate, 0.2f) << c.name;
        }
        if (floating && c.one_sided && c.start_y < 0.0f) {
            EXPECT_LT(plate_speed, 1e-3f) << "the ball passes it untouched: " << c.name;
        } else if (floating) {
            // Two equal masses that meet at 4 m/s and go on together have 2 m/s each, so 1.5
            // leaves some room.
            EXPECT_GT(plate_speed, 1.5f) << "the two move on together: " << c.name;
        }
    }
}

TEST_F(ContactAdjustTest, BeltStartsWhatRestsOnItAndCarriesItAtItsSpeedUntilItIsCleared) {
    struct Case {
        glm::vec3 belt;
        bool on_floor;       // the belt is the floor; else the crate's own surface moves, like a track
        glm::vec3 carried;
    };
    // The third belt also points up, and that part must drop out: {1, 3, 0} carries at {1, 0, 0}.
    // In the last case the crate's own surface runs at +2, which pushes the crate the other way,
    // to -2.
    for (const Case& c : {Case{{2, 0, 0}, true, {2, 0, 0}}, Case{{0, 0, -1.5f}, true, {0, 0, -1.5f}},
                          Case{{1, 3, 0}, true, {1, 0, 0}}, Case{{2, 0, 0}, false, {-2, 0, 0}}}) {
        // Tiles, smoothed as levels are: the library's contacts on one huge
        // triangle shake a sliding box.
        PhysicsWorldSettings settings = without_ground();
        settings.smooth_mesh_edges = true;
        BulletPhysicsWorld world(settings);
        NodeItem floor =
            physics_node("belt", tiled_floor(10, 10, 2.0f), static_body(ColliderShape::TriMesh), {0, 0, 0});
        NodeItem crate =
            physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 0.5f, 0});
        world.scan_nodes({floor, crate});
        world.rebuild(true);
        play(world, 150);
        // Starting from a frozen body also tests that setting the override wakes it: a sleeping
        // crate would stay where it is.
        ASSERT_TRUE(world.bodies()[1].frozen) << "the crate came to rest before the belt starts";
        const std::uint32_t moving = c.on_floor ? floor.read()->id : crate.read()->id;
        world.set_node_override(moving, c.belt);
        // Half a second lets friction bring the crate up to the belt's speed before the
        // measurement begins.
        play(world, 30);
        // Taken over a second: single steps still shake a little at the tiles' edges.
        const glm::vec3 from = world_position(crate);
        play(world, 60);
        // The 60 frames last one second, so the distance in metres is also the mean speed in
        // metres per second.
        const glm::vec3 velocity = world_position(crate) - from;
        EXPECT_NEAR(velocity.x, c.carried.x, 0.03f) << c.belt.x << " " << c.on_floor;
        EXPECT_NEAR(velocity.y, 0.0f, 0.01f) << "only the belt's run along its surface carries";
        EXPECT_NEAR(velocity.z, c.carried.z, 0.03f) << c.belt.z;
        EXPECT_NEAR(world_position(crate).y, 0.5f, 0.02f) << "carried flat, not tipped";

        // An empty value removes the entry, so the map is empty again and the floor is an ordinary
        // one with friction.
        world.set_node_override(moving, std::nullopt);
        EXPECT_TRUE(world.node_overrides().empty());
        play(world, 60);
        EXPECT_NEAR(glm::length(*world.linear_velocity(1)), 0.0f, 0.05f) << "friction stops it once the belt is off";
    }
}

TEST_F(ContactAdjustTest, BeltOnOneNodeOfAGroupedBodyMovesOnlyThatNodesSurface) {
    struct Case {
        bool on_track;  // the belt is the track the cart stands on, else the cart's own box above it
        float carried;  // along x
    };
    // The belt runs at +2 under the cart, which drives the cart to -2, as a track does. The cart's
    // own box touches nothing, so its belt has nothing to push against.
    for (const Case& c : {Case{true, -2.0f}, Case{false, 0.0f}}) {
        PhysicsWorldSettings settings = without_ground();
        settings.smooth_mesh_edges = true;
        BulletPhysicsWorld world(settings);
        NodeItem floor =
            physics_node("floor", tiled_floor(10, 10, 2.0f), static_body(ColliderShape::TriMesh), {0, 0, 0});
        NodeItem cart = physics_node("cart", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 0.9f, 0});
        // The track is a child 0.7 below the cart: its centre is at 0.9 - 0.7 = 0.2 and it reaches
        // from 0 to 0.4, where the cart's box begins. So the track alone meets the floor.
        NodeItem track = physics_node("track", box_mesh({0.6f, 0.2f, 0.6f}), static_body(ColliderShape::Box),
                                      {0, -0.7f, 0}, cart);
        world.scan_nodes({floor, cart});
        // The scan gets only the cart and reaches the track through it. Both must end up as
        // colliders of one body, or the override would not be tested on a group.
        ASSERT_EQ(world.bodies()[1].colliders.size(), 2u);
        world.rebuild(true);
        play(world, 150);
        ASSERT_TRUE(world.bodies()[1].frozen) << "the cart came to rest on its track";
        world.set_node_override((c.on_track ? track : cart).read()->id, glm::vec3(2, 0, 0));
        play(world, 30);
        const glm::vec3 from = world_position(cart);
        play(world, 60);
        const glm::vec3 moved = world_position(cart) - from;
        EXPECT_NEAR(moved.x, c.carried, 0.05f) << c.on_track;
        EXPECT_NEAR(moved.z, 0.0f, 0.03f) << c.on_track;
        EXPECT_NEAR(world_position(cart).y, 0.9f, 0.02f) << "still on its track: " << c.on_track;
    }
}

TEST_F(ContactAdjustTest, ClearingAnOverrideThatIsNotThereChangesNothing) {
    BulletPhysicsWorld world(without_ground());
    // No nodes were scanned, so overrides are kept by id whether or not a node with that id
    // exists. Clearing 8 must neither add an entry nor touch the one for 7.
    world.set_node_override(7, glm::vec3(1, 0, 0));
    world.set_node_override(8, std::nullopt);
    ASSERT_EQ(world.node_overrides().size(), 1u);
    EXPECT_EQ(world.node_overrides().at(7), glm::vec3(1, 0, 0));
}

}  // namespace
}  // namespace tavik
