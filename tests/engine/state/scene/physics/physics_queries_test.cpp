// The world's queries and body commands by node id, asked through the
// physics world's interface of a real library world.

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/scene/physics/bullet_world.hpp"
#include "state/scene/physics/physics_queries.hpp"

namespace tavik {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::uint32_t id_of(const NodeItem& node) { return node.read()->id; }

void expect_near(const glm::vec3& got, const glm::vec3& want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Along the x axis: a sensor the size of a crate around x = -5, a static
// wall over [-1, 1] and a dynamic crate over [4.5, 5.5], in a world without
// ground or gravity.
struct QueryScene {
    // The members are already built when this body runs. The sensor goes straight into the
    // library's world instead of through scan_nodes, so no node stands behind it.
    QueryScene() {
        console_log::set_console_enabled(false);
        library.scan_nodes({wall, crate});
        sensor_object.setCollisionShape(&sensor_shape);
        sensor_object.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-5, 0, 0)));
        // Or-ing keeps the flags the object was constructed with and adds the one that lets others
        // pass through it.
        sensor_object.setCollisionFlags(sensor_object.getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
        library.library_world().addCollisionObject(&sensor_object);
    }
    // Runs before the members are destroyed. They then go in reverse order, library first, so the
    // sensor has to leave its world here, while both still exist.
    ~QueryScene() { library.library_world().removeCollisionObject(&sensor_object); }

    // Members are initialized in the order they are declared: the wall's node comes before the
    // crate's, and both exist before the library that scans them.
    NodeItem wall = physics_node("wall", box_mesh(glm::vec3(1.0f)), static_body(ColliderShape::Box), {0, 0, 0});
    NodeItem crate =
        physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {5, 0, 0});
    // The sensor object keeps only a pointer to this shape, so the shape is declared first and
    // outlives it.
    btBoxShape sensor_shape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject sensor_object;
    BulletPhysicsWorld library{weightless()};
    // Binds to the member above, so it has to stay below it.
    PhysicsWorld& world = library;
};

TEST(PhysicsRayQuery, EachFilterMeetsItsCollidersAndSensorsNever) {
    QueryScene scene;
    const std::uint32_t wall = id_of(scene.wall), crate = id_of(scene.crate);
    constexpr glm::vec3 east{1, 0, 0}, west{-1, 0, 0};
    struct Case {
        std::string name;
        RayQuery query;
        // When this is empty, the node and normal of the case are not looked at.
        std::optional<float> distance;  // none: no hit
        std::uint32_t node = 0;
        glm::vec3 normal{0.0f};
    };
    // Distances follow from the faces on the x axis: from -10 the wall's face at -1 is 9 away and
    // the crate's at 4.5 is 14.5 away; from 10 the crate's face at 5.5 is 4.5 away. A reach of 8
    // ends at x = -2, beyond the sensor but short of the wall. A ray that starts inside a collider
    // its filter accepts hits at distance 0, with the normal pointing back against the ray.
    // Unusable input gives no hit.
    const Case cases[] = {
        {"all from the west passes the sensor", {{-10, 0, 0}, east, 30, RayFilter::All}, 9.0f, wall, west},
        {"fixed only from the west", {{-10, 0, 0}, east, 30, RayFilter::FixedOnly}, 9.0f, wall, west},
        {"moving only passes the wall", {{-10, 0, 0}, east, 30, RayFilter::MovingOnly}, 14.5f, crate, west},
        {"all from the east", {{10, 0, 0}, west, 30, RayFilter::All}, 4.5f, crate, east},
        {"fixed only passes the crate", {{10, 0, 0}, west, 30, RayFilter::FixedOnly}, 9.0f, wall, east},
        {"a longer direction still measures metres", {{-10, 0, 0}, {2, 0, 0}, 30, RayFilter::All}, 9.0f, wall, west},
        {"only the sensor within reach", {{-10, 0, 0}, east, 8, RayFilter::All}, std::nullopt},
        {"inside the wall it meets the wall at once", {{0, 0, 0}, east, 30, RayFilter::All}, 0.0f, wall, west},
        {"inside the wall, moving only", {{0, 0, 0}, east, 30, RayFilter::MovingOnly}, 4.5f, crate, west},
        {"inside the crate, fixed only, away from the wall", {{5, 0, 0}, east, 30, RayFilter::FixedOnly},
         std::nullopt},
        {"inside the crate, fixed only, toward the wall", {{5, 0, 0}, west, 30, RayFilter::FixedOnly}, 4.0f, wall,
         east},
        {"inside the sensor it is not met", {{-5, 0, 0}, east, 30, RayFilter::All}, 4.0f, wall, west},
        {"no direction", {{-10, 0, 0}, {0, 0, 0}, 30, RayFilter::All}, std::nullopt},
        {"no length", {{-10, 0, 0}, east, 0, RayFilter::All}, std::nullopt},
        {"a negative length", {{-10, 0, 0}, east, -5, RayFilter::All}, std::nullopt},
        {"an endless length", {{-10, 0, 0}, east, INFINITY, RayFilter::All}, std::nullopt},
        {"a NaN direction", {{-10, 0, 0}, {NAN, 0, 0}, 30, RayFilter::All}, std::nullopt},
        {"an infinite direction", {{-10, 0, 0}, {INFINITY, 0, 0}, 30, RayFilter::All}, std::nullopt},
        {"a NaN origin", {{NAN, 0, 0}, east, 30, RayFilter::All}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RayHit> hit = scene.world.cast_ray(c.query);
        // An assertion, since the lines below dereference both optionals.
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, *c.distance, 1e-3f);
        // The distance is in metres whatever the direction's length: for (2, 0, 0) the hit is at
        // -10 + 9 = -1, where the raw direction would give 8. The cases with a zero or NaN
        // direction expect no hit, so they do not get this far.
        const glm::vec3 unit = glm::normalize(c.query.direction);
        expect_near(hit->point, c.query.origin + unit * *c.distance, 1e-3f, "point");
        expect_near(hit->normal, c.normal, 1e-3f, "normal");
        ASSERT_TRUE(hit->side);
        EXPECT_EQ(node_id_of(*hit->side), c.node);
    }
}

TEST(PhysicsBoxQuery, NamesEachOverlappedNodeOnceByFilterAndTurn) {
    QueryScene scene;
    const std::uint32_t wall = id_of(scene.wall), crate = id_of(scene.crate);
    // The expected lists name the wall before the crate, which is ascending order only if this
    // holds.
    ASSERT_LT(wall, crate);
    // The real part comes first, so this is no turn.
    const glm::quat level{1, 0, 0, 0};
    // The bar reaches 2.4 to each side of x = 2.75. Tilted by 10 degrees its ends still lie near x
    // = 0.39 and 5.11, inside wall and crate.
    const glm::quat tilted = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    // Turned by 90 degrees the bar covers only 2.65 to 2.85 along x, well within the gap from 1 to
    // 4.5.
    const glm::quat across = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    struct Case {
        std::string name;
        BoxQuery query;
        std::vector<std::uint32_t> want;
    };
    // Sizes are half extents: 3 around x = 2.5 covers -0.5 to 5.5 and so meets both bodies, while
    // 0.5 around 2.75 covers 2.25 to 3.25 and meets none. A box wholly inside the wall still
    // counts as overlapping. A zero size, a NaN centre or a zero quaternion gives an empty list.
    const Case cases[] = {
        {"inside the wall", {{0, 0, 0}, glm::vec3(0.5f), level, RayFilter::All}, {wall}},
        {"over both", {{2.5f, 0, 0}, {3, 0.5f, 0.5f}, level, RayFilter::All}, {wall, crate}},
        {"over both, moving only", {{2.5f, 0, 0}, {3, 0.5f, 0.5f}, level, RayFilter::MovingOnly}, {crate}},
        {"over both, fixed only", {{2.5f, 0, 0}, {3, 0.5f, 0.5f}, level, RayFilter::FixedOnly}, {wall}},
        {"in the gap", {{2.75f, 0, 0}, glm::vec3(0.5f), level, RayFilter::All}, {}},
        {"over the sensor", {{-5, 0, 0}, glm::vec3(0.4f), level, RayFilter::All}, {}},
        {"a long bar tilted a little spans the gap", {{2.75f, 0, 0}, {2.4f, 0.1f, 0.1f}, tilted, RayFilter::All},
         {wall, crate}},
        {"the bar turned across the gap", {{2.75f, 0, 0}, {2.4f, 0.1f, 0.1f}, across, RayFilter::All}, {}},
        {"no size", {{0, 0, 0}, glm::vec3(0.0f), level, RayFilter::All}, {}},
        {"a NaN centre", {{NAN, 0, 0}, glm::vec3(0.5f), level, RayFilter::All}, {}},
        {"no turn at all", {{0, 0, 0}, glm::vec3(0.5f), glm::quat(0, 0, 0, 0), RayFilter::All}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole vectors also checks the order and that no node is named twice.
        EXPECT_EQ(scene.world.overlap_box(c.query), c.want);
    }
}

// Holds no world: each test builds its own, as some need the default settings and others a
// weightless one.
struct BodyCommands : ::testing::Test {
    void SetUp() override { console_log::set_console_enabled(false); }
};

// An impulse changes the velocities by exactly what the reported mass,
// centre of mass and world inverse inertia say.
TEST_F(BodyCommands, AnImpulseMovesTheBodyAsItsReportedStateSays) {
    PhysicsSettings heavy = dynamic_body(ColliderShape::Box);
    heavy.density = 2.0f;
    NodeItem bar = physics_node("bar", box_mesh({1.0f, 0.25f, 0.5f}), heavy, {0, 3, 0});
    ComponentItem t = component::find_transformation(bar.read()->components);
    // An oblique axis gives the world inverse inertia entries off its diagonal, so a mix-up of
    // body and world frames would show in the angular checks.
    const glm::quat turn = glm::angleAxis(glm::radians(40.0f), glm::normalize(glm::vec3(1, 2, 0.5f)));
    // Done before the scan, so that the body is built already turned. The matrix replaces the one
    // physics_node set, which is why it repeats the position.
    component::as<Transformation>(*t.write())
        ->set_from_matrix(glm::translate(glm::mat4(1.0f), {0, 3, 0}) * glm::mat4_cast(turn));
    BulletPhysicsWorld library(weightless());
    PhysicsWorld& world = library;
    library.scan_nodes({bar});
    const std::uint32_t id = id_of(bar);

    ASSERT_TRUE(world.has_body(id));
    const std::optional<BodyState> before = world.body_state(id);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->kind, BodyType::Dynamic);
    // The full sides are 2, 0.5 and 1, so the volume is 1, the mass 2 and the inverse mass 0.5.
    EXPECT_NEAR(before->inverse_mass, 1.0f / (2.0f * 2.0f * 0.5f * 1.0f), 1e-4f) << "density times the box's volume";
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(before->rotation, turn)), 1.0f, 1e-5f);
    expect_near(before->centre_of_mass, {0, 3, 0}, 1e-4f, "centre of mass");
    EXPECT_GT(std::abs(before->world_inverse_inertia[0][1]), 1e-3f) << "the turn mixes the axes";
    EXPECT_FALSE(before->sleeping);

    // The body starts at rest, so its new velocities are the whole change: linear is the impulse
    // times 0.5, (0.25, -0.5, 1). The arm from the centre of mass is (0.8, 0.3, -0.2), and its
    // cross product with the impulse is (0.4, -1.7, -0.95).
    const glm::vec3 impulse{0.5f, -1.0f, 2.0f}, at{0.8f, 3.3f, -0.2f};
    ASSERT_TRUE(world.apply_impulse(id, impulse, at));
    const BodyState pushed = *world.body_state(id);
    expect_near(pushed.linear_velocity, impulse * before->inverse_mass, 1e-4f, "linear");
    expect_near(pushed.angular_velocity,
                before->world_inverse_inertia * glm::cross(at - before->centre_of_mass, impulse), 1e-4f, "angular");

    const glm::vec3 twist{0.3f, 0.0f, -0.7f};
    ASSERT_TRUE(world.apply_angular_impulse(id, twist));
    // The inertia read at the start still holds, because no step has turned the body since.
    expect_near(world.body_state(id)->angular_velocity,
                pushed.angular_velocity + before->world_inverse_inertia * twist, 1e-4f, "twist");

    // Replaces both velocities instead of adding to them; what the impulses gave is gone.
    ASSERT_TRUE(world.set_body_velocities(id, {1, 2, 3}, {0, 0, 1}));
    expect_near(world.body_state(id)->linear_velocity, {1, 2, 3}, 1e-6f, "set linear");
    expect_near(world.body_state(id)->angular_velocity, {0, 0, 1}, 1e-6f, "set angular");
    library.rebuild(true);
    // 30 frames of 1/60 s make half a second. Without gravity or damping the body keeps its 3 m/s
    // along z, and the spin does not move its centre.
    play(library, 30);
    EXPECT_NEAR(world_position(bar).z, 1.5f, 0.1f) << "about half a second at 3 m/s";
}

// A round hull weighs its density times its own volume, not its bounding box's.
TEST_F(BodyCommands, ARoundBodyWeighsWhatItsShapeHolds) {
    PhysicsSettings dense = dynamic_body(ColliderShape::ConvexHull);
    dense.density = 3.0f;
    const ShapeGeometry round = ball();
    NodeItem boulder = physics_node("boulder", mesh_of(round.vertices, round.triangles), dense, {0, 5, 0});
    BulletPhysicsWorld library(weightless());
    PhysicsWorld& world = library;
    library.scan_nodes({boulder});
    const std::optional<BodyState> state = world.body_state(id_of(boulder));
    ASSERT_TRUE(state);
    const float sphere = 4.0f / 3.0f * std::numbers::pi_v<float>;
    // The mesh has its corners on the sphere and flat faces inside it, so it holds slightly less;
    // 3 % allows for that. The bounding box would give 3 * 8 = 24 instead of about 12.6.
    EXPECT_NEAR(1.0f / state->inverse_mass, 3.0f * sphere, 0.03f * 3.0f * sphere);
}

TEST_F(BodyCommands, ARestingBodyReportsSleepAndAPushSetsItMoving) {
    PhysicsSettings waiting = dynamic_body(ColliderShape::Box);
    waiting.react_on_first_hit = true;
    // A unit cube centred at y = 0.5 has its bottom face at y = 0.
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), waiting, {0, 0.5f, 0});
    BulletPhysicsWorld library;
    PhysicsWorld& world = library;
    library.scan_nodes({crate});
    library.rebuild(true);
    play(library, 20);
    const std::uint32_t id = id_of(crate);
    // Only one node was scanned, so index 0 is the crate.
    ASSERT_TRUE(library.bodies()[0].held);
    const BodyState held = *world.body_state(id);
    EXPECT_TRUE(held.sleeping);
    EXPECT_NEAR(held.inverse_mass, 1.0f, 1e-4f) << "its own mass, not the fixed body's none";

    EXPECT_FALSE(world.apply_impulse(id, {NAN, 0, 0}, {0, 0.5f, 0})) << "a non-finite push is refused";
    EXPECT_FALSE(world.set_body_velocities(id, {0, 0, 0}, {INFINITY, 0, 0}));
    EXPECT_TRUE(library.bodies()[0].held) << "and wakes nothing";

    // Applied at the crate's centre, so it adds no spin. With mass 1 the crate leaves at 4 m/s
    // along x and 3 m/s up.
    ASSERT_TRUE(world.apply_impulse(id, {4, 3, 0}, {0, 0.5f, 0}));
    EXPECT_FALSE(library.bodies()[0].held);
    EXPECT_FALSE(world.body_state(id)->sleeping);
    // In 10/60 s these speeds alone would carry it 0.67 along x and 0.5 up; the bounds below are
    // lower to leave room for gravity and friction.
    play(library, 10);
    EXPECT_GT(world_position(crate).x, 0.3f);
    EXPECT_GT(world_position(crate).y, 0.6f);
}

TEST_F(BodyCommands, WakingByNodeFreesAFrozenBody) {
    // Starts with its bottom face at y = 0.1, so it has to drop and settle before it can freeze.
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 0.6f, 0});
    BulletPhysicsWorld library;
    PhysicsWorld& world = library;
    library.scan_nodes({crate});
    library.rebuild(true);
    // Five seconds, enough for it to come to rest; the assertion below stops the test if it has
    // not frozen.
    play(library, 300);
    ASSERT_TRUE(library.bodies()[0].frozen);
    EXPECT_TRUE(world.body_state(id_of(crate))->sleeping);
    ASSERT_TRUE(world.wake_node_body(id_of(crate)));
    EXPECT_FALSE(library.bodies()[0].frozen);
    EXPECT_FALSE(world.body_state(id_of(crate))->sleeping);
}

// Nodes without a body that moves answer none and refuse every command.
TEST_F(BodyCommands, StaticKinematicAndUnknownNodesTakeNoPush) {
    NodeItem floor = physics_node("floor", flat_mesh(5.0f), static_body(), {0, 0, 0});
    PhysicsSettings driven = dynamic_body(ColliderShape::Box);
    driven.body_type = BodyType::Kinematic;
    NodeItem lift = physics_node("lift", box_mesh(glm::vec3(0.5f)), driven, {0, 2, 0});
    BulletPhysicsWorld library;
    PhysicsWorld& world = library;
    library.scan_nodes({floor, lift});
    // Far above the ids of the two nodes made here, so it names neither of them.
    const std::uint32_t unknown = id_of(lift) + 1000;

    // The lift is left out of this loop because a kinematic node does have a body. It joins the
    // second loop, as it still refuses pushes.
    for (std::uint32_t id : {id_of(floor), unknown}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(world.has_body(id));
        EXPECT_FALSE(world.body_state(id));
        EXPECT_FALSE(world.wake_node_body(id));
    }
    ASSERT_TRUE(world.has_body(id_of(lift)));
    const BodyState lift_state = *world.body_state(id_of(lift));
    EXPECT_EQ(lift_state.kind, BodyType::Kinematic);
    // Zero stands for a mass no push can move, and is compared exactly because it is not the
    // result of a division.
    EXPECT_EQ(lift_state.inverse_mass, 0.0f);
    EXPECT_EQ(lift_state.world_inverse_inertia, glm::mat3(0.0f));
    for (std::uint32_t id : {id_of(floor), id_of(lift), unknown}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(world.apply_impulse(id, {1, 0, 0}, {0, 0, 0}));
        EXPECT_FALSE(world.apply_angular_impulse(id, {1, 0, 0}));
        EXPECT_FALSE(world.set_body_velocities(id, {1, 0, 0}, {0, 0, 0}));
    }
}

TEST_F(BodyCommands, AddingANodeBuildsItsTreeAndLeavesTheOtherBodiesAlone) {
    NodeItem kept = physics_node("kept", box_mesh(glm::vec3(0.5f)), dynamic_body(), {0, 5, 0});
    BulletPhysicsWorld library;
    PhysicsWorld& world = library;
    library.scan_nodes({kept});
    // Kept to show later that adding nodes did not rebuild this body.
    const RigidBodyHandle kept_body = *library.bodies()[0].body;

    NodeItem spawned = physics_node("spawned", box_mesh(glm::vec3(0.5f)), dynamic_body(), {3, 5, 0});
    // Positions of children are relative to their parent, so the wheel hangs 1 below the spawned
    // node, at y = 4.
    NodeItem wheel = physics_node("wheel", box_mesh(glm::vec3(0.2f)), dynamic_body(), {0, -1, 0}, spawned);
    NodeItem hub = physics_node("hub", box_mesh(glm::vec3(0.1f)), dynamic_body(), {0, 0, 0.3f}, wheel);
    NodeItem ghost = physics_node("ghost", box_mesh(glm::vec3(0.1f)), dynamic_body(), {0, 1, 0}, spawned);
    // Has to be switched off before the node is added, since this is what keeps the ghost from
    // getting a body.
    ghost.write()->settings.collision = false;

    // The hub is counted only if the walk goes on below the wheel.
    EXPECT_EQ(world.add_node_body(spawned), 3u) << "the node, its child and grandchild, not the ghost";
    EXPECT_EQ(world.add_node_body(spawned), 0u) << "nothing twice";
    EXPECT_EQ(world.add_node_body(NodeItem{}), 0u);
    // The kept body and the three added ones.
    ASSERT_EQ(library.bodies().size(), 4u);
    EXPECT_EQ(*library.bodies()[0].body, kept_body);
    for (const NodeItem& node : {spawned, wheel, hub}) EXPECT_TRUE(world.has_body(id_of(node)));
    EXPECT_FALSE(world.has_body(id_of(ghost)));
    // Both roots are passed, so a body built differently by add_node_body would show up as
    // something added or removed.
    const NodeScan scan = library.scan_nodes({kept, spawned});
    EXPECT_EQ(scan.added + scan.removed, 0u) << "the scan finds them built as it would build them";
}

}  // namespace
}  // namespace tavik
