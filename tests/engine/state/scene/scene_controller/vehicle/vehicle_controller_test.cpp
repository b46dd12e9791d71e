// The vehicle controller on a real scene: set-up and its failures, placement,
// scripted driving on the scene's physics world, tyre marks, a trailer on its
// hitch, and leaving play.

#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "helper/console_log.hpp"
#include "state/frame_context.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"

namespace tavik {
namespace {

using testing_support::box_node;
using testing_support::four_wheeler;

// Drives whole vehicles on a real scene and checks what comes of it in the nodes, the physics
// bodies, the camera and the log. A test sets a controller up by node name, enters play, which
// rebuilds the world and tells the controllers of the mode change, then scripts the pedals and
// plays frames at 60 per second. The fixtures build on CarScene and add a motorcycle, a trailer or
// a caravan to its car. Scene and controllers are shared state, so settings read at set-up or at
// the start of play have to be written before it. The cars face -z, and a positive steer turns
// left.
VehicleController& add_controller(Scene& scene) {
    auto controller = std::make_unique<VehicleController>();
    // Taken before the move. The vector holds pointers, so the reference stays good when more
    // controllers are added.
    VehicleController& added = *controller;
    scene.controllers.push_back(std::move(controller));
    return added;
}

// The orbit controller the scene camera runs, or null.
TargetRotationController* orbit_of(Camera& camera) {
    // The cast gives null both for a camera without a controller and for one running another kind.
    return dynamic_cast<TargetRotationController*>(camera.controller.get());
}

// The fourth column of the world matrix is the translation.
glm::vec3 world_position(const NodeItem& node) { return glm::vec3(node.read()->world_transform()[3]); }

// The members are built in this order, and the controller needs the scene to be there first. The
// car joins the scene in SetUp, after its steering wheel has been hung on it.
struct CarScene : ::testing::Test {
    Scene scene{"track"};
    NodeItem car = four_wheeler("car", glm::vec3(0.0f), {1.8f, 0.8f, 4.0f});
    VehicleController& vehicle = add_controller(scene);
    FrameContext frame;
    std::uint64_t frame_count = 0;

    void SetUp() override {
        box_node("Steering Wheel", {-0.4f, 1.2f, -0.5f}, {0.1f, 0.35f, 0.35f}, car);
        scene.add_node(car);
        scene.cameras.emplace_back("main");
    }

    // Frames of play on the scene's physics world, at 60 per second.
    void play(int frames) {
        // The time passed in is in microseconds, 16667 per frame. The count runs on between calls,
        // so time goes forward over a whole test and play(60) is one second.
        for (int i = 0; i < frames; ++i) {
            ++frame_count;
            scene.update(frame, frame_count * 16667, 1.0f, frame_count, 3);
        }
    }
    // The world is rebuilt first, so the controllers enter play with the bodies in place. The mode
    // change from 1 to 3 is the start of play; 3 to 1 leaves it.
    void start_play() {
        scene.physics_world->rebuild(true);
        for (const auto& controller : scene.controllers) {
            controller->run_mode_changed(scene, 1, 3);
        }
    }
    // Read from the physics body, so it can check the controller's own figure. The nose is the
    // body's -z, hence the minus sign: positive is forward. Without a body it is 0.
    float forward_speed() const {
        const auto body = scene.physics_world->vehicle_body_state(car.read()->id);
        return body ? -glm::dot(body->linear_velocity, body->rotation * glm::vec3(0, 0, 1)) : 0.0f;
    }

    // One frame of play: before and after physics, with the car moved along by hand.
    void frame_at(const glm::vec3& position) {
        // No scene update runs here, so no physics step moves the car; both halves of the
        // controller's frame see the position set by hand.
        set_position(position);
        vehicle.update(scene, frame, 1.0f);
        vehicle.update_after_physics(scene, frame, 1.0f);
    }
    void set_position(const glm::vec3& position) {
        ComponentItem t = component::find_first<Transformation>(car.read()->components);
        auto guard = t.write();
        // The matrix is worked out from the data, so it has to be updated after the position
        // changes or the car would stay where it was.
        component::as<Transformation>(*guard)->data_mut().position = position;
        component::as<Transformation>(*guard)->update_matrix();
    }
};

TEST_F(CarScene, SetUpFindsTheWheelsAxlesSteeringWheelAndCamera) {
    // With an empty camera name the set-up picks the scene's camera, here "main".
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    ASSERT_EQ(vehicle.record.wheels.size(), 4u);
    ASSERT_TRUE(vehicle.record.frame.has_value());
    EXPECT_NEAR(vehicle.record.frame->forward.z, -1.0f, 1e-5f);
    EXPECT_EQ(vehicle.record.wheels[0].steer, 1.0f);  // front, rear-driven car
    EXPECT_FALSE(vehicle.record.wheels[0].driven);
    EXPECT_TRUE(vehicle.record.wheels[2].driven);
    EXPECT_EQ(vehicle.record.steering.node_name, "Steering Wheel");
    EXPECT_EQ(vehicle.record.cam_name, "main");
    // From the 4 m length of the car: 1.3 * 4 + 2.5 = 7.7 m.
    EXPECT_NEAR(vehicle.record.camera.distance, 1.3f * 4.0f + 2.5f, 1e-4f);
    ASSERT_TRUE(vehicle.body_plan().has_value());
    EXPECT_EQ(vehicle.body_plan()->wheels.size(), 4u);
    ASSERT_TRUE(vehicle.status().chassis_box.has_value());
    EXPECT_NEAR(vehicle.status().chassis_box->max.z, 2.0f, 1e-5f);  // the body, without wheels or steering wheel
}

// A car set up while others play leaves the scene's other bodies as they are
// (a level's colliders are built once per load, not once per car): a crate
// keeps its flight through a second car's set-up.
TEST_F(CarScene, SettingUpAnotherCarKeepsTheOtherBodiesAsTheyAre) {
    // Without gravity nothing slows or bends the crate's flight, so a lost velocity can come from
    // a rebuilt body alone.
    scene.physics_world->set_settings(testing::weightless());
    const NodeItem crate =
        testing::physics_node("crate", testing::box_mesh({0.5f, 0.5f, 0.5f}), testing::dynamic_body(), {20, 5, 0});
    scene.add_node(crate);
    const NodeItem second = four_wheeler("second", glm::vec3(-10.0f, 0.0f, 0.0f), {1.8f, 0.8f, 4.0f});
    scene.add_node(second);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    start_play();
    play(2);
    const std::uint32_t crate_id = crate.read()->id;
    ASSERT_TRUE(scene.physics_world->set_body_velocities(crate_id, {0, 0, 3}, {0, 0, 0}));
    play(2);
    ASSERT_TRUE(scene.physics_world->body_state(crate_id));

    VehicleController& other = add_controller(scene);
    ASSERT_TRUE(other.auto_setup(scene, "second", "").ok());
    // Read before another frame is played, so the second set-up is all that lies between this and
    // the last step.
    const auto after = scene.physics_world->body_state(crate_id);
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->linear_velocity.z, 3.0f, 1e-3f) << "the crate's body was built again";
    EXPECT_TRUE(scene.physics_world->vehicle_body_state(car.read()->id));
    EXPECT_TRUE(scene.physics_world->vehicle_body_state(second.read()->id));
}

TEST_F(CarScene, SetUpFailuresNameWhatIsMissing) {
    EXPECT_EQ(vehicle.auto_setup(scene, "bus", "").error().message(), "auto setup failed - node not found");
    // The failed search leaves the record as it was, with no frame measured.
    EXPECT_FALSE(vehicle.record.frame.has_value());
    EXPECT_EQ(vehicle.auto_setup(scene, "car", "chase").error().message(), "auto setup failed - camera not found");
    // It has a name but no mesh in it or below it, so there is nothing to measure.
    NodeItem empty = Node::create("empty");
    scene.add_node(empty);
    EXPECT_EQ(vehicle.auto_setup(scene, "empty", "").error().message(), "auto setup failed - the vehicle has no meshes");
    VehicleController trailer;
    trailer.record.vehicle_type = VehicleType::Trailer;
    // With no camera left a car's set-up could not bind one, so success shows that the trailer
    // skips that step.
    scene.cameras.clear();
    EXPECT_TRUE(trailer.auto_setup(scene, "car", "").ok());  // a trailer binds no camera
    EXPECT_TRUE(trailer.body_plan().has_value());
}

TEST_F(CarScene, ADriverSeatOrTrailerOfOnlyNonFiniteVerticesKeepsTheCockpitViewAndHitchPoint) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const auto broken_mesh = [&](const std::string& name, glm::vec3 at) {
        NodeItem node = box_node(name, at, {0.5f, 0.5f, 0.5f});
        ComponentItem mesh = component::find_first<Mesh>(node.read()->components);
        MeshResourceItem resource = component::as<Mesh>(*mesh.read())->mesh_resource.resolved();
        // All eight vertices get NaN in x and z, so none is left to measure a centre or a tip
        // from.
        resource.write()->vertices.assign(8, glm::vec3(nan, 0.0f, nan));
        scene.add_node(node);
        return node;
    };
    broken_mesh("driver", {0, 1, 0});
    broken_mesh("trailer", {0, 0, 5});
    VehicleSeat seat;
    seat.role = SeatRole::Driver;
    seat.node_name = "driver";
    vehicle.record.seats.push_back(seat);
    // With the automatic cockpit on, the set-up would place the view by the driver seat; the
    // stored offset must survive when the seat gives no place.
    vehicle.record.camera.cockpit_auto = true;
    const glm::vec3 cockpit = vehicle.record.camera.cockpit_offset;
    console_log::set_console_enabled(false);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    EXPECT_EQ(vehicle.record.camera.cockpit_offset, cockpit);

    // Named after the set-up, since the trailer is looked up when play starts.
    vehicle.record.hitch.trailer_name = "trailer";
    const glm::vec3 hitch = vehicle.record.hitch.point;
    start_play();
    play(1);
    EXPECT_EQ(vehicle.record.hitch.point, hitch);
    const auto log = console_log::snapshot();
    for (const char* line : {"vehicle: the driver seat 'driver' has no finite vertices - the cockpit view keeps its place",
                             "vehicle: the trailer 'trailer' shows no hitch point - the hitch keeps its point"}) {
        // The texts are compared whole, so a changed wording in the controller has to be changed
        // here too.
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const LogRecord& record) { return record.message == line; }))
            << line;
    }
}

TEST_F(CarScene, PlacementNeedsTheSetUpAndFacesTheHeading) {
    // Before the set-up there is no node to place.
    EXPECT_FALSE(vehicle.place_at(scene, {10, 0, 0}, {1, 0, 0}));
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    start_play();
    // The drive input is throttle, brake and steer, then the handbrake; here full throttle and
    // nothing else.
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(60 * 4);
    // Out of first gear, so the reset to gear 1 below has something to undo.
    ASSERT_GT(vehicle.status().gear, 1);
    ASSERT_TRUE(vehicle.place_at(scene, {10, 0, 5}, {1, 0, 0}));
    const glm::mat4 world = car.read()->world_transform();
    EXPECT_NEAR(world[3].x, 10.0f, 1e-5f);
    // The frame's forward is in the car's own axes; the rotation of the world matrix takes it into
    // the world.
    const glm::vec3 nose = glm::mat3(world) * vehicle.record.frame->forward;
    EXPECT_NEAR(nose.x, 1.0f, 1e-5f);
    // Placement also starts the drive over: first gear, standing still, idling, without waiting
    // for another frame.
    EXPECT_EQ(vehicle.engine_state().gear, 1);
    EXPECT_EQ(vehicle.status().gear, 1);
    EXPECT_EQ(vehicle.status().speed, 0.0f);
    EXPECT_EQ(vehicle.engine_state().rpm, vehicle.record.engine.idle_rpm);
    ASSERT_TRUE(vehicle.place_at(scene, {0, 0, 0}, {0, 3, 0}));  // no horizontal heading: world +z
    EXPECT_NEAR((glm::mat3(car.read()->world_transform()) * vehicle.record.frame->forward).z, 1.0f, 1e-5f);
}

TEST_F(CarScene, TheBuiltVehicleRestsOnItsWheelsAtItsModelledHeight) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    const std::uint32_t id = car.read()->id;
    ASSERT_TRUE(scene.physics_world->vehicle_body_state(id).has_value());
    start_play();
    // Three seconds for the springs to settle under the weight. The planned sag makes up for their
    // compression, which is why the height is held to 1 cm.
    play(180);
    // The modelled wheels stand on the ground plane, so the node stays at 0.
    EXPECT_NEAR(world_position(car).y, 0.0f, 0.01f);
    const std::vector<WheelState> wheels = scene.physics_world->wheel_states(id);
    ASSERT_EQ(wheels.size(), 4u);
    for (const WheelState& wheel : wheels) {
        EXPECT_TRUE(wheel.in_contact);
    }
    EXPECT_EQ(vehicle.status().wheels.size(), 4u);
}

TEST_F(CarScene, ScriptedInputAcceleratesShiftsBrakesTurnsAndReverses) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    start_play();
    play(30);

    // Full throttle: the car runs off along its nose (-z) through the gears.
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    int top_gear = 1;
    // Played one frame at a time to catch the highest gear and to hold the revs within 2 percent
    // of the maximum during every shift.
    for (int i = 0; i < 60 * 8; ++i) {
        play(1);
        top_gear = std::max(top_gear, vehicle.engine_state().gear);
        ASSERT_LE(vehicle.engine_state().rpm, vehicle.record.engine.max_rpm * 1.02f);
    }
    EXPECT_GT(forward_speed(), 15.0f);
    EXPECT_GE(top_gear, 3);
    EXPECT_LT(world_position(car).z, -50.0f);
    EXPECT_NEAR(world_position(car).x, 0.0f, 0.5f) << "straight ahead";

    // The brake slows it without engaging reverse while it rolls.
    vehicle.set_drive_input(VehicleDriveInput{0.0f, 1.0f, 0.0f, false, false});
    // The speed before braking; one second on the brake has to take off more than 5 m/s while the
    // gear stays forward.
    const float fast = forward_speed();
    play(60);
    EXPECT_LT(forward_speed(), fast - 5.0f);
    EXPECT_GT(vehicle.status().gear, 0);
    // Five more seconds are enough to stop and to start backwards on the same held pedal.
    play(60 * 5);
    // Standing, the held brake drives it backwards.
    EXPECT_LT(vehicle.status().gear, 0);
    EXPECT_EQ(vehicle.engine_state().gear, -1);
    EXPECT_LT(forward_speed(), -0.5f);

    // Forward again with the wheel turned left: for a nose along -z, left is -x.
    vehicle.set_drive_input(VehicleDriveInput{0.0f, 0.0f, 0.0f, false, false});
    play(120);
    const glm::vec3 before = world_position(car);
    vehicle.set_drive_input(VehicleDriveInput{0.6f, 0.0f, 1.0f, false, false});
    play(180);
    EXPECT_GT(vehicle.status().gear, 0);
    // More than 1 m toward -x, measured from where the turn began and not from the origin.
    EXPECT_LT(world_position(car).x - before.x, -1.0f);
    const glm::vec3 nose = glm::mat3(car.read()->world_transform()) * glm::vec3(0, 0, -1);
    EXPECT_LT(nose.x, -0.2f) << "turned toward the left";
}

// A car on a floor of the given friction (no ground plane) that runs up to
// speed and then turns, the game's grip factor on every wheel: how far the
// tyres slid and how far the car turned.
struct TurnOnAFloor {
    Scene scene{"floor"};
    NodeItem car = four_wheeler("car", glm::vec3(0.0f), {1.8f, 0.8f, 4.0f});
    VehicleController& vehicle = add_controller(scene);
    FrameContext frame;
    std::uint64_t frames = 0;

    float least_skid = 1.0f;      // of any wheel over the turn
    float largest_slip = 0.0f;    // m/s sideways
    float heading_change = 0.0f;  // radians

    // The order counts: the floor and the grip setting are in place before the set-up, and the
    // wheel factors come after the run-up, so all cases are given a run-up at full tyre grip.
    TurnOnAFloor(float friction, bool surface_grip, float wheel_grip, float rear_slide = 0.0f) {
        PhysicsWorldSettings settings = scene.physics_world->settings();
        // The default ground plane would lie under the car as well and bring its own friction in;
        // without it the floor mesh decides alone.
        settings.ground_plane = false;
        scene.physics_world->set_settings(settings);
        PhysicsSettings floor = testing::static_body(ColliderShape::TriMesh);
        floor.friction = friction;
        scene.add_node(testing::physics_node("floor", testing::flat_mesh(300.0f), floor, {0, 0, 0}));
        scene.add_node(car);
        scene.cameras.emplace_back("main");
        vehicle.record.tires.surface_grip = surface_grip;
        EXPECT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
        scene.physics_world->rebuild(true);
        vehicle.run_mode_changed(scene, 1, 3);
        play(30);
        vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
        // Three seconds at full throttle; on low friction the speed reached is lower, as the tyres
        // pass on less.
        play(60 * 3);
        // Power and top speed stay at 1. The grip goes to all four wheels, while the slide goes to
        // the last two, the rear pair.
        vehicle.set_modifiers(VehicleModifiers{1.0f, 1.0f, std::vector<float>(4, wheel_grip), {0.0f, 0.0f, rear_slide, rear_slide}});
        // Full left with a little throttle, for 90 frames or 1.5 s.
        vehicle.set_drive_input(VehicleDriveInput{0.3f, 0.0f, 1.0f, false, false});
        const float start = heading();
        for (int i = 0; i < 90; ++i) {
            play(1);
            for (const WheelState& wheel : vehicle.status().wheels) {
                // A skid value of 1 is full grip and falls as the tyre slides, so the least over
                // all wheels and frames is kept.
                least_skid = std::min(least_skid, wheel.skid);
            }
            const auto body = scene.physics_world->vehicle_body_state(car.read()->id);
            // The body's x axis points to its side; the speed along it is what a gripping car
            // keeps small.
            const glm::vec3 side = body->rotation * glm::vec3(1, 0, 0);
            largest_slip = std::max(largest_slip, std::abs(glm::dot(body->linear_velocity, side)));
        }
        // The remainder takes out the jump at half a turn: from 3.0 to -3.0 rad is a change of
        // 0.28, not 6. A turn of more than half a circle would read as less.
        heading_change = std::abs(std::remainder(heading() - start, 2.0f * 3.1415927f));
    }
    void play(int count) {
        for (int i = 0; i < count; ++i) {
            ++frames;
            scene.update(frame, frames * 16667, 1.0f, frames, 3);
        }
    }
    float heading() const {
        const glm::vec3 nose = glm::mat3(car.read()->world_transform()) * glm::vec3(0, 0, -1);
        // A nose along -z gives 0 and one along -x, to the left, gives plus a quarter turn.
        return std::atan2(-nose.x, -nose.z);
    }
};

TEST(VehicleGrip, TheGameWheelFactorsAndTheGroundFrictionDecideWhetherATurnHolds) {
    enum class Turned { Holds, Slides, TailOut };
    struct Case {
        const char* what;
        float friction;
        bool surface_grip;
        float wheel_grip;
        float rear_slide;
        Turned turned;
    };
    // The ice pair differs in surface_grip alone: with the ground's friction counted the car
    // slides on, without it the same turn holds.
    const Case cases[] = {
        {"normal ground, full grip", 0.7f, true, 1.0f, 0.0f, Turned::Holds},
        {"oil on every wheel", 0.7f, true, 0.06f, 0.0f, Turned::Slides},
        {"ice", 0.05f, true, 1.0f, 0.0f, Turned::Slides},
        {"ice, the tyres ignoring the ground", 0.05f, false, 1.0f, 0.0f, Turned::Holds},
        {"rough ground", 1.4f, true, 1.0f, 0.0f, Turned::Holds},
        {"the rear wheels sliding", 0.7f, true, 1.0f, 1.0f, Turned::TailOut},
    };
    for (const Case& c : cases) {
        // Each case gets a scene and car of its own, so no speed or tyre state carries over.
        const TurnOnAFloor run(c.friction, c.surface_grip, c.wheel_grip, c.rear_slide);
        switch (c.turned) {
            case Turned::Holds:
                // 1.2 rad is about 69 degrees of turn in the 1.5 s.
                EXPECT_GT(run.heading_change, 1.2f) << c.what;
                EXPECT_LT(run.largest_slip, 2.0f) << c.what;
                break;
            case Turned::Slides:
                // Below 0.4 rad, about 23 degrees, the car has hardly followed its front wheels,
                // and some tyre has lost nearly all its grip.
                EXPECT_LT(run.heading_change, 0.4f) << c.what << ": it slides on along its way";
                EXPECT_LT(run.least_skid, 0.05f) << c.what;
                break;
            case Turned::TailOut:
                // The limit lies above the 2 m/s allowed to a turn that holds; the front still
                // grips, so the car does turn.
                EXPECT_GT(run.largest_slip, 2.5f) << c.what << ": its tail swings out";
                EXPECT_GT(run.heading_change, 1.2f) << c.what;
                break;
        }
    }
}

TEST_F(CarScene, TheStatusPublishesSpeedGearPedalsAndSteering) {
    // The status can be read before any set-up: standing, first gear and no chassis box yet.
    EXPECT_EQ(vehicle.status().speed, 0.0f);
    EXPECT_EQ(vehicle.status().gear, 1);
    EXPECT_FALSE(vehicle.status().chassis_box);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    ASSERT_TRUE(vehicle.status().chassis_box);
    start_play();
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(60 * 4);
    // The status speed is in km/h, so 30 is 8.3 m/s.
    EXPECT_GT(vehicle.status().speed, 30.0f);
    EXPECT_NEAR(vehicle.status().speed, vehicle.forward_speed() * 3.6f, 1e-3f);
    // The controller's m/s figure against the one taken from the physics body.
    EXPECT_NEAR(vehicle.forward_speed(), forward_speed(), 1e-3f);
    EXPECT_GT(vehicle.status().gear, 1);
    EXPECT_EQ(vehicle.status().throttle, 1.0f);
    EXPECT_EQ(vehicle.status().brake, 0.0f);
    EXPECT_EQ(vehicle.status().wheels.size(), 4u);

    // The bindings again: nothing held, nothing demanded.
    vehicle.set_drive_input(std::nullopt);
    play(1);
    EXPECT_EQ(vehicle.status().throttle, 0.0f);
    vehicle.set_drive_input(VehicleDriveInput{0.0f, 1.0f, 0.0f, false, false});
    // Six seconds of brake cover both the stop and the start backwards.
    play(60 * 6);
    // The status shows the pedal as it is held, so the brake still reads 1 while it drives the car
    // in reverse.
    EXPECT_EQ(vehicle.status().brake, 1.0f);
    EXPECT_LT(vehicle.status().gear, 0) << "reversing";
    EXPECT_LT(vehicle.status().speed, -1.0f);
}

TEST_F(CarScene, SteeringHelpPullsTheSteeringTowardItsTarget) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    start_play();
    struct Case {
        const char* what;
        float steer;
        std::optional<SteeringHelp> help;
        float expected;
    };
    // The result is steer + (target - steer) * blend: from 0 toward 1 at 0.5 gives 0.5. The target
    // is held to -1..1 and the blend to 0..1, so 5 and 2 act as 1 and 1. A NaN target leaves the
    // player's steering alone.
    const Case cases[] = {
        {"no help", 0.4f, std::nullopt, 0.4f},
        {"half way", 0.0f, SteeringHelp{1.0f, 0.5f}, 0.5f},
        {"all the way", 1.0f, SteeringHelp{-1.0f, 1.0f}, -1.0f},
        {"no pull", 0.4f, SteeringHelp{-1.0f, 0.0f}, 0.4f},
        {"target and blend beyond their ranges", 0.0f, SteeringHelp{5.0f, 2.0f}, 1.0f},
        {"a broken target is no help", 0.4f, SteeringHelp{nan, 0.5f}, 0.4f},
    };
    for (const Case& c : cases) {
        vehicle.set_drive_input(VehicleDriveInput{0.0f, 0.0f, c.steer, false, false});
        vehicle.set_steering_help(c.help);
        // One frame has to be enough; scripted steering reaches its value without easing in.
        play(1);
        EXPECT_NEAR(vehicle.status().steer, c.expected, 1e-5f) << c.what;
        // The front wheels turn by it, to the left for a positive steer.
        const float angle = vehicle.wheel_commands()[0].steering;
        // Compares the two signs: the wheel angle is above 0 exactly when the expected steer is.
        EXPECT_EQ(angle > 0.0f, c.expected > 0.0f) << c.what;
    }
}

TEST_F(CarScene, ThePowerAndTopSpeedFactorsGovernTheDrive) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    vehicle.record.engine.top_speed = 60.0f;
    start_play();
    play(30);
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    // The first factor scales the engine's power, the second the top speed; empty lists leave the
    // wheels as they are.
    vehicle.set_modifiers(VehicleModifiers{0.0f, 1.0f, {}, {}});
    play(60 * 2);
    EXPECT_LT(std::abs(vehicle.status().speed), 1.0f) << "no power, no drive";
    // Half of the 60 km/h set above, so the car levels off near 30.
    vehicle.set_modifiers(VehicleModifiers{1.0f, 0.5f, {}, {}});
    play(60 * 6);
    EXPECT_NEAR(vehicle.status().speed, 30.0f, 3.0f) << "held at half its top speed";
    // Default modifiers lift the limits again, and the car climbs toward its full 60.
    vehicle.set_modifiers(VehicleModifiers{});
    play(60 * 6);
    EXPECT_GT(vehicle.status().speed, 50.0f);
}

TEST_F(CarScene, AVehicleThatStopsDrivingItsCameraLeavesItToTheNext) {
    VehicleSeat seat;
    // Any node under the car can be a seat; the steering wheel is there already.
    seat.node_name = "Steering Wheel";  // a seat hidden in the cockpit view
    seat.hide_in_cockpit = true;
    vehicle.record.seats.push_back(seat);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    const NodeItem hidden = node::find_node_by_name(scene.nodes, "Steering Wheel");
    start_play();
    // The cockpit view is what hides the seat, so the mode is set and played before the hiding can
    // be undone.
    vehicle.set_camera_mode(VehicleCameraMode::Cockpit);
    play(2);
    ASSERT_FALSE(hidden.read()->settings.visible);
    // Giving up the camera also has to show the hidden seat again, since no later frame of this
    // vehicle would do it.
    vehicle.stop_driving_camera();
    EXPECT_FALSE(vehicle.record.camera.enabled);
    EXPECT_TRUE(hidden.read()->settings.visible);
    // Taken after the camera was given up, then compared after a second of driving: any write by
    // the vehicle would move it.
    const glm::vec3 eye = scene.cameras[0].data.eye_pos;
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(60);
    EXPECT_EQ(scene.cameras[0].data.eye_pos, eye) << "the camera stays where it was";
    EXPECT_TRUE(hidden.read()->settings.visible);

    // Binding the camera anew turns it on again, and the next chase frames move the eye.
    ASSERT_TRUE(vehicle.setup_node(scene, "main").ok());
    vehicle.set_camera_mode(VehicleCameraMode::Chase);
    play(2);
    EXPECT_NE(scene.cameras[0].data.eye_pos, eye);
}

TEST_F(CarScene, AHandbrakeTurnLaysTyreMarksAndSqueals) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    // The squeal level is read from the sound state below, so the sound is switched on for the
    // run.
    vehicle.record.sound.enabled = true;
    start_play();
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    // Three seconds of full throttle straight ahead; even the hard start must not leave a mark.
    play(60 * 3);
    EXPECT_EQ(vehicle.tire_marks().used(), 0u) << "gripping tyres lay nothing";
    // Off the throttle, full left with the handbrake pulled: the rear tyres lose their hold and
    // slide.
    vehicle.set_drive_input(VehicleDriveInput{0.0f, 0.0f, 1.0f, true, false});
    play(60);
    EXPECT_GT(vehicle.tire_marks().used(), 0u);
    ASSERT_TRUE(vehicle.sound_state().has_value());
    EXPECT_GT(vehicle.sound_state()->squeal_level, 0.1f);
    // The marks live in a node of their own, which has to be in the scene to be drawn.
    const std::uint32_t marks_id = vehicle.tire_marks().node().read()->id;
    EXPECT_TRUE(scene.find_node_by_id(marks_id));
}

TEST_F(CarScene, PlacementStopsTheBodyAndABrokenSettingNeverReachesTheWorld) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    start_play();
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(120);
    ASSERT_TRUE(vehicle.place_at(scene, {10, 0, 10}, {1, 0, 0}));
    const auto body = scene.physics_world->vehicle_body_state(car.read()->id);
    // Exactly zero and read before another frame, so it is the placement and not friction that
    // stopped the car.
    EXPECT_EQ(body->linear_velocity, glm::vec3(0.0f));
    EXPECT_NEAR(glm::distance(body->translation, glm::vec3(10, 0, 10)), 0.0f, 1e-4f);

    // Values a broken file may hold: the vehicle is rebuilt and drives on, finite.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    vehicle.record.wheels[0].radius = 0.0f;
    vehicle.record.chassis.mass = nan;
    vehicle.record.suspension.stiffness = nan;
    vehicle.record.engine.final_drive = nan;
    // Tells the controller that its record was edited by hand; the frames that follow then rebuild
    // the vehicle from the broken values.
    vehicle.mark_settings_changed();
    play(60);
    const glm::vec3 at = world_position(car);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    // The forces are checked as well as the pose, since one NaN handed to the physics would spread
    // through the body.
    for (const WheelInput& command : vehicle.wheel_commands()) {
        EXPECT_TRUE(std::isfinite(command.engine_force) && std::isfinite(command.brake));
    }
}

TEST_F(CarScene, ACarOnItsRoofIsPutBackOnItsWheelsAfterTheDelay) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    vehicle.record.recover.auto_recover = true;
    vehicle.record.recover.delay = 1.0f;
    const std::uint32_t id = car.read()->id;
    start_play();
    // Half a turn about the long axis, 1.5 m up, so the car drops onto its roof.
    scene.physics_world->set_node_body_pose(id, glm::angleAxis(3.1415927f, glm::vec3(0, 0, 1)), {0, 1.5f, 0});
    // Half a second is less than the delay of 1 s, so it must still lie there. The 150 frames
    // after it cover the rest of the delay and the settling.
    play(30);
    EXPECT_LT(glm::mat3(car.read()->world_transform())[1].y, 0.0f) << "on its roof";
    play(90);
    play(60);
    // The y part of the car's up axis: 1 is upright, -1 upside down, and 0.95 allows about 18
    // degrees of tilt.
    EXPECT_GT(glm::mat3(car.read()->world_transform())[1].y, 0.95f);
    EXPECT_NEAR(world_position(car).y, 0.0f, 0.05f) << "back on its wheels";
}

// A motorcycle on two wheels 1.4 m apart, the nose toward -z.
struct BikeScene : CarScene {
    NodeItem bike = Node::create("bike");
    VehicleController& rider = add_controller(scene);

    void SetUp() override {
        CarScene::SetUp();
        bike.write()->add_component(ComponentItem::make_as<Transformation>(
            "Transformation", glm::vec3(10, 0, 0), glm::vec3(0.0f), glm::vec3(1.0f)));
        box_node("body", {0, 0.8f, 0}, {0.3f, 0.6f, 1.6f}, bike);
        box_node("Wheel_Front", {0, 0.33f, -0.7f}, {0.12f, 0.66f, 0.66f}, bike);
        box_node("Wheel_Rear", {0, 0.33f, 0.7f}, {0.12f, 0.66f, 0.66f}, bike);
        scene.add_node(bike);
        rider.record.vehicle_type = VehicleType::Motorcycle;
        // The preset goes by the vehicle type, so the type is set first; for a motorcycle it turns
        // the balance on.
        rider.apply_preset();
        ASSERT_TRUE(rider.record.balance.enabled);
        ASSERT_TRUE(rider.auto_setup(scene, "bike", "").ok());
        ASSERT_EQ(rider.record.wheels.size(), 2u);
    }
    glm::vec3 up() const { return glm::mat3(bike.read()->world_transform())[1]; }
    // Starts play with the bike tipped 5° to its right.
    void tip_and_start() {
        start_play();
        // 5 degrees are 0.0873 rad; the minus sign about +z tips the top toward +x, the right of a
        // nose along -z. The pose is set after the start of play, whose rebuild would otherwise
        // come on top of it.
        scene.physics_world->set_node_body_pose(bike.read()->id, glm::angleAxis(-0.0873f, glm::vec3(0, 0, 1)),
                                                {10, 0.05f, 0});
    }
};

TEST_F(BikeScene, BalanceKeepsATwoWheelerUpAndLeansItIntoTheTurn) {
    tip_and_start();
    play(180);
    // 0.99 is within about 8 degrees of upright after three seconds.
    EXPECT_GT(up().y, 0.99f) << "stood up again";

    // Two seconds straight on first, as the lean into a turn needs speed.
    rider.set_drive_input(VehicleDriveInput{0.6f, 0.0f, 0.0f, false, false});
    play(120);
    rider.set_drive_input(VehicleDriveInput{0.3f, 0.0f, 0.5f, false, false});
    play(40);
    const glm::vec3 nose = glm::mat3(bike.read()->world_transform()) * glm::vec3(0, 0, -1);
    // Up crossed with the nose points left: for a nose along -z it is -x. The lean is then how far
    // the bike's up axis reaches that way.
    const glm::vec3 left = glm::normalize(glm::cross(glm::vec3(0, 1, 0), nose));
    EXPECT_LT(nose.x, -0.1f) << "turned left";
    EXPECT_GT(up().y, 0.5f) << "still on its wheels";
    EXPECT_GT(glm::dot(up(), left), 0.1f) << "leaning into the turn";
}

TEST_F(BikeScene, WithoutBalanceATwoWheelerFallsOver) {
    rider.record.balance.enabled = false;
    tip_and_start();
    play(180);
    // Below 0.8 the bike is more than 37 degrees over, where its 5 degrees at the start would
    // still read 0.996.
    EXPECT_LT(up().y, 0.8f);
}

TEST_F(CarScene, AVehicleWithoutItsCameraOrATrailerNeverMovesTheSceneCamera) {
    // Switched off before the set-up, which then leaves the camera without a controller.
    vehicle.record.camera.enabled = false;
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    EXPECT_EQ(scene.cameras[0].controller, nullptr);
    const glm::vec3 eye = scene.cameras[0].data.eye_pos;
    start_play();
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(60);
    EXPECT_EQ(scene.cameras[0].data.eye_pos, eye);

    vehicle.record.camera.enabled = true;
    // The camera is enabled again here, so the trailer type alone has to keep the vehicle off it.
    vehicle.record.vehicle_type = VehicleType::Trailer;
    play(10);
    EXPECT_EQ(scene.cameras[0].data.eye_pos, eye);
    vehicle.record.vehicle_type = VehicleType::Car;
    // Back as a car it still has to bind the camera, as it had none at the set-up; an empty name
    // is enough for that.
    ASSERT_TRUE(vehicle.setup_node(scene, "").ok());
    play(1);
    EXPECT_NE(scene.cameras[0].data.eye_pos, eye);
}

TEST_F(CarScene, SetUpAndPlacementPutAFreshOrbitCameraBehindTheCar) {
    scene.cameras[0].controller = std::make_unique<FlyController>();
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    Camera& camera = scene.cameras[0];
    TargetRotationController* orbit = orbit_of(camera);
    ASSERT_NE(orbit, nullptr);  // the fly camera was replaced
    EXPECT_EQ(camera.node.resolved(), car);
    // The car's nose is -z: behind it is +z, a yaw of 2π.
    EXPECT_NEAR(std::remainder(orbit->data.alpha, 2.0f * 3.1415927f), 0.0f, 1e-5f);
    // The pitch setting is in degrees and the controller takes radians, hence the factor pi / 180.
    EXPECT_NEAR(orbit->data.beta, vehicle.record.camera.pitch * 0.017453292f, 1e-6f);
    EXPECT_EQ(orbit->data.radius, vehicle.record.camera.distance);
    EXPECT_TRUE(orbit->data.dirty);
    EXPECT_EQ(orbit->follow_smoothing, 0.03f);
    EXPECT_EQ(orbit->follow_smoothing_vertical, 0.08f);
    EXPECT_EQ(orbit->collision_zoom_speed, 0.15f);
    EXPECT_FALSE(orbit->use_bbox_center);
    EXPECT_TRUE(orbit->collision_check);
    EXPECT_EQ(orbit->min_radius, 0.0f);

    // Placed facing +x, the fresh camera sits on the -x side.
    orbit->data.alpha = 1.0f;
    ASSERT_TRUE(vehicle.place_at(scene, {5, 0, 0}, {1, 0, 0}));
    ASSERT_NE(orbit_of(camera), nullptr);
    // Yaw 0 lies on the +z side and a quarter turn on +x, so three quarters, 1.5 pi, is -x.
    EXPECT_NEAR(orbit_of(camera)->data.alpha, 3.1415927f * 1.5f, 1e-5f);

    // Played, the orbit controller poses the camera from the angles the chase camera wrote.
    start_play();
    play(120);
    // Looked up again, as a placement puts a fresh controller on the camera and the pointer from
    // before may be gone.
    orbit = orbit_of(camera);
    ASSERT_NE(orbit, nullptr);
    const glm::vec3 to_eye = camera.data.eye_pos - world_position(car);
    EXPECT_LT(to_eye.x, -1.0f);  // behind the car
    // The view direction runs against the line from the car to the eye, so a dot product of -1
    // means the camera looks at the car.
    EXPECT_NEAR(glm::dot(glm::normalize(camera.data.dir), glm::normalize(to_eye)), -1.0f, 0.05f);
}

TEST_F(CarScene, TheCameraIsBoundOnlyToAResolvedNodeAndTakenOverOnlyFromAnOrbitCamera) {
    // No set-up has run yet, so there is no node for a camera to follow.
    EXPECT_EQ(vehicle.setup_node(scene, "").error().message(), "no vehicle node");
    EXPECT_FALSE(vehicle.take_over_camera(scene));
    vehicle.record.camera.enabled = false;
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    EXPECT_EQ(vehicle.setup_node(scene, "chase").error().message(), "auto setup failed - camera not found");
    ASSERT_TRUE(vehicle.setup_node(scene, "main").ok());
    // Binding by hand switches the camera on, though the record had it off during the set-up.
    EXPECT_TRUE(vehicle.record.camera.enabled);
    Camera& camera = scene.cameras[0];
    ASSERT_NE(orbit_of(camera), nullptr);

    // A fly camera belongs to someone else: the takeover refuses it and leaves it running.
    camera.controller = std::make_unique<FlyController>();
    EXPECT_FALSE(vehicle.take_over_camera(scene));
    EXPECT_NE(dynamic_cast<FlyController*>(camera.controller.get()), nullptr);  // untouched

    camera.controller = std::make_unique<TargetRotationController>();
    const CameraController* theirs = camera.controller.get();
    // A tilted up axis left by the former controller; the takeover has to set it upright again.
    camera.data.up = {1, 0, 0};
    EXPECT_TRUE(vehicle.take_over_camera(scene));
    EXPECT_NE(camera.controller.get(), theirs);
    EXPECT_FALSE(orbit_of(camera)->use_bbox_center);  // the vehicle's own
    EXPECT_EQ(camera.data.up, glm::vec3(0, 1, 0));
}

TEST_F(CarScene, TheCockpitViewKeepsTheOrbitCameraAsideAndReleaseGivesAFreshOneBack) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    Camera& camera = scene.cameras[0];
    start_play();
    // Kept to compare the address later: the same object has to come back, not an equal one.
    const CameraController* chase = camera.controller.get();
    vehicle.set_camera_mode(VehicleCameraMode::Cockpit);
    play(1);
    // The cockpit view poses the camera itself, so no controller may be left on it to move it as
    // well.
    EXPECT_EQ(camera.controller, nullptr);
    vehicle.set_camera_mode(VehicleCameraMode::Chase);
    play(1);
    EXPECT_EQ(camera.controller.get(), chase) << "the very one kept aside";

    // A marker value: if it is gone after the release, the controller has been replaced and not
    // handed back.
    orbit_of(camera)->data.alpha = 1.0f;
    vehicle.release_runtime(&scene);
    ASSERT_NE(orbit_of(camera), nullptr);
    EXPECT_NE(orbit_of(camera)->data.alpha, 1.0f);

    // A trailer only drops what it kept: back in the chase view nothing returns.
    vehicle.set_camera_mode(VehicleCameraMode::Cockpit);
    play(1);
    ASSERT_EQ(camera.controller, nullptr);
    // Changed while the orbit controller is set aside, so the release takes the trailer's way and
    // throws it out.
    vehicle.record.vehicle_type = VehicleType::Trailer;
    vehicle.release_runtime(&scene);
    EXPECT_EQ(camera.controller, nullptr);
    vehicle.record.vehicle_type = VehicleType::Car;
    vehicle.set_camera_mode(VehicleCameraMode::Chase);
    play(1);
    EXPECT_EQ(camera.controller, nullptr);
}

TEST_F(CarScene, DetachTakesTheBodyOutOfTheWorldAndPutsTheWheelsBack) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    const std::uint32_t id = car.read()->id;
    // The handle is kept for the whole test, and the matrix is read before play starts to turn the
    // wheel.
    const ComponentItem wheel = component::find_first<Transformation>(
        node::find_node_by_name(scene.nodes, "Wheel_FL").read()->components);
    const glm::mat4 rest = component::as<Transformation>(*wheel.read())->matrix();
    start_play();
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 1.0f, false, false});
    play(30);
    // Without this the check at the end would also pass for a wheel that had not moved.
    ASSERT_NE(component::as<Transformation>(*wheel.read())->matrix(), rest);
    vehicle.detach(scene);
    EXPECT_FALSE(scene.physics_world->vehicle_body_state(id).has_value());
    const glm::mat4 back = component::as<Transformation>(*wheel.read())->matrix();
    // Compared number by number with a small tolerance, as undoing the turn need not give the same
    // bits.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(back[c][r], rest[c][r], 1e-5f);
        }
    }
}

// The vehicle keeps its nodes from the node scans while it carries them;
// detached, it gives them back and the next scan builds their bodies.
TEST_F(CarScene, DetachGivesTheVehiclesNodesBackToTheNodeScans) {
    testing::physics_node("bumper", testing::box_mesh({0.9f, 0.2f, 0.1f}), testing::static_body(), {0, 0.4f, 2.2f},
                          car);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    // The ray starts 3 m above the bumper and ends at 0.2, short of the ground plane at 0, so the
    // ground cannot be hit. With fixed bodies alone let through, the moving chassis does not count
    // either.
    const RayQuery at_bumper{.origin = {0, 3, 2.2f}, .direction = {0, -1, 0}, .max_distance = 2.8f,
                             .filter = RayFilter::FixedOnly};
    // Runs the node scan once more; it has to pass the bumper over while the vehicle holds it.
    scene.readd_physics_nodes();
    EXPECT_FALSE(scene.physics_world->cast_ray(at_bumper)) << "carried by the chassis, no body of its own";
    vehicle.detach(scene);
    scene.readd_physics_nodes();
    EXPECT_TRUE(scene.physics_world->cast_ray(at_bumper)) << "given back";
}

// The chase camera picks from its first frame: entering play reads the pick
// index (and builds the meshes' ray trees) then, not in that frame; a car
// without its camera leaves the index alone.
TEST_F(CarScene, EnteringPlayWithTheChaseCameraPreparesThePicks) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    // Off for the first start of play, which must read nothing; the second start differs in this
    // flag alone.
    vehicle.record.camera.enabled = false;
    vehicle.run_mode_changed(scene, 1, 3);
    EXPECT_EQ(scene.pick_index.subtrees_read(), 0u);
    vehicle.run_mode_changed(scene, 3, 1);
    vehicle.record.camera.enabled = true;
    vehicle.run_mode_changed(scene, 1, 3);
    EXPECT_GT(scene.pick_index.subtrees_read(), 0u);
}

// A steered, rolling front wheel turns about its own centre: the centre only
// rides up and down on its spring, the turn is rigid, and its axle stays
// level (steered about the car's up, spun about the steered axle).
TEST_F(CarScene, AFrontWheelSteersAndSpinsAboutItsOwnCentre) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    ComponentItem wheel = component::find_first<Transformation>(
        node::find_node_by_name(scene.nodes, "Wheel_FL").read()->components);
    const glm::mat4 rest = component::as<Transformation>(*wheel.read())->matrix();
    start_play();
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 1.0f, false, false});
    play(40);
    const glm::mat4 posed = component::as<Transformation>(*wheel.read())->matrix();
    // Taking the rest pose out leaves the motion alone, in the car's axes: where a point of the
    // resting wheel has gone.
    const glm::mat4 turn = posed * glm::inverse(rest);
    const glm::vec3 centre(-0.8f, 0.35f, -1.4f);  // the wheel box's centre, in the car
    const glm::vec3 moved(turn * glm::vec4(centre, 1.0f));
    // Just x and z are held. The height is left out, since the spring moves it.
    EXPECT_NEAR(moved.x, centre.x, 1e-4f);
    EXPECT_NEAR(moved.z, centre.z, 1e-4f);
    const glm::mat3 rotation(turn);
    // A determinant of 1 together with three columns of length 1 means the axes are still at right
    // angles: no stretch, shear or mirroring.
    EXPECT_NEAR(glm::determinant(rotation), 1.0f, 1e-4f);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(glm::length(rotation[c]), 1.0f, 1e-4f);
    const glm::vec3 axle = rotation * glm::vec3(1, 0, 0);
    EXPECT_NEAR(axle.y, 0.0f, 1e-4f) << "the axle stays level";
    // The axle starts along x, so any z part comes from the steering; 0.05 is about 3 degrees.
    EXPECT_GT(std::abs(axle.z), 0.05f) << "steered";
    // Spinning tips the wheel's own up axis forward or back, which steering alone would not do.
    EXPECT_GT(std::abs((rotation * glm::vec3(0, 1, 0)).z), 0.05f) << "rolled";
}

TEST_F(CarScene, TheCameraFollowsAndLeavingPlayPutsTheWheelsBack) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    ComponentItem wheel = component::find_first<Transformation>(
        node::find_node_by_name(scene.nodes, "Wheel_FL").read()->components);
    const glm::mat4 rest = component::as<Transformation>(*wheel.read())->matrix();
    vehicle.run_mode_changed(scene, 1, 3);
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 1.0f, false, false});
    float z = 0.0f;
    // The car is moved by hand, 0.2 m a frame or 12 m/s, ending at z = -3.8. The physics does not
    // step here, so the wheels are posed from what the controller sees.
    for (int i = 0; i < 20; ++i) {
        frame_at({0, 0, z});
        z -= 0.2f;
    }
    EXPECT_NE(component::as<Transformation>(*wheel.read())->matrix(), rest);  // spun and steered
    // Behind the car, which drives toward -z: the orbit camera's +z side.
    ASSERT_NE(orbit_of(scene.cameras[0]), nullptr);
    EXPECT_NEAR(std::remainder(orbit_of(scene.cameras[0])->data.alpha, 2.0f * 3.1415927f), 0.0f, 0.1f);
    // Back from play, the wheel poses and the gear box have to be as before the start.
    vehicle.run_mode_changed(scene, 3, 1);
    const glm::mat4 back = component::as<Transformation>(*wheel.read())->matrix();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(back[c][r], rest[c][r], 1e-5f);
        }
    }
    EXPECT_EQ(vehicle.engine_state().gear, 1);
}

TEST_F(CarScene, ATrailerIsFoundByNameAtPlayStartAndNeverTheVehicleItself) {
    NodeItem trailer = Node::create("trailer");
    trailer.write()->add_component(ComponentItem::make_as<Transformation>(
        "Transformation", glm::vec3(0, 0, 4), glm::vec3(0.0f), glm::vec3(1.0f)));
    box_node("drawbar", {0, 0.5f, -2.0f}, {0.1f, 0.1f, 1.0f}, trailer);
    scene.add_node(trailer);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    // The name of the car itself: a vehicle hitched to its own body must give no request.
    vehicle.record.hitch.trailer_name = "car";
    vehicle.run_mode_changed(scene, 1, 3);
    frame_at({0, 0, 0});
    EXPECT_FALSE(vehicle.hitch_request().has_value());

    // Drops what the first search left, so the next start of play looks the new name up.
    vehicle.record.trailer = {};
    vehicle.record.hitch.trailer_name = "trailer";
    vehicle.record.hitch.break_force = 3.0f;
    vehicle.run_mode_changed(scene, 1, 3);
    frame_at({0, 0, 0});
    ASSERT_TRUE(vehicle.hitch_request().has_value());
    // The break force of 3 comes out as 3000, a factor of 1000 between the setting and the
    // request.
    EXPECT_FLOAT_EQ(vehicle.hitch_request()->break_load, 3000.0f);
    // The drawbar's tip, 1.5 m behind the car's origin (the car faces -z).
    EXPECT_NEAR(vehicle.record.hitch.point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(vehicle.record.hitch.point.y, 0.5f, 0.06f);
}

// A four-wheeled trailer 5.5 m behind the car, its drawbar reaching forward.
struct TrainScene : CarScene {
    // Its drawbar is centred 1.75 m ahead of its origin and 1 m long, so the tip lies at 5.5 -
    // 1.75 - 0.5 = 3.25 behind the car's origin.
    NodeItem trailer = four_wheeler("trailer", {0, 0, 5.5f}, {1.6f, 0.8f, 2.5f});
    VehicleController& towed = add_controller(scene);

    void SetUp() override {
        CarScene::SetUp();
        box_node("drawbar", {0, 0.6f, -1.75f}, {0.1f, 0.1f, 1.0f}, trailer);
        scene.add_node(trailer);
        // The type comes before the preset, which goes by it; both come before the set-up, which
        // plans the body from the record.
        towed.record.vehicle_type = VehicleType::Trailer;
        towed.apply_preset();
        ASSERT_TRUE(towed.auto_setup(scene, "trailer", "").ok());
        ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
        vehicle.record.hitch.trailer_name = "trailer";
    }
    // A coupling is looked up by the trailer's node, not by the car's.
    std::optional<CouplingStatus> coupling() const {
        return scene.physics_world->coupling(trailer.read()->id);
    }
};

TEST_F(TrainScene, TheHitchHoldsTheTrailerAndTearsOffPastItsLimit) {
    vehicle.record.hitch.break_force = 0.0f;  // never
    start_play();
    vehicle.set_drive_input(VehicleDriveInput{0.7f, 0.0f, 0.0f, false, false});
    play(60 * 4);
    ASSERT_TRUE(coupling().has_value());
    EXPECT_EQ(coupling()->state, CouplingState::Coupled);
    EXPECT_EQ(coupling()->vehicle_id, car.read()->id);
    // Both run toward -z, so the distance is the trailer's z less the car's; it started at 5.5.
    const float gap = world_position(trailer).z - world_position(car).z;
    EXPECT_LT(world_position(trailer).z, -5.0f) << "pulled along";
    EXPECT_NEAR(gap, 5.5f, 0.3f) << "held at the hitch";
    EXPECT_NEAR(vehicle.record.hitch.point.z, 3.25f, 0.05f) << "the drawbar's tip";

    // Braking passes the brake down to the trailer.
    vehicle.set_drive_input(VehicleDriveInput{0.0f, 1.0f, 0.0f, false, false});
    // Two frames are enough for the pedal to reach the trailer, long before the train has slowed.
    play(2);
    EXPECT_GT(coupling()->brake, 0.9f);

    // A weak hitch requested at the next start of play tears under the pull;
    // the torn-off trailer brakes fully and is left behind.
    vehicle.record.hitch.break_force = 0.3f;
    // The hitch is requested when play starts, so the new limit takes a second start. At 0.3 it is
    // 300, far below what the full throttle pulls with.
    vehicle.run_mode_changed(scene, 1, 3);
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(60 * 2);
    ASSERT_TRUE(coupling().has_value());
    EXPECT_EQ(coupling()->state, CouplingState::Broken);
    // The brake force is shared by four wheels, so a quarter of it on one wheel is a full brake.
    EXPECT_GE(towed.wheel_commands()[0].brake, towed.record.brakes.brake_force / 4.0f);
    play(60 * 2);
    // Four seconds after the new start the gap has nearly doubled, where a holding hitch would
    // keep it at 5.5.
    EXPECT_GT(world_position(trailer).z - world_position(car).z, 10.0f);
}

TEST_F(CarScene, AlongAWallTheBodyScrapesAndWallSlideKeepsItLevelAndParallel) {
    // A wall on the car's left (-x), along its run.
    scene.add_node(testing::physics_node("wall", testing::box_mesh({0.2f, 1.0f, 50.0f}),
                                         testing::static_body(ColliderShape::Box), {-1.3f, 1.0f, -40.0f}));
    console_log::set_console_enabled(false);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    const auto log = console_log::snapshot();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const LogRecord& record) {
        return record.message == "vehicle controller: built 1 scene colliders";
    })) << "the set-up has the wall built, and none of the car's own nodes";
    // Starts watching here, so the line from the first set-up is not found again.
    const testing_support::LogWatch rebuild_log;
    vehicle.rebuild_vehicle(scene);
    const auto again = rebuild_log.since();
    EXPECT_TRUE(std::any_of(again.begin(), again.end(), [](const LogRecord& record) {
        return record.message == "vehicle controller: built 0 scene colliders";
    })) << "a set-up counts what it built, not what the world holds";
    // Set after the build and before play; it governs how contacts are answered, as tested for
    // body_contacts.
    vehicle.record.chassis.wall_slide = 1.0f;
    start_play();
    play(30);
    EXPECT_LT(vehicle.sound_state()->scrape_level, 0.01f) << "standing clear of the wall";

    // Driving on, steered hard into the wall (without wall slide it bounces
    // off, rolls and points into the wall).
    const std::uint32_t id = car.read()->id;
    // 12 m/s along the wall and 2 m/s toward it, so the side meets the wall within the run.
    scene.physics_world->set_node_velocities(id, {-2.0f, 0.0f, -12.0f}, glm::vec3(0.0f));
    vehicle.set_drive_input(VehicleDriveInput{0.5f, 0.0f, 1.0f, false, false});
    float loudest = 0.0f;
    float lowest_up = 1.0f;
    // The extremes over 1.5 s are kept, as a short roll or a short scrape could be over by the
    // last frame.
    for (int i = 0; i < 90; ++i) {
        play(1);
        loudest = std::max(loudest, vehicle.sound_state()->scrape_level);
        lowest_up = std::min(lowest_up, (glm::mat3(car.read()->world_transform()) * glm::vec3(0, 1, 0)).y);
    }
    EXPECT_GT(loudest, 0.2f) << "the body slid along the wall";
    // 0.998 is a tilt of less than 4 degrees at the worst frame.
    EXPECT_GT(lowest_up, 0.998f) << "no roll or pitch while it touches";
    const glm::vec3 nose = glm::mat3(car.read()->world_transform()) * glm::vec3(0, 0, -1);
    EXPECT_LT(std::abs(nose.x), 0.05f) << "its heading turned along the wall, though steered into it";
    EXPECT_GT(world_position(car).x, -1.2f) << "never through it";
    EXPECT_LT(world_position(car).z, -10.5f) << "and on along it without bouncing off";
}

// A one-axle trailer rests part of its weight on the car's hitch.
struct CaravanScene : CarScene {
    NodeItem caravan = Node::create("caravan");
    VehicleController& towed = add_controller(scene);

    void SetUp() override {
        CarScene::SetUp();
        caravan.write()->add_component(
            ComponentItem::make_as<Transformation>("Transformation", glm::vec3(0, 0, 5.5f), glm::vec3(0.0f), glm::vec3(1.0f)));
        box_node("body", {0, 0.9f, 0}, {1.6f, 0.8f, 2.5f}, caravan);
        box_node("drawbar", {0, 0.6f, -1.75f}, {0.1f, 0.1f, 1.0f}, caravan);
        box_node("Wheel_RL", {-0.8f, 0.35f, 0.6f}, {0.25f, 0.7f, 0.7f}, caravan);
        box_node("Wheel_RR", {0.8f, 0.35f, 0.6f}, {0.25f, 0.7f, 0.7f}, caravan);
        scene.add_node(caravan);
        towed.record.vehicle_type = VehicleType::Trailer;
        towed.apply_preset();
        towed.record.forward_axis = VehicleForward::WorldNegZ;  // one axle tells no direction
        ASSERT_TRUE(towed.auto_setup(scene, "caravan", "").ok());
        ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
        vehicle.record.hitch.trailer_name = "caravan";
        vehicle.record.hitch.break_force = 0.0f;
    }
};

TEST_F(CaravanScene, TheHitchLoadStiffensTheCarsSpringsAndEasesTheTrailers) {
    start_play();
    // Three seconds at rest let the springs and the hitch settle, so the load is steady when it is
    // read.
    play(60 * 3);
    const auto coupling = scene.physics_world->coupling(caravan.read()->id);
    ASSERT_TRUE(coupling.has_value());
    ASSERT_EQ(coupling->state, CouplingState::Coupled);
    const float load = scene.physics_world->hitch_load(caravan.read()->id, 0);
    ASSERT_GT(load, 100.0f);
    const float car_weight = *scene.physics_world->weight_of_node(car.read()->id);
    const float caravan_weight = *scene.physics_world->weight_of_node(caravan.read()->id);
    ASSERT_FALSE(vehicle.wheel_commands().empty());
    ASSERT_FALSE(towed.wheel_commands().empty());
    // The car carries its own weight and the load: with 12000 N and a load of 600 N the scale
    // would be 1.05. The stiffer springs keep it at its height.
    EXPECT_NEAR(vehicle.wheel_commands()[0].load_scale, (car_weight + load) / car_weight, 1e-3f);
    // The caravan's wheels are freed of the same load: 6000 N less 600 N would give 0.9.
    EXPECT_NEAR(towed.wheel_commands()[0].load_scale, (caravan_weight - load) / caravan_weight, 1e-3f);
    EXPECT_NEAR(world_position(car).y, 0.0f, 0.01f) << "the car stands at its modelled height under the load";
}

TEST_F(CarScene, ALoadedSetUpVehicleResolvesItsSoundsAndBuildsItsPhysicsVehicleAtOnce) {
    ComponentItem squeal = ComponentItem::make_as<Sound>("squeal");
    car.write()->add_component(squeal);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    const std::uint32_t id = car.read()->id;
    // Takes the first controller's body out of the world, so one found later has been built by the
    // loaded controller.
    vehicle.detach(scene);
    ASSERT_FALSE(scene.physics_world->vehicle_body_state(id));

    // As a scene file holds it: the set-up's settings, the node by name, the sound by uuid.
    VehicleController loaded;
    loaded.record = vehicle.record;
    // The node reference is emptied, which leaves the name in the record as the way to find the
    // car.
    loaded.record.node = RefOrValue<NodeItem>::none();
    loaded.record.sound.squeal = RefOrValue<ComponentItem>::id(squeal.read()->base().uuid);
    const std::vector<NodeItem> nodes = Scene::collect_nodes_recursive(scene.nodes);
    ControllerAttachContext context{scene, nodes};
    // Attaching has to do it all at once: find the node and the sound and build the body, with no
    // frame played.
    loaded.attach(context);
    EXPECT_TRUE(loaded.record.node.resolved().same(car));
    EXPECT_EQ(loaded.record.sound.squeal.resolved(), squeal);
    EXPECT_TRUE(scene.physics_world->vehicle_body_state(id));
    ASSERT_TRUE(loaded.body_plan().has_value());
    EXPECT_EQ(loaded.body_plan()->wheels.size(), 4u);

    // Never set up: nothing is built.
    loaded.detach(scene);
    VehicleController unmeasured;
    // A name and nothing measured: the node is found, but without a set-up there is no plan to
    // build from.
    unmeasured.record.node_name = "car";
    unmeasured.attach(context);
    EXPECT_TRUE(unmeasured.record.node.resolved().same(car));
    EXPECT_FALSE(scene.physics_world->vehicle_body_state(id));
}

TEST_F(CarScene, RemovingTheVehicleNodeLeavesAControllerThatDoesNothing) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    // Told to the controller directly, so it has to let go of the node while its record still
    // holds the settings.
    vehicle.node_removed(car);
    EXPECT_FALSE(vehicle.record.node.resolved());
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    // Both halves of a frame run with full throttle asked for; without a node they must pass
    // through and leave no wheel commands.
    frame_at({0, 0, -1});
    EXPECT_TRUE(vehicle.wheel_commands().empty());
}

}  // namespace
}  // namespace tavik
