/*
 * Runs a Bullet physics world over small hand-built scenes and checks the poses, velocities,
 * contacts, ray hits, handles and debug volumes that come out. A typical test makes nodes with
 * their settings, lets scan_nodes or add_nodes turn them into bodies, starts with rebuild(true),
 * and plays frames that step the world and move the nodes. Settings edited later reach a body
 * through another scan or add_nodes, and rebuild(false) puts nodes and bodies back at their start.
 * Tests address bodies by list index, which can shift when a scan drops or rebuilds one; a handle
 * goes on naming a body that is kept.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/scene/physics/bullet_world.hpp"
#include "state/scene/physics/convex_decomposition.hpp"

namespace tavik {
namespace {

using namespace testing;

// The text is searched as a substring, so a caller may stop before the parts of a message it does
// not check. The log is not emptied between the tests here, and a record from an earlier one would
// match as well: pass a text with a node name or value that no other test produces.
bool logged(const std::string& text) {
    for (const auto& record : console_log::snapshot())
        if (record.message.find(text) != std::string::npos) return true;
    return false;
}

struct PhysicsWorldTest : ::testing::Test {
    // Silences the console without losing the records: logged() still finds them in the snapshot.
    void SetUp() override { console_log::set_console_enabled(false); }
};

// Needs no world and no fixture, since the three effective_ functions work on the settings alone.
// They bring an out-of-range value to the nearest limit, while a timestep that is not finite has
// no nearest limit and becomes 1/60 s.
TEST(PhysicsSettingsInForce, DegenerateValuesAreClampedNotRejected) {
    struct Case {
        float timestep;
        std::uint32_t substeps;
        std::uint64_t iterations;
        float want_timestep;
        std::uint32_t want_substeps;
        int want_iterations;
    };
    // The second case gives the lower limits (1e-4 s, 1 substep, 1 iteration) and the third the
    // upper ones: 100000 substeps become 64 and 2^30 iterations 256. That third timestep of -1
    // ends at the same 1e-4 as zero does.
    for (const Case& c : {Case{1.0f / 60.0f, 4, 8, 1.0f / 60.0f, 4, 8}, Case{0.0f, 0, 0, 1e-4f, 1, 1},
                          Case{-1.0f, 100000, 1u << 30, 1e-4f, 64, 256}, Case{NAN, 4, 8, 1.0f / 60.0f, 4, 8},
                          Case{INFINITY, 4, 8, 1.0f / 60.0f, 4, 8}}) {
        PhysicsWorldSettings s;
        s.fixed_timestep = c.timestep;
        s.max_substeps = c.substeps;
        s.solver_iterations = c.iterations;
        EXPECT_FLOAT_EQ(effective_timestep(s), c.want_timestep) << c.timestep;
        EXPECT_EQ(effective_substeps(s), c.want_substeps) << c.substeps;
        EXPECT_EQ(effective_solver_iterations(s), c.want_iterations) << c.iterations;
    }
}

// Checks how step() turns frame time into fixed steps. Time short of a whole step waits in the
// accumulator for the next frame; time beyond the cap is thrown away, so a slow frame does not
// leave a backlog for later ones. A step in edit mode also empties the accumulator.
TEST_F(PhysicsWorldTest, AccumulatorTakesWholeStepsAndDropsWhatIsBeyondTheCap) {
    NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Sphere), {0, 50, 0});
    struct Case {
        float fixed;
        float frame;
        std::uint64_t steps;
        float remainder;
    };
    // At 1/60 s, a frame of 0.2 s holds 12 steps: 4 are run, the default cap, and the other 8 are
    // dropped, leaving no remainder. A frame of 0.01 s is less than one step and is kept whole.
    // NaN and negative frames add nothing. A fixed step of 0 counts as 1e-4 s, so a one-second
    // frame would hold 10000 steps and hits the cap too.
    for (const Case& c : {Case{1.0f / 60.0f, 0.2f, 4, 0.0f}, Case{1.0f / 60.0f, 0.01f, 0, 0.01f},
                          Case{1.0f / 60.0f, NAN, 0, 0.0f}, Case{1.0f / 60.0f, -1.0f, 0, 0.0f},
                          Case{0.0f, 1.0f, 4, 0.0f}}) {
        PhysicsWorldSettings settings;
        settings.fixed_timestep = c.fixed;
        // A new world for each case starts with an empty accumulator, so no remainder is carried
        // into the next case.
        BulletPhysicsWorld world(settings);
        world.scan_nodes({ball});
        world.rebuild(true);
        EXPECT_EQ(world.step(c.frame, false), c.steps) << c.frame;
        EXPECT_NEAR(world.accumulator(), c.remainder, 1e-7f) << c.frame;
        EXPECT_EQ(world.step(c.frame, true), 0u) << "edit mode does not step";
        EXPECT_EQ(world.accumulator(), 0.0f);
    }
}

TEST_F(PhysicsWorldTest, DroppedBallFallsAsGravitySaysAndLandsOnTheGround) {
    NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Sphere), {0, 10, 0});
    BulletPhysicsWorld world;
    world.scan_nodes({ball});
    world.rebuild(true);
    play(world, 30);
    // 30 frames of 1/60 s. The formula gives 10 - 1.226 = 8.774 m. Bullet updates the speed before
    // the position, so the ball is about g t dt / 2 = 0.04 m lower than that, which the tolerance
    // of 0.05 just takes in.
    const float t = 0.5f;
    EXPECT_NEAR(world_position(ball).y, 10.0f - 0.5f * 9.81f * t * t, 0.05f);
    play(world, 240);
    EXPECT_NEAR(world_position(ball).y, 0.5f, 0.05f) << "rests on the plane at y = 0";
}

// The boxes span x from 498.5 to 499.5 and from 500.5 to 501.5, so neither straddles an edge at
// 500. In 3 s of free fall the outer one drops some 44 m; a rescue that looked at height alone
// would have lifted it back to 0.5.
TEST_F(PhysicsWorldTest, GroundPlaneEndsAtItsEdgeAndRescueStaysOnIt) {
    NodeItem inside = physics_node("inside", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {499, 2, 0});
    NodeItem outside = physics_node("outside", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {501, 2, 0});
    BulletPhysicsWorld world;
    world.scan_nodes({inside, outside});
    world.rebuild(true);
    play(world, 180);
    EXPECT_NEAR(world_position(inside).y, 0.5f, 0.05f);
    EXPECT_LT(world_position(outside).y, -10.0f) << "past the plane a body is not pulled back onto it";
}

// Two things can push a sunken body out: the ordinary contact, and a rescue that sets it on the
// surface and clears its velocity. The sideways speed of 5 m/s tells them apart, because the
// contact takes off a little by friction and the rescue takes all of it.
TEST_F(PhysicsWorldTest, OnlyABodySunkDeeperThanFiveCentimetresIsLiftedOntoTheGroundAndStopped) {
    struct Case {
        float depth;
        bool lifted;
    };
    // The first two depths lie on either side of 5 cm. At 0.7 the centre of the box, at y = -0.2,
    // is itself below the ground, and the box still has to come up rather than be pushed out
    // through the underside.
    for (const Case& c : {Case{0.04f, false}, Case{0.1f, true}, Case{0.7f, true}}) {
        NodeItem box = physics_node("box", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 0.5f, 0});
        BulletPhysicsWorld world;
        world.scan_nodes({box});
        world.rebuild(true);
        ASSERT_TRUE(world.set_body_pose(0, {glm::quat(1, 0, 0, 0), {0, 0.5f - c.depth, 0}}));
        ASSERT_TRUE(world.set_velocities(0, {5, 0, 0}, {0, 0, 0}));
        play(world, 1);
        if (c.lifted) {
            EXPECT_NEAR(world.body_pose(0)->translation.y, 0.5f, 1e-3f) << c.depth;
            EXPECT_EQ(*world.linear_velocity(0), glm::vec3(0.0f)) << c.depth;
        } else {
            EXPECT_GT(world.linear_velocity(0)->x, 4.0f) << "left to the contact to push out: " << c.depth;
        }
    }
}

TEST_F(PhysicsWorldTest, GroundPlaneFollowsItsSettings) {
    BulletPhysicsWorld world;
    EXPECT_TRUE(world.has_ground_plane());
    PhysicsWorldSettings off = world.settings();
    off.ground_plane = false;
    world.set_settings(off);
    world.update_settings();
    // The plane changes here without a step or a scan: handing over the settings and calling
    // update_settings is enough.
    EXPECT_FALSE(world.has_ground_plane());
    // With no nodes scanned, the plane was all this world held.
    EXPECT_FALSE(world.has_content());
    PhysicsWorldSettings raised = off;
    raised.ground_plane = true;
    raised.ground_plane_y = 3.0f;
    world.set_settings(raised);
    world.update_settings();
    ASSERT_TRUE(world.has_ground_plane());
    // From y = 10 down to the plane at 3 makes 7 m. Had the plane stayed at its former height of
    // 0, the distance would be 10.
    auto hit = world.cast_ray({{0, 10, 0}, {0, -1, 0}, 100.0f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.0f, 1e-3f);
    EXPECT_TRUE(std::holds_alternative<ContactGround>(*hit->side));
}

// A scan compares the nodes with the bodies it built before. An unchanged node keeps its body and
// handle; a changed shape counts as one body removed and one added, even though the node is the
// same.
TEST_F(PhysicsWorldTest, UnchangedScanKeepsBodiesAndAChangedShapeRebuildsOnlyItsOwn) {
    NodeItem a = physics_node("a", box_mesh(glm::vec3(0.5f)), dynamic_body(), {0, 5, 0});
    NodeItem b = physics_node("b", box_mesh(glm::vec3(0.5f)), dynamic_body(), {3, 5, 0});
    NodeItem level = physics_node("level", box_mesh(glm::vec3(5, 0.1f, 5)), static_body(), {0, 1, 0});
    BulletPhysicsWorld world;
    NodeScan first = world.scan_nodes({a, b, level});
    EXPECT_EQ(first.added, 3u);
    ASSERT_EQ(world.bodies().size(), 3u);
    EXPECT_EQ(world.bodies()[0].colliders[0].kind, ColliderShape::ConvexHull) << "dynamic Auto";
    EXPECT_EQ(world.bodies()[2].colliders[0].kind, ColliderShape::TriMesh) << "static Auto";
    // The handles are copied out before the later scans, because a list index does not stay with
    // its body: once a is rebuilt, b has moved from index 1 to index 0.
    const RigidBodyHandle handle_a = *world.bodies()[0].body, handle_b = *world.bodies()[1].body;

    NodeScan again = world.scan_nodes({a, b, level});
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(again.removed, 0u);
    EXPECT_EQ(*world.bodies()[0].body, handle_a);

    a.write()->settings.physics.shape = ColliderShape::Sphere;
    NodeScan changed = world.scan_nodes({a, b, level});
    EXPECT_EQ(changed.added, 1u);
    EXPECT_EQ(changed.removed, 1u);
    EXPECT_FALSE(world.body_resolves(handle_a)) << "the old handle no longer resolves";
    EXPECT_TRUE(world.body_resolves(handle_b));
    EXPECT_EQ(*world.bodies()[0].body, handle_b) << "the other bodies keep their handles";
}

// The result of a decomposition outlives the body and even the world that asked for it. Scanning
// again, rebuilding the sets and scanning the same crate into a second world must all do with the
// one computed at the first scan.
TEST_F(PhysicsWorldTest, RescanAndRebuildTakeTheKeptDecomposition) {
    const ShapeGeometry blocks = two_blocks();
    forget_convex_decompositions();  // kept for the process: the test starts from none
    NodeItem crate = physics_node("crate", mesh_of(blocks.vertices, blocks.triangles),
                                  dynamic_body(ColliderShape::ConvexDecomposition), {0, 5, 0});
    BulletPhysicsWorld world;
    // The counter runs on for the whole process, so the test compares differences from this value
    // and not the count itself.
    const std::uint64_t before = convex_decompositions_computed();
    world.scan_nodes({crate});
    ASSERT_EQ(world.bodies().size(), 1u);
    EXPECT_EQ(world.bodies()[0].colliders[0].kind, ColliderShape::ConvexDecomposition);
    EXPECT_EQ(convex_decompositions_computed() - before, 1u);

    world.scan_nodes({crate});
    world.rebuild_sets();
    world.scan_nodes({crate});
    BulletPhysicsWorld other;
    other.scan_nodes({crate});
    EXPECT_EQ(world.bodies().size(), 1u);
    EXPECT_EQ(convex_decompositions_computed() - before, 1u) << "nothing decomposed again";
}

// Follows one body through three edits of its node's settings. An edit does nothing by itself:
// add_nodes picks it up, the next step puts it in force, and the handle shows that the body was
// not rebuilt, so it keeps its motion.
TEST_F(PhysicsWorldTest, KeptBodyTakesSettingsChangedDuringPlayAtTheNextStep) {
    PhysicsSettings flying = dynamic_body(ColliderShape::Sphere);
    flying.linear_velocity = {10, 0, 0};
    NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.5f)), flying, {0, 5, 0});
    BulletPhysicsWorld world(weightless());
    world.add_nodes({ball});
    world.rebuild(true);
    play(world, 5);
    ASSERT_NEAR(world.linear_velocity(0)->x, 10.0f, 1e-3f) << "no damping yet";
    const RigidBodyHandle handle = *world.bodies()[0].body;

    ball.write()->settings.physics.linear_damping = 0.9f;
    play(world, 5);
    EXPECT_NEAR(world.linear_velocity(0)->x, 10.0f, 1e-3f) << "nothing refreshes before nodes are added";
    world.add_nodes({ball});
    ASSERT_EQ(*world.bodies()[0].body, handle) << "the body is kept";
    // With damping 0.9, a step of 1/60 s divides the speed by 1.015. Ten steps leave about 8.6 m/s
    // of the 10, below the limit of 9 checked next.
    play(world, 10);
    EXPECT_LT(world.linear_velocity(0)->x, 9.0f) << "the new damping slows it";

    ball.write()->settings.physics.react_on_first_hit = true;
    world.add_nodes({ball});
    play(world, 1);
    EXPECT_TRUE(world.bodies()[0].held);
    // Taken after the step that put the switch in force, since the ball was still flying up to
    // then.
    const glm::vec3 held_at = world_position(ball);
    play(world, 10);
    EXPECT_LT(glm::length(world_position(ball) - held_at), 1e-4f) << "a held body waits for its first hit";

    ball.write()->settings.physics.react_on_first_hit = false;
    world.add_nodes({ball});
    play(world, 1);
    EXPECT_FALSE(world.bodies()[0].held);
}

// The speed is divided by 1 + d dt at each step, which stays above zero for any positive damping.
// A plain factor of 1 - d dt would turn negative as soon as d passed 60 at 60 steps a second, and
// throw the body backwards.
TEST_F(PhysicsWorldTest, DampingSlowsABodyByItsShareOfEachStepWhateverItsSize) {
    // Damping d takes v d dt / (1 + d dt) off each step of dt: values above 1,
    // such as the settling damping, brake a body and never stop it dead.
    struct Case {
        float damping;
        float step;
        int steps;  // in six frames of 1/60 s
    };
    for (const Case& c : {Case{0.5f, 1.0f / 60.0f, 6}, Case{5.0f, 1.0f / 60.0f, 6}, Case{5.0f, 1.0f / 120.0f, 12},
                          Case{50.0f, 1.0f / 60.0f, 6}}) {
        PhysicsSettings thrown = dynamic_body(ColliderShape::Sphere);
        thrown.linear_velocity = {10, 0, 0};
        thrown.linear_damping = c.damping;
        NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.5f)), thrown, {0, 5, 0});
        PhysicsWorldSettings settings = weightless();
        BulletPhysicsWorld world(settings);
        world.add_nodes({ball});
        world.rebuild(true);
        // A step changed after the body was built applies too.
        settings.fixed_timestep = c.step;
        // Handed over after the body is built, so a damping factor worked out once for the default
        // step would fail the 1/120 s case.
        world.set_settings(settings);
        play(world, 6);
        // For d = 5 at 1/60 s, (1 + 5/60)^-6 = 0.619 leaves 6.19 m/s; twelve steps of 1/120 s
        // leave 6.13. The relative tolerance of 0.1 % is fine enough to tell these two apart. For
        // d = 50, 0.026 of the speed is left, about 0.26 m/s.
        const float kept = std::pow(1.0f + c.damping * c.step, -static_cast<float>(c.steps));
        EXPECT_NEAR(world.linear_velocity(0)->x, 10.0f * kept, 10.0f * kept * 1e-3f) << c.damping << " " << c.step;
    }
}

// The floor is a static body and is kept through both edits. Friction comes from both sides
// multiplied, so a floor value of 0 switches it off whatever the crate has.
TEST_F(PhysicsWorldTest, KeptLevelTakesItsChangedFrictionAtTheNextStep) {
    PhysicsSettings sliding = dynamic_body(ColliderShape::Box);
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), sliding, {0, 0.5f, 0});
    NodeItem floor = physics_node("floor", box_mesh(glm::vec3(50, 0.1f, 50)), static_body(), {0, -0.1f, 0});
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    // A frozen crate is held fixed until something frees it, which would hide what friction does
    // to it.
    settings.freeze_resting = false;
    settings.settle_damping = 0.0f;  // the pushed crate is not held back as a resting one
    BulletPhysicsWorld world(settings);
    world.add_nodes({crate, floor});
    world.rebuild(true);
    play(world, 30);

    floor.write()->settings.physics.friction = 0.0f;
    world.add_nodes({crate, floor});
    play(world, 1);
    // The speed is given after the step that puts the new friction in force, so that no step with
    // the old friction slows the crate.
    world.set_velocities(0, {5, 0, 0}, {0, 0, 0});
    play(world, 30);
    // 0.7 x 0.7 friction would take 2.4 m/s off in this half second.
    EXPECT_GT(world.linear_velocity(0)->x, 4.5f) << "nothing holds the crate back on a floor without friction";

    floor.write()->settings.physics.friction = 1.0f;
    world.add_nodes({crate, floor});
    // The product is now 1.0 x 0.7, which brakes at about 6.9 m/s²: 5 m/s is gone after some 0.73
    // s, within the second played here.
    play(world, 60);
    EXPECT_LT(world.linear_velocity(0)->x, 0.1f) << "the rough floor stops it";
}

TEST_F(PhysicsWorldTest, KeptBodyTurnsAboutItsChangedCentreOfMassWithoutMoving) {
    // Weightless and spun half a turn: the origin stays put while the body
    // turns about its own middle, and swings round a centre set aside of it.
    const PhysicsWorldSettings settings = weightless();
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 5, 0});
    BulletPhysicsWorld world(settings);
    world.add_nodes({crate});
    world.rebuild(true);
    const RigidBodyHandle handle = *world.bodies()[0].body;
    auto half_turn = [&] {
        // Pi radians a second for 60 frames of 1/60 s make half a turn. Both velocities are
        // cleared afterwards, so the next change of centre starts from a body at rest.
        world.set_velocities(0, glm::vec3(0.0f), {0, glm::pi<float>(), 0});
        play(world, 60);
        world.set_velocities(0, glm::vec3(0.0f), glm::vec3(0.0f));
    };
    half_turn();
    EXPECT_LT(glm::distance(world_position(crate), glm::vec3(0, 5, 0)), 1e-3f) << "turns about its middle";

    crate.write()->settings.physics.center_of_mass_auto = false;
    crate.write()->settings.physics.center_of_mass = {1, 0, 0};
    world.add_nodes({crate});
    ASSERT_EQ(*world.bodies()[0].body, handle) << "the body is kept";
    // The new centre takes force in this step. The body's stored position has to be shifted
    // against the offset, or the crate would jump by the metre between the two centres.
    play(world, 1);
    EXPECT_LT(glm::distance(world.body_pose(0)->translation, glm::vec3(0, 5, 0)), 1e-3f) << "the new centre moves nothing";
    // Facing backwards, the crate has its centre 1 m to the node's -x; about
    // half a turn swings the origin round it to the far side.
    half_turn();
    const glm::vec3 swung = world_position(crate);
    EXPECT_NEAR(glm::distance(swung, glm::vec3(-1, 5, 0)), 1.0f, 1e-3f) << "on its circle round the centre";
    EXPECT_NEAR(swung.x, -2.0f, 0.01f);

    crate.write()->settings.physics.center_of_mass_auto = true;
    world.add_nodes({crate});
    play(world, 1);
    const glm::vec3 before = world_position(crate);
    half_turn();
    EXPECT_LT(glm::distance(world_position(crate), before), 0.02f) << "back to turning about its middle";
}

// Moving or scaling a node resizes the built colliders in place through sync_from_scene. The rays
// measure the result from outside, and the handle and the final scan show that nothing was rebuilt
// on the way.
TEST_F(PhysicsWorldTest, ScaledAndMovedPartsFollowTheSceneWithoutARescan) {
    PhysicsSettings combined = dynamic_body(ColliderShape::Box);
    combined.combine_children = true;
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), combined, {0, 5, 0});
    NodeItem grip = physics_node("grip", box_mesh(glm::vec3(0.25f)), static_body(), {2, 0, 0}, crate);
    NodeItem wall = physics_node("wall", box_mesh(glm::vec3(1.0f)), static_body(ColliderShape::TriMesh), {0, 1, 20});
    BulletPhysicsWorld world;
    world.scan_nodes({crate, wall});
    ASSERT_EQ(world.bodies().size(), 2u);
    // Both helpers read the hit without checking it, so the ray must meet something. Downward rays
    // have the ground plane behind all else, at a distance of 10. At the start the crate's top at
    // y = 5.5 gives 4.5, the grip's at 5.25 gives 4.75, and the wall's near face at z = 19 gives
    // 9.
    auto down_at = [&](float x) { return world.cast_ray({{x, 10, 0}, {0, -1, 0}, 20.0f})->distance; };
    auto ahead = [&]() { return world.cast_ray({{0, 1, 10}, {0, 0, 1}, 20.0f})->distance; };
    EXPECT_NEAR(down_at(0), 4.5f, 1e-3f);
    EXPECT_NEAR(down_at(2), 4.75f, 1e-3f);
    EXPECT_NEAR(ahead(), 9.0f, 1e-3f);
    const ColliderHandle wall_collider = world.bodies()[1].colliders[0].handle;

    // The editor doubles the crate and the wall and moves the grip out.
    auto set_local = [](const NodeItem& node, const glm::mat4& local) {
        ComponentItem t = component::find_transformation(node.read()->components);
        component::as<Transformation>(*t.write())->set_from_matrix(local);
    };
    set_local(crate, glm::scale(glm::translate(glm::mat4(1.0f), {0, 5, 0}), glm::vec3(2.0f)));
    set_local(grip, glm::translate(glm::mat4(1.0f), {3, 0, 0}));
    set_local(wall, glm::scale(glm::translate(glm::mat4(1.0f), {0, 1, 20}), glm::vec3(2.0f)));
    // Now the crate's top is at y = 6. The grip is a child, so the crate's scale doubles both its
    // offset, from 3 to 6, and its half extent, from 0.25 to 0.5, which puts its top at 5.5. The
    // wall's near face comes forward to z = 18.
    world.sync_from_scene(true, false);
    EXPECT_NEAR(down_at(0), 4.0f, 1e-3f);
    EXPECT_NEAR(down_at(6), 4.5f, 1e-3f) << "the grip sits at twice its new offset, twice as large";
    EXPECT_NEAR(down_at(2), 10.0f, 1e-3f) << "only the ground is left below the grip's old place";
    EXPECT_NEAR(ahead(), 8.0f, 1e-3f);
    EXPECT_TRUE(world.collider_resolves(wall_collider)) << "the collider keeps its handle";
    EXPECT_EQ(world.scan_nodes({crate, wall}).added, 0u) << "nothing is left for the scan to rebuild";
}

// Two rules of the tree. A node with collision off also takes out the nodes below it, even those
// whose own switch is on. A static child of a dynamic node gets no body of its own but adds a
// collider to the parent's, and that body is keyed by the parent.
TEST_F(PhysicsWorldTest, EligibilityFollowsTheParentChainAndChildrenCombine) {
    NodeItem off = physics_node("off", box_mesh(glm::vec3(0.5f)), static_body(), {0, 0, 0});
    off.write()->settings.collision = false;
    physics_node("under_off", box_mesh(glm::vec3(0.5f)), static_body(), {0, 0, 0}, off);
    NodeItem cart = physics_node("cart", box_mesh(glm::vec3(0.5f)), dynamic_body(), {10, 3, 0});
    physics_node("wheel", box_mesh(glm::vec3(0.2f)), static_body(), {0.5f, -0.5f, 0}, cart);
    BulletPhysicsWorld world;
    world.scan_nodes({off, cart});
    ASSERT_EQ(world.bodies().size(), 1u);
    EXPECT_EQ(world.bodies()[0].colliders.size(), 2u) << "the child joins its dynamic parent's body";
    EXPECT_EQ(world.bodies()[0].owner_key.node_id, cart.read()->id);
}

// add_child_bodies builds the nodes below a spawned one without a full scan. The pellet starts in
// the middle of the shot's mesh and can still fall, because the shot itself has no body until the
// scan at the end.
TEST_F(PhysicsWorldTest, SpawnedNodeGetsBodiesForItsTakingPartChildrenOnce) {
    NodeItem shot = physics_node("shot", box_mesh(glm::vec3(1.0f)), static_body(), {0, 10, 0});
    NodeItem pellet =
        physics_node("pellet", box_mesh(glm::vec3(0.2f)), dynamic_body(ColliderShape::Sphere), {0, 0, 0}, shot);
    physics_node("casing", box_mesh(glm::vec3(0.1f)), static_body(ColliderShape::Box), {3, 0, 0}, shot);
    NodeItem smoke = physics_node("smoke", box_mesh(glm::vec3(0.5f)), dynamic_body(), {-3, 0, 0}, shot);
    smoke.write()->settings.collision = false;
    BulletPhysicsWorld world;
    world.rebuild(true);

    EXPECT_EQ(world.add_child_bodies(shot), 2u) << "the pellet and the casing, not the smoke nor the shot itself";
    ASSERT_EQ(world.bodies().size(), 2u);
    EXPECT_EQ(world.add_child_bodies(shot), 0u) << "nothing is built twice";
    play(world, 30);
    EXPECT_LT(world_position(pellet).y, 9.5f) << "the pellet falls";

    // The later scan must recognise what add_child_bodies built as its own work; otherwise it
    // would build both bodies again and these handles would stop resolving.
    std::vector<ColliderHandle> before;
    for (const auto& body : world.bodies()) before.push_back(body.colliders[0].handle);
    const NodeScan scan = world.scan_nodes({shot});
    EXPECT_EQ(scan.added, 1u) << "the shot's own mesh, which only the scan takes";
    EXPECT_EQ(scan.removed, 0u);
    for (const auto& handle : before) EXPECT_TRUE(world.collider_resolves(handle)) << "the scan keeps both bodies";
}

// The parent is both moved by 10 m and turned by one radian, so a world pose written into the
// crate's local transformation, or the reverse, would show as a large error. With an identity
// parent the two would agree and the test would prove little.
TEST_F(PhysicsWorldTest, StopPutsBackTheLocalTransformationOfAChildOfAMovedParent) {
    NodeItem parent = Node::create("parent");
    auto frame = ComponentItem::make_as<Transformation>("Transformation");
    const glm::mat4 parent_matrix =
        glm::rotate(glm::translate(glm::mat4(1.0f), {10, 0, 0}), 1.0f, glm::vec3(0, 1, 0));
    component::as<Transformation>(*frame.write())->set_from_matrix(parent_matrix);
    parent.write()->add_component(frame);
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 5, 0}, parent);
    const glm::vec3 start = world_position(crate);

    BulletPhysicsWorld world;
    world.scan_nodes({parent});
    world.rebuild(true);
    play(world, 60);
    ASSERT_LT(world_position(crate).y, 4.0f);
    world.rebuild(false);
    const glm::vec3 back = world_position(crate);
    EXPECT_NEAR(glm::distance(back, start), 0.0f, 1e-4f);
    EXPECT_NEAR(world.body_pose(0)->translation.y, start.y, 1e-4f) << "the body follows the restored node";
    // The saved start has to survive being used: stopping once more must neither lose it nor apply
    // it on top of itself.
    world.rebuild(false);
    EXPECT_NEAR(glm::distance(world_position(crate), start), 0.0f, 1e-4f) << "a second stop changes nothing";
}

// The crate's underside starts at 5.5 and the platform's top is at 0.5. With gravity set to 10, a
// fall of 5 m gives sqrt(2 x 10 x 5) = 10 m/s exactly, where the usual 9.81 would not come out
// even.
TEST_F(PhysicsWorldTest, AStartedContactMeasuresTheSpeedOfApproachBeforeTheSolverStopsIt) {
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    settings.gravity = {0.0f, -10.0f, 0.0f};
    PhysicsSettings platform_settings = static_body(ColliderShape::Box);
    platform_settings.report_contacts = true;
    PhysicsSettings crate_settings = dynamic_body(ColliderShape::Box);
    crate_settings.report_contacts = true;
    NodeItem platform = physics_node("platform", box_mesh(glm::vec3(2, 0.5f, 2)), platform_settings, {0, 0, 0});
    // Falling 5 m onto the platform: about 10 m/s at the touch.
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), crate_settings, {0, 6.0f, 0});
    BulletPhysicsWorld world(settings);
    world.scan_nodes({platform, crate});
    world.rebuild(true);
    std::optional<float> impact;
    // The contact list describes the latest step alone, so it is read after each single frame; a
    // start would be missed by playing several frames and looking afterwards.
    for (int frame = 0; frame < 120 && !impact; ++frame) {
        play(world, 1);
        for (const auto& c : world.contacts())
            if (c.kind == ContactKind::Started) impact = c.impact_speed;
    }
    ASSERT_TRUE(impact.has_value());
    EXPECT_NEAR(*impact, 10.0f, 0.6f);
}

// Follows one pair through its whole life: one start, a persisting entry while the boxes touch,
// one end, then silence. The crate starts 5 cm above the platform, so the start happens during
// play and not at the build.
TEST_F(PhysicsWorldTest, TouchingBoxesStartPersistAndEndOneContact) {
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    PhysicsSettings platform_settings = static_body(ColliderShape::Box);
    platform_settings.report_contacts = true;
    PhysicsSettings crate_settings = dynamic_body(ColliderShape::Box);
    crate_settings.report_contacts = true;
    NodeItem platform = physics_node("platform", box_mesh(glm::vec3(2, 0.5f, 2)), platform_settings, {0, 0, 0});
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), crate_settings, {0, 1.05f, 0});
    BulletPhysicsWorld world(settings);
    world.scan_nodes({platform, crate});
    world.rebuild(true);

    std::vector<ContactKind> seen;
    for (int frame = 0; frame < 30; ++frame) {
        play(world, 1);
        for (const auto& c : world.contacts()) seen.push_back(c.kind);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), ContactKind::Started);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ContactKind::Started), 1);
    EXPECT_GT(std::count(seen.begin(), seen.end(), ContactKind::Persisting), 10);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ContactKind::Ended), 0);
    // Refers into the world's own list, so it is to be used before the next step changes that
    // list.
    const ContactInfo& last = world.contacts().back();
    const std::uint32_t platform_id = platform.read()->id, crate_id = crate.read()->id;
    EXPECT_EQ(node_id_of(last.body_a), std::min(platform_id, crate_id)) << "the smaller node id sorts first";
    EXPECT_EQ(node_id_of(last.body_b), std::max(platform_id, crate_id));
    for (const std::uint32_t id : {platform_id, crate_id}) {
        // The stored order follows the node ids, which says nothing about who hit whom.
        // contacts_of_node puts the asked node first and flips the normal along with it, so the
        // same contact points down when asked for the crate and up when asked for the platform.
        const std::vector<ContactInfo> own = contacts_of_node(world.contacts(), id);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(node_id_of(own[0].body_a), id) << "turned to name the asked node first";
    }
    EXPECT_LT(contacts_of_node(world.contacts(), crate_id)[0].normal.y, -0.9f) << "from the crate down to the platform";
    EXPECT_GT(contacts_of_node(world.contacts(), platform_id)[0].normal.y, 0.9f);
    // The sum of both ids plus one is larger than either, so it names neither node.
    EXPECT_TRUE(contacts_of_node(world.contacts(), crate_id + platform_id + 1).empty());

    // Lifted away by hand, the crate touches nothing in the next step. That step reports the end
    // once; the one after it reports nothing.
    ASSERT_TRUE(world.set_body_pose(1, {glm::quat(1, 0, 0, 0), {0, 20, 0}}));
    play(world, 1);
    ASSERT_EQ(world.contacts().size(), 1u);
    EXPECT_EQ(world.contacts()[0].kind, ContactKind::Ended);
    play(world, 1);
    EXPECT_TRUE(world.contacts().empty());
}

// The speed has to be the one before the solver acts, whatever the gap left by the last step
// before the touch. Twenty or so drops in steps of 0.1 m shift that gap for two pairs of shapes.
TEST_F(PhysicsWorldTest, AFallingCrateMeetsTheFloorAtTheSpeedItFellWith) {
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    struct Pair {
        ColliderShape floor;
        ColliderShape crate;
    };
    // On a triangle mesh the library slows the crate already in the step before
    // they touch: the speed is taken from that step then.
    for (const Pair pair : {Pair{ColliderShape::Box, ColliderShape::Box}, Pair{ColliderShape::TriMesh, ColliderShape::ConvexHull}}) {
        PhysicsSettings crate_settings = dynamic_body(pair.crate);
        // The floor does not ask for reports: one reporting side is enough for a pair.
        crate_settings.report_contacts = true;
        // Drops whose last step before touching ends at different gaps above the floor.
        for (float drop = 1.0f; drop < 3.0f; drop += 0.1f) {
            SCOPED_TRACE(::testing::Message() << "floor " << int(pair.floor) << ", drop " << drop);
            NodeItem floor = physics_node("floor", box_mesh(glm::vec3(3, 0.5f, 3)), static_body(pair.floor), {0, -0.5f, 0});
            NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), crate_settings, {0, 0.5f + drop, 0});
            BulletPhysicsWorld world(settings);
            world.scan_nodes({floor, crate});
            world.rebuild(true);
            std::optional<ContactInfo> met;
            for (int frame = 0; frame < 120 && !met; ++frame) {
                play(world, 1);
                for (const auto& c : world.contacts())
                    if (c.kind == ContactKind::Started) met = c;
            }
            ASSERT_TRUE(met.has_value());
            // From 4.4 m/s for a drop of 1 m to about 7.6 near 3 m. A single step changes the
            // speed by 9.81 / 60 = 0.16 m/s, so the 10 % allowed below covers being a step or two
            // off, but not a speed taken after the solver has stopped the crate.
            const float fall_speed = std::sqrt(2.0f * 9.81f * drop);
            EXPECT_NEAR(met->impact_speed, fall_speed, 0.1f * fall_speed) << "not the speed left after the solve";
            // The normal runs from body_a to body_b and the relative velocity is that of body_b
            // seen from body_a. They oppose each other while the two approach, hence the minus
            // sign.
            EXPECT_GT(-glm::dot(met->normal, met->relative_velocity), 0.9f * fall_speed);
        }
    }
}

// The crate's state must not alter the measured speed: woken or freed by the hit, it counts as
// standing still. Without gravity the ball keeps its 6 m/s over the 2.25 m to the touch, so it
// arrives after about 23 of the 60 frames.
TEST_F(PhysicsWorldTest, ABallMeetsACrateAtRestAtTheBallsSpeed) {
    PhysicsSettings reporting = dynamic_body(ColliderShape::Box);
    reporting.report_contacts = true;
    for (const int rest_frames : {20, 45, 120}) {  // awake, asleep, frozen
        SCOPED_TRACE(rest_frames);
        NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), reporting, {0, 5, 0});
        BulletPhysicsWorld world(weightless());
        world.scan_nodes({crate});
        world.rebuild(true);
        play(world, rest_frames);
        PhysicsSettings thrown = dynamic_body(ColliderShape::Sphere);
        thrown.linear_velocity = {6, 0, 0};
        NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.25f)), thrown, {-3, 5, 0});
        // The ball joins after the crate has had its rest frames. The scan keeps the crate's body,
        // and with it the state it has reached.
        world.scan_nodes({crate, ball});
        std::optional<ContactInfo> met;
        for (int frame = 0; frame < 60 && !met; ++frame) {
            play(world, 1);
            for (const auto& c : world.contacts())
                if (c.kind == ContactKind::Started) met = c;
        }
        ASSERT_TRUE(met.has_value());
        EXPECT_NEAR(met->impact_speed, 6.0f, 0.3f);
    }
}

TEST_F(PhysicsWorldTest, AContactReportSwitchedAfterTheBuildCountsFromTheNextScan) {
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    NodeItem platform = physics_node("platform", box_mesh(glm::vec3(2, 0.5f, 2)), static_body(ColliderShape::Box), {0, 0, 0});
    NodeItem holder = Node::create("holder");
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 1.05f, 0}, holder);
    BulletPhysicsWorld world(settings);
    world.add_nodes({platform, holder});
    world.rebuild(true);
    play(world, 10);
    EXPECT_TRUE(world.contacts().empty()) << "neither side reports";

    holder.write()->settings.physics.report_contacts = true;  // an ancestor's switch counts
    play(world, 5);
    EXPECT_TRUE(world.contacts().empty()) << "the built colliders keep their switch until a scan";
    world.add_nodes({platform, holder});
    play(world, 1);
    ASSERT_EQ(world.contacts().size(), 1u);
    // The boxes have been touching for 15 frames by now, yet the pair opens with a start:
    // reporting begins afresh and does not go back to when they first met.
    EXPECT_EQ(world.contacts()[0].kind, ContactKind::Started);

    holder.write()->settings.physics.report_contacts = false;
    world.add_nodes({platform, holder});
    // What this first step reports is left open; from the second on, the pair must be silent.
    play(world, 1);
    play(world, 1);
    EXPECT_TRUE(world.contacts().empty());
}

// Looks at both sides, because the order in a contact depends on the node ids and not on which
// body moved.
bool touches(const BulletPhysicsWorld& world, const NodeItem& node) {
    const std::uint32_t id = node.read()->id;
    return std::any_of(world.contacts().begin(), world.contacts().end(), [&](const ContactInfo& c) {
        return node_id_of(c.body_a) == id || node_id_of(c.body_b) == id;
    });
}

// Two kinematic movers are driven by their nodes for one second. The platform has to drag a crate
// along by friction; the door starts inside a fixed wall and later runs into a held lamp. The wall
// reports contacts, so its silence means that there is no pair, not that nobody asked.
TEST_F(PhysicsWorldTest, KinematicMoverCarriesWakesAndMeetsNoFixedCollider) {
    PhysicsSettings kinematic = dynamic_body(ColliderShape::Box);
    kinematic.body_type = BodyType::Kinematic;
    PhysicsSettings held = dynamic_body(ColliderShape::Box);
    held.react_on_first_hit = true;
    held.report_contacts = true;
    PhysicsSettings wall_settings = static_body(ColliderShape::TriMesh);
    wall_settings.report_contacts = true;
    NodeItem platform = physics_node("platform", box_mesh({2.0f, 0.1f, 2.0f}), kinematic, {0, 1, 0});
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.3f)), dynamic_body(ColliderShape::Box), {0, 1.4f, 0});
    NodeItem door = physics_node("door", box_mesh({0.2f, 1.0f, 1.0f}), kinematic, {-3, 5, 10});
    NodeItem wall = physics_node("wall", box_mesh(glm::vec3(0.5f)), wall_settings, {-3, 5, 10});
    NodeItem lamp = physics_node("lamp", box_mesh(glm::vec3(0.3f)), held, {0, 5, 10});
    BulletPhysicsWorld world;
    world.scan_nodes({platform, crate, door, wall, lamp});
    world.rebuild(true);
    play(world, 20);  // the crate settles on the platform

    bool wall_touched = false, lamp_touched = false;
    for (int frame = 1; frame <= 60; ++frame) {
        const float x = 0.05f * static_cast<float>(frame);  // 3 m/s
        // At 3 m/s the door's front face reaches the lamp's side at x = -0.3 after 2.5 m, in about
        // frame 50. With 0.7 x 0.7 friction the crate takes some 0.6 s to catch up with the
        // platform and falls about 0.9 m behind, which leaves it well on the 2 m half width.
        move_node(platform, {x, 1, 0});
        move_node(door, {-3 + x, 5, 10});
        play(world, 1);
        wall_touched = wall_touched || touches(world, wall);
        lamp_touched = lamp_touched || touches(world, lamp);
    }
    EXPECT_GT(world_position(crate).x, 1.5f) << "friction carried the crate along with the platform";
    EXPECT_NEAR(world_position(crate).y, 1.4f, 0.05f);
    EXPECT_FALSE(world.bodies()[4].held) << "the door set the lamp free";
    EXPECT_TRUE(lamp_touched);
    EXPECT_FALSE(wall_touched) << "a kinematic body and a fixed collider make no contact";
}

// A sheet without thickness encloses no volume, so no hull can be made of it, and a box stands in.
// The largest half extent is 1 m, so the box gets a half thickness of 0.02, and that is the height
// at which its centre comes to rest.
TEST_F(PhysicsWorldTest, FlatHullFallsBackToAThinBoxWithOneWarning) {
    NodeItem sheet = physics_node("sheet", flat_mesh(1.0f), dynamic_body(ColliderShape::ConvexHull), {0, 5, 0});
    BulletPhysicsWorld world;
    world.scan_nodes({sheet});
    ASSERT_EQ(world.bodies().size(), 1u);
    EXPECT_TRUE(logged("physics: convex hull failed for 'sheet', falling back to a box"));
    world.rebuild(true);
    play(world, 180);
    EXPECT_NEAR(world_position(sheet).y, 0.02f, 0.01f) << "the box is 2 % of its largest half extent thick";
    // The settings still ask for a hull while the body has a box. The scan must not take that
    // difference for a change, or it would rebuild the body and try the hull again each time.
    EXPECT_EQ(world.scan_nodes({sheet}).added, 0u) << "the fallback is no change: the body is kept";
}

// Bad triangles are dropped one by one and do not spoil the rest of the mesh. On the floor, the
// triangle using vertex 3 has a NaN and {4, 4, 4} has no area, which makes the 2 in the message.
// The other mesh loses its one triangle, and its node gets no body at all.
TEST_F(PhysicsWorldTest, BadTrianglesAreLeftOutAndAStaticMeshWithoutAnyKeepsNoCollider) {
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    // One good floor triangle, one with a NaN corner and one without area.
    NodeItem floor = physics_node("floor",
                                  mesh_of({{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}, {NAN, 0, 0}, {1, 0, 1}},
                                          {{0, 2, 1}, {0, 3, 1}, {4, 4, 4}}),
                                  static_body(), {0, 2, 0});
    NodeItem broken = physics_node("broken", mesh_of({{NAN, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}), static_body(),
                                   {50, 0, 0});
    BulletPhysicsWorld world(settings);
    world.scan_nodes({floor, broken});
    ASSERT_EQ(world.bodies().size(), 1u);
    EXPECT_TRUE(logged("physics: triangle mesh of 'floor' has 2 non-finite or degenerate triangles"));
    EXPECT_TRUE(logged("physics: triangle mesh of 'broken' has 1 non-finite"));
    // The floor lies at y = 2, so the hit comes after 8 m. With the ground plane off, nothing else
    // is there to answer the ray.
    auto hit = world.cast_ray({{0, 10, 0}, {0, -1, 0}, 100.0f});
    ASSERT_TRUE(hit) << "the good triangle still collides";
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, RayHitsALevelMeshAtTheAnalyticDistance) {
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    NodeItem level = physics_node("level", flat_mesh(20.0f), static_body(ColliderShape::TriMesh), {0, 1.5f, 0});
    BulletPhysicsWorld world(settings);
    // The direction has length 1, so the hit distance is in metres: 8 m of height at 0.8 m per
    // metre of ray makes 10, and 10 x 0.6 gives x = 6.
    world.scan_nodes({level});
    // A slanted ray from (0, 9.5, 0) to (6, 1.5, 0) meets the floor after 10 m.
    auto hit = world.cast_ray({{0, 9.5f, 0}, {0.6f, -0.8f, 0}, 50.0f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 6.0f, 1e-3f);
    ASSERT_TRUE(hit->side);
    EXPECT_EQ(node_id_of(*hit->side), level.read()->id);
    EXPECT_FALSE(world.cast_ray({{0, 9.5f, 0}, {0, 1, 0}, 50.0f}));
}

// Commands and queries answer with false or an empty result instead of touching the list. The list
// holds two bodies, so index 2 is the first one past its end, and index 1 is within it but has no
// rigid body to act on.
TEST_F(PhysicsWorldTest, BodyCommandsIgnoreIndicesPastTheList) {
    NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Sphere), {0, 5, 0});
    NodeItem level = physics_node("level", flat_mesh(3.0f), static_body(), {0, 0, 0});
    BulletPhysicsWorld world;
    world.scan_nodes({ball, level});
    EXPECT_TRUE(world.wake_body(0));
    EXPECT_FALSE(world.wake_body(1)) << "a static body has no rigid body";
    EXPECT_FALSE(world.wake_body(99));
    EXPECT_FALSE(world.set_body_pose(99, {}));
    EXPECT_FALSE(world.set_velocities(7, {}, {}));
    EXPECT_FALSE(world.body_pose(2));
    EXPECT_FALSE(world.set_body_pose(0, {glm::quat(1, 0, 0, 0), {NAN, 0, 0}})) << "non-finite poses are refused";
}

// The crate drops 0.1 m, is still free after 1 s and frozen by 5 s. Turning the setting off frees
// bodies that are already frozen, and does not merely keep others from freezing.
TEST_F(PhysicsWorldTest, RestingBodyFreezesAndThawsWhenFreezingIsTurnedOff) {
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 0.6f, 0});
    BulletPhysicsWorld world;
    world.scan_nodes({crate});
    world.rebuild(true);
    play(world, 60);
    EXPECT_FALSE(world.bodies()[0].frozen) << "still settling";
    play(world, 240);
    ASSERT_TRUE(world.bodies()[0].frozen);
    const glm::vec3 rest = world_position(crate);
    EXPECT_NEAR(rest.y, 0.5f, 0.05f);

    PhysicsWorldSettings settings = world.settings();
    settings.freeze_resting = false;
    world.set_settings(settings);
    play(world, 1);
    EXPECT_FALSE(world.bodies()[0].frozen);
    world.rebuild(false);
    // A stop goes back to where play started, 0.1 m above the height at which the crate froze.
    EXPECT_NEAR(world_position(crate).y, 0.6f, 1e-4f);
}

TEST_F(PhysicsWorldTest, EachWorldPutsItsStillBodiesToSleepAfterItsOwnTime) {
    // Two scenes side by side: each crate sleeps (and stops being written
    // back) after its own world's time, not after one time for the process.
    struct Scene {
        static PhysicsWorldSettings settings_with(float time_until_sleep) {
            PhysicsWorldSettings s;
            // With freezing on, a crate could stop being written back because it froze, and the
            // measured time would not be that of falling asleep.
            s.freeze_resting = false;
            s.time_until_sleep = time_until_sleep;
            return s;
        }
        explicit Scene(float t) : time_until_sleep(t), world(settings_with(t)) {}
        float time_until_sleep;
        BulletPhysicsWorld world;
        // Stays negative for a crate that never sleeps, which then fails the lower bound at the
        // end.
        float asleep_at = -1.0f;
    };
    std::vector<std::unique_ptr<Scene>> scenes;
    for (float t : {0.2f, 1.5f}) scenes.push_back(std::make_unique<Scene>(t));
    std::vector<NodeItem> crates;
    for (auto& scene : scenes) {
        crates.push_back(physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 0.5f, 0}));
        scene->world.scan_nodes({crates.back()});
        scene->world.rebuild(true);
    }
    // The worlds take turns within each frame, so a sleep time set by one world and left in force
    // for the process would reach the other. 240 frames are 4 s, well past the longer time of 1.5
    // s.
    for (int frame = 1; frame <= 240; ++frame)
        for (auto& scene : scenes) {
            scene->world.update_settings();
            scene->world.sync_from_scene(false, false);
            scene->world.step(1.0f / 60.0f, false);
            // sync_to_scene returns how many bodies it wrote back. A sleeping body is not written,
            // so the first zero marks the moment the crate fell asleep.
            if (scene->world.sync_to_scene(false) == 0 && scene->asleep_at < 0.0f) scene->asleep_at = frame / 60.0f;
        }
    for (const auto& scene : scenes) {
        EXPECT_GE(scene->asleep_at, scene->time_until_sleep) << scene->time_until_sleep;
        EXPECT_LE(scene->asleep_at, scene->time_until_sleep + 0.2f) << scene->time_until_sleep;
    }
}

// The wake comes while the crate is still awake, so it changes no state that could be seen and
// must restart the timer all the same. Without that, sleep would come 1 s after the start, which
// is 0.2 s after the wake and inside the 0.6 s checked next.
TEST_F(PhysicsWorldTest, WakingAStillBodyStartsItsTimeUntilSleepOver) {
    PhysicsWorldSettings settings;
    settings.freeze_resting = false;
    settings.time_until_sleep = 1.0f;
    BulletPhysicsWorld world(settings);
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 0.5f, 0});
    world.scan_nodes({crate});
    world.rebuild(true);
    // One frame spelled out in the order the world needs: settings, scene to bodies, step, bodies
    // to scene. The result tells whether any body was written back, so false means that the crate
    // is asleep.
    auto frame = [&] {
        world.update_settings();
        world.sync_from_scene(false, false);
        world.step(1.0f / 60.0f, false);
        return world.sync_to_scene(false) > 0;
    };
    for (int i = 0; i < 48; ++i) ASSERT_TRUE(frame()) << "awake for its first 0.8 s";
    world.wake_body(0);
    for (int i = 0; i < 36; ++i) EXPECT_TRUE(frame()) << "awake 0.6 s after the wake, at frame " << i;
    bool slept = false;
    for (int i = 0; i < 60 && !slept; ++i) slept = !frame();
    EXPECT_TRUE(slept) << "asleep a second after the wake";
}

// A frozen body counts as fixed, so it has to be released before the solver handles the hit. The
// ball covers the 2 m to the touch in about 12 frames, which leaves the rest of the 30 for the
// crate to show the speed it took up.
TEST_F(PhysicsWorldTest, FastBallFreesAFrozenCrateBeforeItHitsSoTheCrateTakesUpItsPush) {
    // Weightless, away from any ground: the two bodies only meet each other.
    const PhysicsWorldSettings settings = weightless();
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 5, 0});
    BulletPhysicsWorld world(settings);
    world.scan_nodes({crate});
    world.rebuild(true);
    play(world, 120);
    ASSERT_TRUE(world.bodies()[0].frozen);

    PhysicsSettings thrown = dynamic_body(ColliderShape::Sphere);
    thrown.linear_velocity = {10, 0, 0};
    NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.5f)), thrown, {-3, 5, 0});
    world.scan_nodes({crate, ball});
    play(world, 30);
    EXPECT_FALSE(world.bodies()[0].frozen);
    // Met while still fixed, the crate would stop the ball and then stay
    // where it was; freed ahead of the hit it takes up the ball's push.
    EXPECT_GT(world.linear_velocity(0)->x, 3.0f);
}

// Plays until the body at `index` freezes; false when it does not within `frames`.
bool play_until_frozen(BulletPhysicsWorld& world, std::size_t index, int frames,
                       const std::function<void()>& each_frame = [] {}) {
    // The state is looked at before each frame: a body already frozen plays none, and each_frame
    // runs ahead of the step it is meant for.
    for (int i = 0; i < frames && !world.bodies()[index].frozen; ++i) {
        each_frame();
        play(world, 1);
    }
    return world.bodies()[index].frozen;
}

// A frozen body feels no gravity, so the loss of its support has to be noticed for it to fall.
// Here the support leaves slowly, without a hit that would wake the crate in some other way.
TEST_F(PhysicsWorldTest, FrozenCrateFallsWhenTheCartUnderItIsPushedAwaySlowly) {
    PhysicsWorldSettings settings;
    settings.settle_time = 0.0f;
    settings.settle_damping = 0.0f;  // the pushed cart is not held back as a resting one
    BulletPhysicsWorld world(settings);
    PhysicsSettings slippery = dynamic_body(ColliderShape::Box);
    slippery.friction = 0.0f;
    NodeItem cart = physics_node("cart", box_mesh({1.0f, 0.05f, 1.0f}), slippery, {0, 0.05f, 0});
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.25f)), dynamic_body(ColliderShape::Box), {0, 0.35f, 0});
    world.scan_nodes({cart, crate});
    world.rebuild(true);
    // Pushed below the speed that wakes what it touches, the slippery cart
    // slides from under the crate, which stays where it is and freezes.
    const auto push = [&world] { world.set_velocities(0, {0.3f, 0, 0}, glm::vec3(0.0f)); };
    // The push is repeated each frame to hold the speed at 0.3 m/s. In at most 120 frames the cart
    // gets no further than 0.6 m.
    ASSERT_TRUE(play_until_frozen(world, 1, 120, push));
    ASSERT_FALSE(world.bodies()[0].frozen) << "the cart keeps moving";
    ASSERT_LT(world_position(cart).x, 0.5f) << "the crate froze on the cart";

    // 4 s more at 0.3 m/s move the cart by 1.2 m. The cart reaches 1 m back from its middle, so
    // once it is past x = 1 it no longer lies under the crate's centre.
    for (int i = 0; i < 240; ++i) push(), play(world, 1);
    EXPECT_GT(world_position(cart).x, 1.3f);
    EXPECT_FALSE(world.bodies()[1].frozen) << "its support moved away";
    play(world, 60);
    EXPECT_NEAR(world_position(crate).y, 0.25f, 0.03f) << "the crate fell onto the ground";
}

// Here the support disappears through a scan and not by moving. Bodies that rested on the removed
// one have to be released by that scan itself, while the ball on the ground shows that the others
// are left alone.
TEST_F(PhysicsWorldTest, FrozenCrateFallsWhenTheTableUnderItIsRemoved) {
    BulletPhysicsWorld world;
    NodeItem table = physics_node("table", box_mesh({1.0f, 0.5f, 1.0f}), static_body(ColliderShape::Box), {0, 0.5f, 0});
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.25f)), dynamic_body(ColliderShape::Box), {0, 1.25f, 0});
    NodeItem ball = physics_node("ball", box_mesh(glm::vec3(0.2f)), dynamic_body(ColliderShape::Sphere), {5, 0.2f, 0});
    world.scan_nodes({table, crate, ball});
    world.rebuild(true);
    ASSERT_TRUE(play_until_frozen(world, 1, 600));
    ASSERT_TRUE(play_until_frozen(world, 2, 600));

    world.scan_nodes({crate, ball});
    // With the table gone from the list the numbers shift: the crate is now 0 and the ball 1.
    ASSERT_EQ(world.bodies().size(), 2u);
    EXPECT_FALSE(world.bodies()[0].frozen) << "what rested on the table goes free";
    EXPECT_TRUE(world.bodies()[1].frozen) << "what rested elsewhere stays";
    play(world, 60);
    EXPECT_NEAR(world_position(crate).y, 0.25f, 0.03f) << "the crate fell onto the ground";
}

// Gravity is on throughout, so staying at y = 5 for a second shows the hold at work. The stone,
// dropped from above, ends the hold for this play; a stop puts the hold back together with the
// position.
TEST_F(PhysicsWorldTest, HeldBodyWaitsInTheAirUntilSomethingHitsIt) {
    PhysicsSettings held = dynamic_body(ColliderShape::Box);
    held.react_on_first_hit = true;
    NodeItem lamp = physics_node("lamp", box_mesh(glm::vec3(0.5f)), held, {0, 5, 0});
    BulletPhysicsWorld world;
    world.scan_nodes({lamp});
    world.rebuild(true);
    play(world, 60);
    EXPECT_NEAR(world_position(lamp).y, 5.0f, 1e-4f);
    EXPECT_TRUE(world.bodies()[0].held);

    NodeItem stone = physics_node("stone", box_mesh(glm::vec3(0.3f)), dynamic_body(ColliderShape::Sphere), {0, 9, 0});
    world.scan_nodes({lamp, stone});
    play(world, 240);
    EXPECT_FALSE(world.bodies()[0].held) << "the falling stone set it free";
    EXPECT_LT(world_position(lamp).y, 1.0f);
    world.rebuild(false);
    EXPECT_TRUE(world.bodies()[0].held) << "back at its start it waits again";
    EXPECT_NEAR(world_position(lamp).y, 5.0f, 1e-4f);
}

// The volumes come in the order of the bodies, each body's own collider ahead of its parts. Their
// sizes are half extents, and the transforms are in world space: the part at local height 1 shows
// at 3 + 1 = 4.
TEST_F(PhysicsWorldTest, DebugVolumesShowEachColliderWhereTheSceneShowsIt) {
    BulletPhysicsWorld world;
    auto only_ground = world.debug_volumes();
    ASSERT_EQ(only_ground.size(), 1u);
    EXPECT_EQ(only_ground[0].kind, DebugVolume::BoundsBox);
    EXPECT_NEAR(only_ground[0].params[0], ground_plane_half_extent, 1e-3f);
    EXPECT_EQ(only_ground[0].category, DebugVolume::Ground);

    NodeItem cart = physics_node("cart", box_mesh({1, 0.5f, 2}), dynamic_body(ColliderShape::Box), {0, 3, 0});
    physics_node("part", box_mesh(glm::vec3(0.25f)), static_body(ColliderShape::Sphere), {0, 1, 0}, cart);
    NodeItem pole = physics_node("pole", box_mesh({0.2f, 1, 0.2f}), static_body(ColliderShape::Capsule), {5, 0, 0});
    world.scan_nodes({cart, pole});
    auto volumes = world.debug_volumes();
    ASSERT_EQ(volumes.size(), 4u) << "cart, its part, the pole and the ground";
    EXPECT_EQ(volumes[0].kind, DebugVolume::Box);
    EXPECT_FLOAT_EQ(volumes[0].params[2], 2.0f);
    EXPECT_NEAR(volumes[0].transform[3].y, 3.0f, 1e-5f);
    EXPECT_EQ(volumes[1].kind, DebugVolume::Box) << "a part takes the settings of the body it joins";
    EXPECT_FLOAT_EQ(volumes[1].params[0], 0.25f);
    EXPECT_NEAR(volumes[1].transform[3].y, 4.0f, 1e-5f) << "the child's place under the cart";
    EXPECT_EQ(volumes[1].category, DebugVolume::DynamicBody);
    EXPECT_EQ(volumes[2].kind, DebugVolume::Capsule);
    // The capsule is fitted into the box: the half width gives the radius of 0.2, and what remains
    // of the half height after one round end is half the straight part.
    EXPECT_NEAR(volumes[2].params[0], 0.8f, 1e-5f) << "half the straight part: 1 - 0.2";
    EXPECT_NEAR(volumes[2].params[1], 0.2f, 1e-5f);
    EXPECT_EQ(volumes[2].category, DebugVolume::StaticBody);
}

// A character's contact goes by its gap to the ground, with two limits. It starts at a smaller gap
// than the one at which it ends, so a character hovering near the limit does not flicker: 0.05 m
// starts nothing, yet keeps a contact that has already begun.
TEST_F(PhysicsWorldTest, CharacterOnTheGroundStartsKeepsAndEndsItsContactByDistance) {
    BulletPhysicsWorld world;
    NodeItem hero = Node::create("hero");
    const std::uint32_t id = hero.read()->id;
    world.set_character_capsule(hero, 0.9f, 0.5f, 0.4f);
    world.rebuild(true);
    auto frame_at = [&](float gap) {
        // The capsule reaches 0.5 + 0.4 = 0.9 m below its centre, so a centre at 0.9 + gap leaves
        // just that gap. The query comes before the step, and the step then publishes the
        // contacts. The last argument is the character's velocity, 1 m/s downwards, which returns
        // as the impact speed.
        world.query_character_contacts(id, {glm::quat(1, 0, 0, 0), {0, 0.9f + gap, 0}}, 0.5f, 0.4f, {0, -1, 0});
        world.step(1.0f / 60.0f, false);
        std::vector<ContactKind> kinds;
        for (const auto& c : world.contacts()) kinds.push_back(c.kind);
        return kinds;
    };
    EXPECT_TRUE(frame_at(0.05f).empty()) << "near, but beyond the start distance";
    ASSERT_EQ(frame_at(0.01f), std::vector{ContactKind::Started});
    // Refers into the world's list, so it is read before the next frame_at steps the world again.
    const ContactInfo& standing = world.contacts()[0];
    EXPECT_TRUE(std::holds_alternative<ContactCharacter>(standing.body_a));
    EXPECT_TRUE(std::holds_alternative<ContactGround>(standing.body_b));
    EXPECT_NEAR(standing.normal.y, -1.0f, 1e-3f) << "from the character into the ground";
    EXPECT_NEAR(standing.impact_speed, 1.0f, 1e-3f);
    EXPECT_EQ(frame_at(0.05f), std::vector{ContactKind::Persisting}) << "kept within the keep distance";
    EXPECT_EQ(frame_at(0.09f), std::vector{ContactKind::Ended});

    EXPECT_EQ(frame_at(0.0f), std::vector{ContactKind::Started});
    // Removal also forgets the open contact: no end is reported for it, and the same character
    // registered again gets a start, not a persisting entry.
    world.remove_character(id);
    world.step(1.0f / 60.0f, false);
    EXPECT_TRUE(world.contacts().empty()) << "a removed character ends nothing";
    world.set_character_capsule(hero, 0.9f, 0.5f, 0.4f);
    EXPECT_EQ(frame_at(0.0f), std::vector{ContactKind::Started}) << "registered again, it starts afresh";

    // Setting the capsule again for a known character replaces its sizes. Crouched, 0.2 + 0.4
    // again makes up the centre's height of 0.6, so the feet stay on the ground.
    world.set_character_capsule(hero, 0.6f, 0.2f, 0.4f);
    auto volumes = world.debug_volumes();
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[1].kind, DebugVolume::Capsule);
    EXPECT_FLOAT_EQ(volumes[1].params[0], 0.2f) << "the crouched capsule";
    EXPECT_FLOAT_EQ(volumes[1].transform[3].y, 0.6f);
    EXPECT_EQ(volumes[1].category, DebugVolume::Character);
}

// The limit itself is still accepted: a ratio of exactly 1.5 stays silent and 1.6 warns.
TEST_F(PhysicsWorldTest, NonUniformScaleOfADynamicBodyWarnsAboveTheRatio) {
    for (float z : {1.5f, 1.6f}) {
        NodeItem node = physics_node("stretched", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 5, 0});
        auto t = component::find_transformation(node.read()->components);
        component::as<Transformation>(*t.write())
            ->set_from_matrix(glm::scale(glm::translate(glm::mat4(1.0f), {0, 5, 0}), {1, 1, z}));
        BulletPhysicsWorld world;
        world.scan_nodes({node});
        // The scale is part of the searched text, so the two rounds look for different messages,
        // 1.50 and 1.60, and one cannot answer for the other.
        EXPECT_EQ(logged(fmt::format("'stretched' is dynamic under a non-uniform scale of 1.00/1.00/{:.2f}", z)),
                  z > 1.5f);
    }
}

}  // namespace
}  // namespace tavik
