/*
 * Checks how vehicle bodies behave in the Bullet world: springs, drive, brakes, rebuilds, riders,
 * couplings, placement and overlap. A test typically places a bare node, gives it a chassis and
 * wheels with build_vehicle_body, turns play on with rebuild(true), steps the world with play and
 * reads the result back by node id. Car supplies the chassis and wheel numbers from which the
 * expected values are worked out, and Train puts two such cars into one world for the coupling
 * tests. Handles and states are saved before an action and compared after it, to tell a kept body
 * or joint from a new one.
 */
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/scene/physics/bullet_world.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

using namespace testing;

// The expected spring sag, wheel loads and weights are computed from this value, so it has to
// agree with the gravity of a world built with default settings.
constexpr float g = 9.81f;

// The node gets a transformation but neither a mesh nor physics settings, so a body on it comes
// from build_vehicle_body and not from a node scan.
NodeItem placed_node(const std::string& name, glm::vec3 position) {
    NodeItem node = Node::create(name);
    auto transformation = ComponentItem::make_as<Transformation>("Transformation");
    component::as<Transformation>(*transformation.write())->set_from_matrix(glm::translate(glm::mat4(1.0f), position));
    node.write()->add_component(transformation);
    return node;
}

std::uint32_t id_of(const NodeItem& node) { return node.read()->id; }

// A 1000 kg box car, forward +x, up +y, on four wheels of radius 0.3 whose
// springs carry it with their centres `wheel_height` below the node.
struct Car {
    static constexpr float radius = 0.3f;
    static constexpr float rest = 0.3f;
    static constexpr float headroom = 0.1f;
    static constexpr float stiffness = 20.0f;
    static constexpr float mass = 1000.0f;

    static VehicleBuildRequest request() {
        VehicleBuildRequest r;
        // The box is centred 0.3 above the node with half sides 1, 0.2 and 0.5, so it spans y from
        // 0.1 to 0.5. The overlap and bumper tests count on these bounds.
        r.chassis_shape = ChassisCuboid{{0.0f, 0.3f, 0.0f}, {1.0f, 0.2f, 0.5f}, 0.0f};
        r.mass = mass;
        // A solid box has m / 12 times the sum of the squares of the two full sides across each
        // axis. The full sides are 2, 0.4 and 1, whose squares are 4, 0.16 and 1, which gives
        // about 97, 417 and 347.
        r.inertia = glm::vec3(mass / 12.0f * (0.16f + 1.0f), mass / 12.0f * (4.0f + 1.0f), mass / 12.0f * (4.0f + 0.16f));
        r.friction = 0.5f;
        return r;
    }
    // Takes the first `count` places of the table, so count must not exceed six. The order is part
    // of the contract: 0 and 1 are the front pair, 2 and 3 the rear pair, 4 and 5 a middle pair,
    // and tests steer or pick wheels by these indices.
    static std::vector<WheelSpec> wheels(std::size_t count = 4) {
        // Bullet scales spring stiffness by the chassis mass, so the mass cancels out: each of
        // four wheels carries m * g / 4 = stiffness * m * sag, and sag = 9.81 / 80, about 0.123 m.
        // The value holds for four wheels, whatever the count passed in.
        const float sag = g / (stiffness * 4.0f);
        std::vector<WheelSpec> specs;
        const glm::vec2 at[] = {{0.8f, 0.6f}, {0.8f, -0.6f}, {-0.8f, 0.6f}, {-0.8f, -0.6f}, {0.0f, 0.6f}, {0.0f, -0.6f}};
        for (std::size_t i = 0; i < count; ++i) {
            WheelSpec w;
            // The mount is as high above the node as the loaded spring is long: 0.3 - 0.123 + 0.1
            // = 0.277, and the spring of rest length 0.4 shortens by 0.123 to the same 0.277. The
            // wheel centre of a car at rest therefore lies at the height of its node, and the
            // headroom cancels out.
            w.connection = glm::vec3(at[i].x, rest - sag + headroom, at[i].y);
            w.direction = {0, -1, 0};
            w.axle = {0, 0, 1};
            w.rest_length = rest + headroom;
            w.radius = radius;
            w.tuning.suspension_stiffness = stiffness;
            w.tuning.suspension_compression = 2.3f;
            w.tuning.suspension_relaxation = 4.4f;
            w.tuning.side_friction_stiffness = 1.0f;
            w.tuning.friction_slip = 10.5f;
            w.tuning.max_suspension_travel = 0.3f;
            // Three times the whole weight for one wheel is twelve times its share at rest, so
            // this limit does not cut into the spring force of a standing car.
            w.tuning.max_suspension_force = mass * g * 3.0f;
            specs.push_back(w);
        }
        return specs;
    }
};

struct VehicleBodyTest : ::testing::Test {
    void SetUp() override { console_log::set_console_enabled(false); }
};

TEST_F(VehicleBodyTest, BoxChassisOnFourRaysRestsAtItsModelledRideHeight) {
    // The car starts half a metre above its ride height of 0.3, so it has to drop, bounce and
    // settle; 300 steps give it five seconds for that.
    NodeItem car = placed_node("car", {0.0f, 0.8f, 0.0f});
    BulletPhysicsWorld world;
    world.build_vehicle_body(car, Car::request(), Car::wheels());
    world.rebuild(true);
    play(world, 300);

    // The loaded wheel centres sit where the model has them: one radius above the ground.
    EXPECT_NEAR(world_position(car).y, Car::radius, 0.002f);
    const auto wheels = world.wheel_states(id_of(car));
    ASSERT_EQ(wheels.size(), 4u);
    for (const auto& wheel : wheels) {
        EXPECT_TRUE(wheel.in_contact);
        ASSERT_TRUE(wheel.ground.has_value());
        EXPECT_TRUE(std::holds_alternative<ContactGround>(*wheel.ground));
        // A quarter of the weight is 2452.5 N, and the tolerance is one per cent of the whole
        // weight, 98.1 N.
        EXPECT_NEAR(wheel.suspension_force, Car::mass * g / 4.0f, Car::mass * g * 0.01f);
        EXPECT_NEAR(wheel.suspension_length, Car::rest + Car::headroom - g / (Car::stiffness * 4.0f), 0.002f);
        // Bullet reports 1 for a wheel that grips fully and less as it slides, so a standing car
        // has to show 1.
        EXPECT_NEAR(wheel.skid, 1.0f, 1e-6f);
    }
    auto state = world.vehicle_body_state(id_of(car));
    ASSERT_TRUE(state);
    EXPECT_LT(glm::length(state->linear_velocity), 0.01f);
}

TEST_F(VehicleBodyTest, WheelsOnAPartOfAGroupedBodyNameThatPart) {
    for (const ColliderShape pad_kind : {ColliderShape::Box, ColliderShape::TriMesh, ColliderShape::ConvexHull}) {
        // A kinematic deck off to the side holds the pad the car stands on.
        PhysicsSettings moved_by_the_scene = dynamic_body(ColliderShape::Box);
        moved_by_the_scene.body_type = BodyType::Kinematic;
        NodeItem deck = physics_node("deck", box_mesh(glm::vec3(0.5f)), moved_by_the_scene, {-6, 0, 0});
        // The pad's position is relative to the deck: -6 + 6 puts it at x = 0, under the car,
        // while the deck itself stays out of the way.
        physics_node("pad", box_mesh({2, 0.25f, 2}), static_body(pad_kind), {6, 0, 0}, deck);
        NodeItem car = placed_node("car", {0.0f, 1.05f, 0.0f});
        BulletPhysicsWorld world;
        world.scan_nodes({deck});
        ASSERT_EQ(world.bodies().size(), 1u);
        // The static pad joins the body of its kinematic parent, which is why one body is expected
        // above. Its colliders come parent first, so index 0 is the deck's and index 1 the pad's.
        const ColliderHandle pad = world.bodies()[0].colliders[1].handle;
        world.build_vehicle_body(car, Car::request(), Car::wheels());
        world.rebuild(true);
        play(world, 60);
        const auto wheels = world.wheel_states(id_of(car));
        ASSERT_EQ(wheels.size(), 4u);
        for (const auto& wheel : wheels) {
            ASSERT_TRUE(wheel.in_contact) << static_cast<int>(pad_kind);
            EXPECT_EQ(wheel.ground_collider, pad) << static_cast<int>(pad_kind);
            // The two answers differ on purpose: the collider names the pad that the wheel
            // touches, while the ground names the node that owns the body, the deck.
            EXPECT_EQ(wheel.ground, std::optional<ContactBody>(ContactNode{id_of(deck), std::nullopt}));
        }
    }
}

TEST_F(VehicleBodyTest, EngineForceDrivesTheWheelsRollAlongAndTheBrakeStopsTheCar) {
    NodeItem car = placed_node("car", {0.0f, Car::radius, 0.0f});
    BulletPhysicsWorld world;
    world.build_vehicle_body(car, Car::request(), Car::wheels());
    world.rebuild(true);
    play(world, 60);
    const std::uint32_t id = id_of(car);
    // The start is taken after a second of settling, so the distance below holds the drive and not
    // the drop onto the springs.
    const float start_x = world_position(car).x;

    // Four wheels at 1000 N push 1000 kg with 4 m/s², about 8 m in two seconds without losses. The
    // bound of 1 m checks that the car drives off, not how efficiently it does so.
    const std::vector<WheelInput> drive(4, WheelInput{1000.0f, 0.0f, 0.0f});
    world.set_wheel_inputs(id, drive);
    play(world, 120);
    const float driven = world_position(car).x - start_x;
    EXPECT_GT(driven, 1.0f) << "4 kN on a tonne for 2 s";
    EXPECT_NEAR(world_position(car).z, 0.0f, 0.05f) << "straight ahead";
    // Gripping wheels roll their distance.
    for (const auto& wheel : world.wheel_states(id)) EXPECT_NEAR(wheel.rotation * Car::radius, driven, 0.1f * driven);

    // These inputs take the place of the earlier ones, so the engine force drops to zero as the
    // brake comes on.
    const std::vector<WheelInput> brake(4, WheelInput{0.0f, 8000.0f, 0.0f});
    world.set_wheel_inputs(id, brake);
    play(world, 240);
    EXPECT_LT(glm::length(world.vehicle_body_state(id)->linear_velocity), 0.05f);
}

TEST_F(VehicleBodyTest, ABeltUnderTheWheelsCarriesTheCarAtItsSpeedUntilItIsCleared) {
    // Along the car, across it, and a belt that also points up the floor: only its run along the floor carries.
    struct Case {
        glm::vec3 belt;
        glm::vec3 carried;
    };
    for (const Case& c : {Case{{2, 0, 0}, {2, 0, 0}}, Case{{0, 0, -1.5f}, {0, 0, -1.5f}}, Case{{1, 3, 0}, {1, 0, 0}}}) {
        // Without the ground plane the belt mesh is the one surface under the wheels, so no second
        // floor at the same height can hold the car back.
        BulletPhysicsWorld world(without_ground());
        NodeItem floor = physics_node("belt", flat_mesh(50.0f), static_body(ColliderShape::TriMesh), {0, 0, 0});
        NodeItem car = placed_node("car", {0.0f, Car::radius, 0.0f});
        world.scan_nodes({floor});
        world.build_vehicle_body(car, Car::request(), Car::wheels());
        world.rebuild(true);
        const std::uint32_t id = id_of(car);
        // Locked wheels hold the car still relative to the surface under them, so once the belt
        // moves, the car takes on its speed instead of letting the wheels roll over it.
        world.set_wheel_inputs(id, std::vector<WheelInput>(4, WheelInput{0.0f, 8000.0f, 0.0f}));  // parked
        play(world, 60);

        world.set_node_override(floor.read()->id, c.belt);
        // The first second lets the car reach the belt's speed. The next one is measured, and
        // since it lasts one second, the metres moved equal the speed in m/s and compare directly
        // with `carried`.
        play(world, 60);
        const glm::vec3 from = world_position(car);
        play(world, 60);
        const glm::vec3 moved = world_position(car) - from;
        EXPECT_NEAR(moved.x, c.carried.x, 0.05f) << c.belt.x;
        EXPECT_NEAR(moved.y, 0.0f, 0.01f) << c.belt.y;
        EXPECT_NEAR(moved.z, c.carried.z, 0.05f) << c.belt.z;

        // An empty override ends the belt's motion, and the brakes, still applied, now hold the
        // car against a floor that stands still.
        world.set_node_override(floor.read()->id, std::nullopt);
        play(world, 120);
        EXPECT_LT(glm::length(world.vehicle_body_state(id)->linear_velocity), 0.05f) << "the brakes hold it again";
    }
}

TEST_F(VehicleBodyTest, SteeredFrontWheelsTurnTheCarLeft) {
    NodeItem car = placed_node("car", {0.0f, Car::radius, 0.0f});
    BulletPhysicsWorld world;
    world.build_vehicle_body(car, Car::request(), Car::wheels());
    world.rebuild(true);
    const std::uint32_t id = id_of(car);
    std::vector<WheelInput> inputs(4, WheelInput{800.0f, 0.0f, 0.0f});
    // Wheels 0 and 1 are the pair at x = 0.8, the front of a car that faces +x; the rear pair
    // keeps a steering angle of zero.
    inputs[0].steering = inputs[1].steering = 0.3f;
    world.set_wheel_inputs(id, inputs);
    play(world, 180);
    // Left of forward +x with up +y is -z.
    EXPECT_LT(world_position(car).z, -0.2f);
}

TEST_F(VehicleBodyTest, RebuildKeepsTheBodyItsMotionAndTheSpinOfRemainingWheels) {
    NodeItem car = placed_node("car", {0.0f, Car::radius, 0.0f});
    BulletPhysicsWorld world;
    world.build_vehicle_body(car, Car::request(), Car::wheels());
    world.rebuild(true);
    const std::uint32_t id = id_of(car);
    world.set_wheel_inputs(id, std::vector<WheelInput>(4, WheelInput{2000.0f, 0.0f, 0.0f}));
    play(world, 60);
    // The handle, spins and velocity are saved before the rebuild, and no step runs between the
    // rebuilds, so a difference afterwards comes from the rebuild itself.
    const RigidBodyHandle body = world.node_entry(id)->body;
    const auto before = world.wheel_states(id);
    const glm::vec3 velocity = world.vehicle_body_state(id)->linear_velocity;
    // Without a real spin the comparisons below would also pass for wheels that had been reset to
    // zero.
    ASSERT_GT(before[0].rotation, 1.0f);

    // Building again on a node that already has a vehicle changes it in place: the body handle and
    // velocity stay, and wheels are matched by index, so 0 and 1 keep their spin while 2 and 3 are
    // dropped.
    world.build_vehicle_body(car, Car::request(), Car::wheels(2));
    EXPECT_EQ(world.node_entry(id)->body, body);
    EXPECT_NEAR(glm::distance(world.vehicle_body_state(id)->linear_velocity, velocity), 0.0f, 1e-4f);
    auto fewer = world.wheel_states(id);
    ASSERT_EQ(fewer.size(), 2u);
    EXPECT_FLOAT_EQ(fewer[0].rotation, before[0].rotation);
    EXPECT_FLOAT_EQ(fewer[1].rotation, before[1].rotation);

    world.build_vehicle_body(car, Car::request(), Car::wheels(6));
    auto more = world.wheel_states(id);
    ASSERT_EQ(more.size(), 6u);
    EXPECT_FLOAT_EQ(more[1].rotation, before[1].rotation);
    // Wheel 2 did spin in the first car, but the rebuild with two wheels dropped it, so it comes
    // back as a new wheel and its old rotation is not remembered.
    EXPECT_EQ(more[2].rotation, 0.0f) << "an added wheel starts unspun";
}

TEST_F(VehicleBodyTest, LookUpsByNodeFindTheChassisAndItsCollidersOrNothing) {
    NodeItem car = placed_node("car", {0.0f, Car::radius, 0.0f});
    VehicleBuildRequest request = Car::request();
    request.spheres.push_back(BumperBall{{1.0f, 0.3f, 0.0f}, 0.2f});
    BulletPhysicsWorld world;
    world.build_vehicle_body(car, request, Car::wheels());
    world.rebuild(true);
    const std::uint32_t id = id_of(car);

    const std::vector<ColliderHandle> colliders = world.collider_handles_of_node(id);
    // The colliders come in build order, the chassis shape ahead of the bumper balls, and both
    // look-ups have to agree on that list.
    ASSERT_EQ(colliders.size(), 2u) << "the chassis box, then the bumper";
    EXPECT_EQ(colliders, world.node_entry(id)->colliders);
    for (ColliderHandle handle : colliders) EXPECT_TRUE(world.collider_resolves(handle));
    EXPECT_TRUE(world.has_body(id));
    auto looked_up = world.body_state(id);
    ASSERT_TRUE(looked_up);
    EXPECT_NEAR(1.0f / looked_up->inverse_mass, Car::mass, 1e-2f);

    // A velocity set by node id reaches the next step.
    ASSERT_TRUE(world.set_body_velocities(id, {5, 0, 0}, {0, 0, 0}));
    play(world, 30);
    // At 5 m/s half a second covers 2.5 m; the bound of 1.5 m leaves room for what the wheels and
    // contacts take away.
    EXPECT_GT(world_position(car).x, 1.5f);

    // An id that no node in this world has: look-ups must answer with an empty result or false,
    // and setting a velocity must report that nothing was done.
    const std::uint32_t stranger = id + 1000;
    EXPECT_TRUE(world.collider_handles_of_node(stranger).empty());
    EXPECT_FALSE(world.has_body(stranger));
    EXPECT_FALSE(world.body_state(stranger));
    EXPECT_FALSE(world.set_body_velocities(stranger, {5, 0, 0}, {0, 0, 0}));
    world.remove_collider_node(id);
    EXPECT_TRUE(world.collider_handles_of_node(id).empty());
    EXPECT_FALSE(world.has_body(id));
    EXPECT_FALSE(world.body_state(id));
    // Handles copied before the removal must stop resolving, so that a caller who kept one can
    // tell that its collider is gone.
    for (ColliderHandle handle : colliders) EXPECT_FALSE(world.collider_resolves(handle));
}

// Bad values are brought into range instead of refused: mass rises to 1, inertia to 0.001 per
// axis, friction and damping to 0, and restitution falls to 1. An inertia axis that is already
// valid, here z = 5, passes through unchanged.
TEST_F(VehicleBodyTest, DegenerateRequestValuesAreClamped) {
    NodeItem car = placed_node("car", {0.0f, 2.0f, 0.0f});
    BulletPhysicsWorld world;
    VehicleBuildRequest request = Car::request();
    request.mass = 0.2f;
    request.inertia = {0.0f, -1.0f, 5.0f};
    request.restitution = 1.5f;
    request.friction = -1.0f;
    request.linear_damping = -0.5f;
    // NaN compares false with everything, so a plain comparison can let it slip through a clamp;
    // the expected damping for it is 0.
    request.angular_damping = NAN;
    request.spheres = {{{0.5f, 0.0f, 0.0f}, 0.0f}};
    world.build_vehicle_body(car, request, {});
    auto p = world.chassis_properties(id_of(car));
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->mass, 1.0f);
    EXPECT_FLOAT_EQ(p->inertia.x, 0.001f);
    EXPECT_FLOAT_EQ(p->inertia.y, 0.001f);
    EXPECT_FLOAT_EQ(p->inertia.z, 5.0f);
    EXPECT_FLOAT_EQ(p->restitution, 1.0f);
    EXPECT_FLOAT_EQ(p->friction, 0.0f);
    EXPECT_FLOAT_EQ(p->linear_damping, 0.0f);
    EXPECT_FLOAT_EQ(p->angular_damping, 0.0f);
    int balls = 0;
    // The ball's radius is not among the chassis properties, so it is read from the debug volumes.
    // The filter on sphere and body category leaves the bumper ball, whose radius of 0 has become
    // 0.01.
    for (const auto& volume : world.debug_volumes())
        if (volume.kind == DebugVolume::Sphere && volume.category == DebugVolume::DynamicBody) {
            ++balls;
            EXPECT_FLOAT_EQ(volume.params[0], 0.01f);
        }
    EXPECT_EQ(balls, 1);
}

// The debug volumes come as bodies, the ground, characters, then vehicles; a
// wheel's sphere sits at the suspension length between the last sub-step's
// two ends, as the chassis is shown between its two poses.
TEST_F(VehicleBodyTest, DebugVolumesComeInTheirOrderWithTheWheelsWhereTheSceneShowsThem) {
    NodeItem car = placed_node("car", {0.0f, 0.2f, 0.0f});  // below its ride height: the car rises
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {5, 0.5f, 0});
    NodeItem hero = Node::create("hero");
    BulletPhysicsWorld world;
    world.scan_nodes({crate});
    world.build_vehicle_body(car, Car::request(), Car::wheels());
    world.set_character_capsule(hero, 0.9f, 0.5f, 0.4f);
    world.rebuild(true);
    play(world, 3);

    std::vector<float> before;
    for (const WheelState& wheel : world.wheel_states(id_of(car))) before.push_back(wheel.suspension_length);
    // One frame made by hand so that its length can be chosen: 1.5 / 60 s runs a single sub-step
    // and leaves half of one over, which puts the shown poses halfway between the last two.
    world.update_settings();
    world.sync_from_scene(false, false);
    world.step(1.5f / 60.0f, false);  // one sub-step and half of the next left over
    std::vector<float> after;
    for (const WheelState& wheel : world.wheel_states(id_of(car))) after.push_back(wheel.suspension_length);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(after.size(), 4u);
    // The springs must move by more than 1 mm, or the check below could not tell the halfway value
    // from either end: halfway is then at least 0.5 mm from both, against a tolerance of 0.2 mm.
    ASSERT_GT(std::abs(after[0] - before[0]), 1e-3f) << "the springs move in the sub-step";

    const std::vector<DebugVolume> volumes = world.debug_volumes();
    std::vector<std::uint8_t> categories;
    for (const DebugVolume& volume : volumes) categories.push_back(volume.category);
    // The order is what is under test, so the whole list is compared. The four wheels carry the
    // Character category while their chassis counts as a dynamic body.
    const std::vector<std::uint8_t> expected = {DebugVolume::DynamicBody, DebugVolume::Ground, DebugVolume::Character,
                                                DebugVolume::DynamicBody, DebugVolume::Character,
                                                DebugVolume::Character, DebugVolume::Character,
                                                DebugVolume::Character};
    ASSERT_EQ(categories, expected) << "crate, ground, hero, the chassis and its four wheels";
    EXPECT_EQ(volumes[2].kind, DebugVolume::Capsule);
    const DebugVolume& chassis = volumes[3];
    EXPECT_EQ(chassis.kind, DebugVolume::Box);
    for (std::size_t w = 0; w < 4; ++w) {
        const DebugVolume& sphere = volumes[4 + w];
        EXPECT_EQ(sphere.kind, DebugVolume::Sphere);
        // The car stays upright: the wheel hangs its shown length below its mount.
        const float mount = Car::wheels()[w].connection.y;
        // The chassis volume is centred 0.3 above the node, so `mount - 0.3` is the mount's height
        // measured from that centre. At rest the wheel lies 0.3 below the centre, which gives
        // 0.277 - 0.3 + 0.3 = 0.277, the loaded spring length.
        const float shown = mount - 0.3f - (sphere.transform[3].y - chassis.transform[3].y);
        EXPECT_NEAR(shown, 0.5f * (before[w] + after[w]), 2e-4f) << "wheel " << w;
    }
}

TEST_F(VehicleBodyTest, FlatHullChassisFallsBackToItsBoundsWithAWarning) {
    NodeItem car = placed_node("car", {0.0f, 2.0f, 0.0f});
    BulletPhysicsWorld world;
    VehicleBuildRequest request = Car::request();
    // All four points lie in the plane y = 0, so their hull has no volume and cannot serve as a
    // solid chassis.
    request.chassis_shape = ChassisHull{{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, 0.0f};
    world.build_vehicle_body(car, request, {});
    bool warned = false;
    // SetUp turns off the console output, yet the records are still kept, so the warning can be
    // looked for in the snapshot.
    for (const auto& record : console_log::snapshot())
        warned |= record.message.find("vehicle chassis hull spans no volume") != std::string::npos;
    EXPECT_TRUE(warned);
    // The chassis still gets exactly one collider, so a bad hull does not leave the vehicle
    // without a shape.
    EXPECT_EQ(world.node_entry(id_of(car))->colliders.size(), 1u);
}

TEST_F(VehicleBodyTest, NodeMovesTeleportTheBodyOnlyBeyondRounding) {
    struct Case {
        glm::vec3 move;
        bool running;
        bool moves;
    };
    // The threshold depends on play. While running, a difference of 0.5 mm is ignored and half a
    // metre teleports the body; while stopped, 0.5 mm is an edit to follow, but a micrometre is
    // not, being about one step of a float near x = 10.
    for (const Case& c : {Case{{0.0005f, 0, 0}, true, false}, Case{{0.0005f, 0, 0}, false, true},
                          Case{{0.000001f, 0, 0}, false, false}, Case{{0.5f, 0, 0}, true, true}}) {
        NodeItem car = placed_node("car", {10.0f, 3.0f, 0.0f});
        BulletPhysicsWorld world;
        world.build_vehicle_body(car, Car::request(), {});
        if (c.running) world.rebuild(true);
        const glm::vec3 before = world.vehicle_body_state(id_of(car))->translation;
        component::as<Transformation>(*component::find_transformation(car.read()->components).write())
            ->set_from_matrix(glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 3.0f, 0.0f) + c.move));
        // The look-up hands out a const entry, while the sync takes one it may change, hence the
        // cast.
        PhysicsNodeEntry& entry = const_cast<PhysicsNodeEntry&>(*world.node_entry(id_of(car)));
        EXPECT_EQ(world.sync_node_entry(entry, !c.running), c.moves) << c.move.x << " running " << c.running;
        const glm::vec3 after = world.vehicle_body_state(id_of(car))->translation;
        // An exact comparison: when the move is ignored, the body's position must not change by
        // even a rounding step.
        EXPECT_EQ(glm::distance(before, after) > 0.0f, c.moves);
    }
}

TEST_F(VehicleBodyTest, TheSceneSyncCountsAMovedVehicleNodeAsOneSyncedBody) {
    NodeItem car = placed_node("car", {10.0f, 3.0f, 0.0f});
    BulletPhysicsWorld world;
    world.build_vehicle_body(car, Car::request(), {});
    world.sync_from_scene(true, false);
    EXPECT_EQ(world.last_sync_counts().synced_bodies, 0u) << "built where its node stands";
    move_node(car, {12.0f, 3.0f, 0.0f});
    world.sync_from_scene(true, false);
    EXPECT_EQ(world.last_sync_counts().synced_bodies, 1u);
    EXPECT_EQ(world.last_sync_counts().shape_rebuilds, 0u);
    // The sync before this one took over the new pose, so an unmoved node must not be counted
    // again.
    world.sync_from_scene(true, false);
    EXPECT_EQ(world.last_sync_counts().synced_bodies, 0u);
}

TEST_F(VehicleBodyTest, RidersFollowTheChassisAndGoBackWhenPlayStops) {
    NodeItem car = placed_node("car", {0.0f, 1.0f, 0.0f});
    NodeItem seat = placed_node("driver", {5.0f, 5.0f, 5.0f});
    BulletPhysicsWorld world;
    world.build_vehicle_body(car, Car::request(), Car::wheels());
    world.set_riders(id_of(seat), {});  // no entry: nothing happens
    EXPECT_NEAR(world_position(seat).x, 5.0f, 1e-6f);
    world.rebuild(true);
    // The offset is in the car's frame. The car stands at y = 1 and turned by nothing, so the seat
    // goes to 1 + 0.5 = 1.5 without waiting for a step.
    world.set_riders(id_of(car), {Rider{seat.weak(), {0.2f, 0.5f, -0.3f}, glm::quat(1, 0, 0, 0)}});
    EXPECT_NEAR(glm::distance(world_position(seat), glm::vec3(0.2f, 1.5f, -0.3f)), 0.0f, 1e-4f) << "placed at once";
    play(world, 120);
    const glm::vec3 on_car = glm::vec3(car.read()->world_transform() * glm::vec4(0.2f, 0.5f, -0.3f, 1.0f));
    EXPECT_NEAR(glm::distance(world_position(seat), on_car), 0.0f, 1e-4f);
    EXPECT_LT(world_position(car).y, 0.9f) << "the car settled on its springs";
    // Stopping play restores the poses from before it started, for the rider as well: the seat
    // returns to (5, 5, 5) although it was riding when play ended, and the chassis goes back
    // together with its node.
    world.rebuild(false);
    EXPECT_NEAR(glm::distance(world_position(seat), glm::vec3(5.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(world_position(car).y, 1.0f, 1e-4f);
    EXPECT_NEAR(world.vehicle_body_state(id_of(car))->translation.y, 1.0f, 1e-4f);

    {
        NodeItem passenger = placed_node("passenger", {});
        world.set_riders(id_of(car), {Rider{seat.weak(), {0.2f, 0.5f, -0.3f}, glm::quat(1, 0, 0, 0)},
                                      Rider{passenger.weak(), {0.2f, 0.5f, 0.3f}, glm::quat(1, 0, 0, 0)}});
    }
    world.rebuild(true);
    play(world, 1);
    EXPECT_EQ(world.node_entry(id_of(car))->riders.size(), 1u) << "a rider whose node is gone leaves at the next refresh";
}

// Two cars in one world with play already on, the trailer 3 m behind the truck and not yet
// coupled, so that each test can choose its own hitch.
struct Train {
    NodeItem truck = placed_node("truck", {0.0f, Car::radius, 0.0f});
    NodeItem trailer = placed_node("trailer", {-3.0f, Car::radius, 0.0f});
    BulletPhysicsWorld world;
    // Members are initialised in the order they are declared, so the ids must stay below the nodes
    // they are read from.
    std::uint32_t truck_id = id_of(truck);
    std::uint32_t trailer_id = id_of(trailer);
    // The hitch point is given in the truck's frame. With the trailer's node at x = -3, the point
    // at -1.5 lies midway between the two, at x = +1.5 of the trailer.
    CouplingParameters hitch{{-1.5f, 0.3f, 0.0f}, 3.2f, 0.3f, 0.3f, 0.0f, 0.0f};

    Train() {
        world.build_vehicle_body(truck, Car::request(), Car::wheels());
        world.build_vehicle_body(trailer, Car::request(), Car::wheels());
        world.rebuild(true);
    }
};

TEST_F(VehicleBodyTest, RepeatedCouplingKeepsItsJointAndAChangedOneGetsANewJoint) {
    Train t;
    t.world.couple_vehicles(t.truck_id, t.trailer_id, t.hitch);
    // Asking for a coupling only records it; the joint is made during the next step, so code that
    // needs the joint has to step first.
    EXPECT_EQ(t.world.coupling(t.trailer_id)->state, CouplingState::Waiting);
    play(t.world, 1);
    ASSERT_EQ(t.world.coupling(t.trailer_id)->state, CouplingState::Coupled);
    const JointHandle joint = *t.world.coupling_joint(t.trailer_id);

    t.world.couple_vehicles(t.truck_id, t.trailer_id, t.hitch);
    play(t.world, 1);
    // The same request made again is recognised as unchanged, so a caller may repeat it without
    // losing the joint or the state it has built up.
    EXPECT_EQ(t.world.coupling_joint(t.trailer_id), joint);
    EXPECT_TRUE(t.world.joint_resolves(joint));

    CouplingParameters changed = t.hitch;
    changed.roll_limit = 0.2f;
    t.world.couple_vehicles(t.truck_id, t.trailer_id, changed);
    // Changed parameters drop the old joint at once, but the new one is made in the next step, so
    // for that moment the pair is waiting and has no joint.
    EXPECT_FALSE(t.world.joint_resolves(joint));
    EXPECT_EQ(t.world.coupling(t.trailer_id)->state, CouplingState::Waiting);
    play(t.world, 1);
    EXPECT_EQ(t.world.coupling(t.trailer_id)->state, CouplingState::Coupled);

    t.world.couple_vehicles(t.truck_id, t.truck_id, t.hitch);  // a vehicle towing itself drops its others
    EXPECT_FALSE(t.world.coupling(t.trailer_id));
    t.world.couple_vehicles(t.truck_id, t.trailer_id, t.hitch);
    // The truck's id is enough to end the coupling, even though couplings are looked up by the
    // trailer's id.
    t.world.decouple_vehicles(t.truck_id);
    EXPECT_FALSE(t.world.coupling(t.trailer_id));
}

TEST_F(VehicleBodyTest, CoupledTrailerFollowsAndTearsOffAboveItsBreakLoad) {
    Train t;
    t.world.couple_vehicles(t.truck_id, t.trailer_id, t.hitch);
    t.world.set_wheel_inputs(t.truck_id, std::vector<WheelInput>(4, WheelInput{2500.0f, 0.0f, 0.0f}));
    play(t.world, 120);
    const auto status = t.world.coupling(t.trailer_id);
    ASSERT_EQ(status->state, CouplingState::Coupled);
    // The trailer started at x = -3 and has no drive of its own, so moving past -1.5 shows that
    // the joint pulls it.
    EXPECT_GT(world_position(t.trailer).x, -1.5f) << "pulled along";
    EXPECT_NEAR(world_position(t.truck).x - world_position(t.trailer).x, 3.0f, 0.1f) << "at the hitch";
    EXPECT_GT(status->load, 0.0f);

    CouplingParameters fragile = t.hitch;
    // Pulling a tonne along takes a force far above 1, so the new joint tears within the two steps
    // that follow.
    fragile.break_load = 1.0f;
    t.world.couple_vehicles(t.truck_id, t.trailer_id, fragile);
    play(t.world, 2);
    EXPECT_EQ(t.world.coupling(t.trailer_id)->state, CouplingState::Broken);
    const JointHandle torn = *t.world.coupling_joint(t.trailer_id);
    // Forty steps are two thirds of a second, past the half second for which a torn joint is kept.
    // The status stays Broken afterwards, so the pair is not joined again on its own.
    play(t.world, 40);
    EXPECT_FALSE(t.world.joint_resolves(torn)) << "gone half a second after the tear";
    EXPECT_EQ(t.world.coupling(t.trailer_id)->state, CouplingState::Broken) << "and not made again";
    play(t.world, 120);
    // The truck still has its engine force from above, so once the joint is gone the gap grows
    // beyond the 3 m at which the two were coupled.
    EXPECT_GT(world_position(t.truck).x - world_position(t.trailer).x, 3.5f) << "left behind";
}

TEST_F(VehicleBodyTest, RemovedVehicleNodeTakesItsBodyAndCouplingsAlong) {
    Train t;
    t.world.couple_vehicles(t.truck_id, t.trailer_id, t.hitch);
    play(t.world, 1);
    const RigidBodyHandle body = t.world.node_entry(t.truck_id)->body;
    const JointHandle joint = *t.world.coupling_joint(t.trailer_id);
    // Removing the towing vehicle has to take the joint with it, since the joint is attached to
    // the body that goes away; the coupling, stored under the trailer, must disappear too.
    t.world.remove_collider_node(t.truck_id);
    EXPECT_FALSE(t.world.body_resolves(body));
    EXPECT_FALSE(t.world.joint_resolves(joint));
    EXPECT_FALSE(t.world.coupling(t.trailer_id));
    EXPECT_FALSE(t.world.vehicle_body_state(t.truck_id));
    EXPECT_TRUE(t.world.wheel_states(t.truck_id).empty());
    play(t.world, 10);  // the trailer goes on alone
    EXPECT_TRUE(t.world.vehicle_body_state(t.trailer_id));
}

TEST_F(VehicleBodyTest, PlacingAVehicleStopsItAndBringsItsTrailerAlong) {
    Train t;
    t.world.couple_vehicles(t.truck_id, t.trailer_id, t.hitch);
    play(t.world, 5);
    // The truck is given a speed first, so that the zero velocity after the placement is a result
    // of placing it.
    t.world.set_node_velocities(t.truck_id, {3, 0, 0}, {0, 0, 0});
    const glm::vec3 trailer_before = t.world.vehicle_body_state(t.trailer_id)->translation;
    const glm::vec3 truck_before = t.world.vehicle_body_state(t.truck_id)->translation;
    t.world.set_node_body_pose(t.truck_id, glm::quat(1, 0, 0, 0), truck_before + glm::vec3(0, 0, 20));
    auto truck = t.world.vehicle_body_state(t.truck_id);
    EXPECT_EQ(truck->linear_velocity, glm::vec3(0.0f));
    // The trailer must shift by the same 20 m as the truck. If it stayed behind, the joint would
    // be stretched across that distance in the next step.
    EXPECT_NEAR(glm::distance(t.world.vehicle_body_state(t.trailer_id)->translation, trailer_before + glm::vec3(0, 0, 20)),
                0.0f, 1e-3f);
    EXPECT_NEAR(*t.world.weight_of_node(t.truck_id), Car::mass * g, 1.0f);
    EXPECT_FALSE(t.world.weight_of_node(12345u));
}

TEST_F(VehicleBodyTest, OverlapIsResolvedAlongTheContactsAndNeverDownward) {
    // The chassis box spans x -1..1, y 0.1..0.5 and z -0.5..0.5 above the node.
    BulletPhysicsWorld world;
    NodeItem wall = physics_node("wall", box_mesh({0.5f, 2.0f, 5.0f}), static_body(ColliderShape::TriMesh), {2, 0, 0});
    NodeItem slab = physics_node("slab", box_mesh({5.0f, 0.5f, 5.0f}), static_body(ColliderShape::TriMesh), {0, 2, 20});
    world.add_nodes({wall, slab});
    NodeItem car = placed_node("car", {-10.0f, 1.0f, 0.0f});
    world.build_vehicle_body(car, Car::request(), Car::wheels());

    struct Case {
        const char* where;
        glm::vec3 wanted;
        glm::vec3 expected;
        float tolerance;
    };
    // The wall begins at x = 1.5 and the car at x = 1 reaches 2, so it is pushed back by 0.5. At y
    // = -0.15 the chassis bottom is at -0.05, so it rises by 0.05. Under the overhang the roof at
    // 1.6 is 0.1 into the slab, but the way out leads down, so the pose is left as it is.
    for (const Case& c : {
             Case{"clear of the level", {-10, 1, 0}, {-10, 1, 0}, 0.0f},
             Case{"half inside a wall", {1, 1, 0}, {0.5f, 1, 0}, 0.01f},
             // Far from the ground mesh's origin: out along its normal, not away from the origin.
             Case{"sunk into the ground", {-30, -0.15f, 0}, {-30, -0.1f, 0}, 0.01f},
             Case{"roof under an overhang", {0, 1.1f, 20}, {0, 1.1f, 20}, 0.001f},
         }) {
        const glm::vec3 got = world.resolve_overlap_pose(id_of(car), glm::quat(1, 0, 0, 0), c.wanted);
        EXPECT_NEAR(got.x, c.expected.x, c.tolerance) << c.where;
        EXPECT_NEAR(got.y, c.expected.y, c.tolerance) << c.where;
        EXPECT_NEAR(got.z, c.expected.z, c.tolerance) << c.where;
        EXPECT_GE(got.y, c.wanted.y) << c.where;
    }
    // An unknown id has no chassis to test, so the wanted position comes back unchanged.
    EXPECT_EQ(world.resolve_overlap_pose(12345u, glm::quat(1, 0, 0, 0), {1, 1, 0}), glm::vec3(1, 1, 0));
}

TEST_F(VehicleBodyTest, ReaddingTheSceneStartsTheLibraryOverAroundTheMovingVehicle) {
    Scene scene("yard");
    auto& world = static_cast<BulletPhysicsWorld&>(*scene.physics_world);
    NodeItem car = placed_node("car", {0.0f, 0.8f, 0.0f});
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(ColliderShape::Box), {0, 5, 10});
    NodeItem level = physics_node("level", flat_mesh(20.0f), static_body(), {0, 0.01f, 0});
    scene.nodes = {car, crate, level};
    world.build_vehicle_body(car, Car::request(), Car::wheels());
    world.add_nodes(scene.nodes);
    world.rebuild(true);
    play(world, 60);
    world.set_node_velocities(id_of(car), {3, 0, 0}, {0, 0, 0});
    play(world, 1);
    const VehicleBodyState before = *world.vehicle_body_state(id_of(car));
    const RigidBodyHandle chassis = world.node_entry(id_of(car))->body;
    const ColliderHandle crate_collider = world.bodies()[0].colliders[0].handle;

    // The car is among the scene's nodes but has no physics settings of its own, so the count
    // covers the crate and the level.
    EXPECT_EQ(scene.readd_physics_nodes(), 2u);
    const VehicleBodyState after = *world.vehicle_body_state(id_of(car));
    // Exact equality, as the chassis is carried over with its pose and velocity instead of being
    // set up again from its node.
    EXPECT_EQ(after.translation, before.translation);
    EXPECT_EQ(after.linear_velocity, before.linear_velocity);
    EXPECT_TRUE(world.body_resolves(world.node_entry(id_of(car))->body));
    EXPECT_EQ(world.node_entry(id_of(car))->body, chassis);
    EXPECT_FALSE(world.collider_resolves(crate_collider)) << "the other bodies were built afresh";
    EXPECT_EQ(world.bodies().size(), 2u);
    EXPECT_TRUE(world.has_ground_plane());
    // Time left over from the last frame is dropped, so the restarted world begins with a full
    // sub-step.
    EXPECT_EQ(world.accumulator(), 0.0f);

    play(world, 30);
    // At 3 m/s half a second covers 1.5 m, so a gain of more than 1 m shows that the car kept its
    // speed.
    EXPECT_GT(world.vehicle_body_state(id_of(car))->translation.x, before.translation.x + 1.0f)
        << "the car rolls on over the level it meets again";
    EXPECT_NEAR(world.vehicle_body_state(id_of(car))->translation.y, before.translation.y, 0.05f);
    EXPECT_LT(world_position(crate).y, 4.0f) << "the crate falls again";
    world.rebuild(false);
    EXPECT_NEAR(world_position(crate).y, 5.0f, 1e-4f) << "stopping play still puts back the pose from before";
}

// The moments about the axle line decide the share: the weight acts at the centre of mass, and the
// hitch carries weight * (axle to centre of mass) / (axle to hitch).
TEST_F(VehicleBodyTest, HitchLoadIsTheWeightShareTheAxleLineLeavesToTheHitch) {
    // The trailer's centre of mass lies at x = 0 of its chassis, 3 m behind the
    // truck; the truck's hitch at x = -1.5 meets the trailer at x = 1.5 + shift.
    const float weight = Car::mass * g;
    struct Case {
        const char* what;
        std::vector<std::size_t> wheels;  // of Car::wheels(), rear ones at x = -0.8
        float shift;
        float expected;
    };
    for (const Case& c : {
             // The axle is 0.8 m behind the centre of mass and 0.8 + 1.5 = 2.3 m behind the hitch,
             // so the hitch carries 0.8 / 2.3 of the weight, about 3412 N.
             Case{"rear axle", {2, 3}, 0.0f, weight * 0.8f / 2.3f},
             Case{"axle under the centre of mass", {0, 1, 2, 3}, 0.0f, 0.0f},
             Case{"no wheels", {}, 0.0f, weight},
             Case{"hitch on the axle line", {2, 3}, -2.295f, 0.0f},
         }) {
        Train t;
        std::vector<WheelSpec> wheels;
        for (std::size_t i : c.wheels) wheels.push_back(Car::wheels()[i]);
        // Train has already built the trailer on four wheels; building again on the same node
        // swaps in the wheels of this case before the coupling is made.
        t.world.build_vehicle_body(t.trailer, Car::request(), wheels);
        CouplingParameters hitch = t.hitch;
        hitch.hitch_point.x += c.shift;
        EXPECT_EQ(t.world.hitch_load(t.trailer_id, 0), 0.0f) << "not coupled yet: " << c.what;
        t.world.couple_vehicles(t.truck_id, t.trailer_id, hitch);
        play(t.world, 1);
        ASSERT_EQ(t.world.coupling(t.trailer_id)->state, CouplingState::Coupled) << c.what;
        EXPECT_NEAR(t.world.hitch_load(t.trailer_id, 0), c.expected, weight * 0.01f) << c.what;
        // The second argument is the depth in a chain of trailers. Past a limit the answer is 0,
        // which ends the walk along a long chain.
        EXPECT_EQ(t.world.hitch_load(t.trailer_id, 9), 0.0f) << "too deep a chain: " << c.what;
    }
    Train t;
    EXPECT_EQ(t.world.hitch_load(12345u, 0), 0.0f);
}

// The wheel bumpers are for the level: another vehicle meets only the chassis.
TEST_F(VehicleBodyTest, WheelBumpersMeetTheLevelAndLooseBodiesButNoOtherVehicle) {
    // Balls at the wheels that stick out past the chassis sides (z from -1 to 1,
    // the chassis from -0.5 to 0.5).
    VehicleBuildRequest request = Car::request();
    // Each ball is centred 0.75 to the side with a radius of 0.25, so it spans 0.5 to 1.0 and
    // begins where the chassis ends.
    for (const glm::vec2 at : {glm::vec2(0.8f, 0.75f), glm::vec2(0.8f, -0.75f), glm::vec2(-0.8f, 0.75f),
                               glm::vec2(-0.8f, -0.75f)})
        request.spheres.push_back(BumperBall{{at.x, 0.3f, at.y}, 0.25f});
    PhysicsSettings reporting = static_body(ColliderShape::Box);
    reporting.report_contacts = true;
    PhysicsSettings loose = dynamic_body(ColliderShape::Box);
    loose.report_contacts = true;
    struct Case {
        const char* what;
        std::optional<float> other_car_at;  // z of a second car, beside the first
        std::optional<PhysicsSettings> block;  // a block against the first car's ball at +z
        bool touch;
    };
    const Case cases[] = {
        {"a car whose balls overlap this one's, the chassis 0.3 m apart", 1.8f, std::nullopt, false},
        {"a car whose chassis overlaps this one's", 0.95f, std::nullopt, true},
        {"a block of the level", std::nullopt, reporting, true},
        {"a loose crate", std::nullopt, loose, true},
    };
    for (const Case& c : cases) {
        // Without gravity nothing falls into or out of touch, so a contact found after two steps
        // comes from where the bodies were placed.
        BulletPhysicsWorld world(weightless());
        NodeItem car = placed_node("car", {0.0f, 0.0f, 0.0f});
        world.build_vehicle_body(car, request, Car::wheels());
        NodeItem other = c.other_car_at ? placed_node("other car", {0.0f, 0.0f, *c.other_car_at}) : NodeItem{};
        if (other) world.build_vehicle_body(other, request, Car::wheels());
        // Into the ball by 0.1 m, 0.4 m clear of the chassis.
        NodeItem block = c.block ? physics_node("block", box_mesh(glm::vec3(0.2f)), *c.block, {0.8f, 0.3f, 1.1f}) : NodeItem{};
        if (block) world.scan_nodes({block});
        world.rebuild(true);
        play(world, 2);
        EXPECT_EQ(!contacts_of_node(world.contacts(), id_of(car)).empty(), c.touch) << c.what;
        if (other && !c.touch) {
            // Missing contacts alone would not show that the balls pass through each other, so the
            // position is checked too: a solver push would have moved the second car.
            EXPECT_NEAR(world_position(other).z, *c.other_car_at, 1e-4f) << c.what << ": not pushed away";
        }
    }
}

}  // namespace
}  // namespace tavik
