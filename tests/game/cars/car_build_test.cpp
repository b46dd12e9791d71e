// The car build over synthetic converted cars on a real scene and the real
// vehicle set-up: top speed, drive layouts, mass, gravity, centre of mass,
// inertia, unusable scales, cars without a model, sounds and wheel pins.

#include "cars/car_build.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "game/cars/car_fixture.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::cars {
namespace {

using testing::CarTree;
using testing::car_tree;
using testing::CarOnScene;
using testing::put_extra;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Joins the scene fixture to the test class, so a TEST_F body uses tree, scene, controller and
// build() as its own members. The table tests are plain TESTs that make a CarOnScene inside the
// loop, because properties and drive flags written for one case would otherwise still be on the
// car for the next.
struct CarBuild : ::testing::Test, CarOnScene {};

// With a topspeed of 40 the bound is 400: a top end of 3000 passes and is used as it stands, while
// 300 falls below it and 3800 comes out instead. Without a topspeed there is no bound, so 300
// stays 300. A topspeed alone gives no result, and neither does a top end that is zero, negative
// or text.
TEST(CarTopSpeed, TopEndWinsUnlessBelowTenTimesTopSpeed) {
    struct Case {
        // An empty optional leaves the property off the model altogether, which is a different
        // case from a stored zero.
        std::optional<double> topspeed;
        // Held as an ExtraValue so that the table can store a double, a 64-bit integer or a string
        // under the same key. The integer 3000 has to count like the double.
        std::optional<tavik::ExtraValue> topend;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {40.0, 3000.0, 3000.0f},
        {40.0, 300.0, 3800.0f},
        {40.0, std::int64_t{3000}, 3000.0f},
        {std::nullopt, 300.0, 300.0f},
        {40.0, std::nullopt, std::nullopt},
        {40.0, 0.0, std::nullopt},
        {40.0, -5.0, std::nullopt},
        {40.0, std::string("3000"), std::nullopt},  // a text is no number
    };
    for (const Case& c : cases) {
        tavik::NodeItem model = tavik::Node::create("model");
        if (c.topspeed) put_extra(model, "dravon_topspeed", *c.topspeed);
        if (c.topend) put_extra(model, "dravon_topend", *c.topend);
        EXPECT_EQ(top_speed(model), c.expected);
    }
}

// The motor has one gear of ratio 1, so the final drive is the whole reduction between wheel and
// engine. It has to turn the wheel speed at top speed into 10000 rpm, with peak torque at half of
// that.
TEST_F(CarBuild, TheEngineReachesTopSpeedAtTenThousandRpm) {
    testing::set_drive(tree, false, true);
    put_extra(tree.model, "dravon_topspeed", 40.0);
    put_extra(tree.model, "dravon_topend", 3000.0);
    const auto& record = build();
    EXPECT_EQ(record.engine.engine_type, tavik::EngineType::Electric);
    EXPECT_NEAR(record.engine.top_speed, 108.0f, 1e-3f);  // 3000 × 0.01 m/s
    // Speed over wheel radius is 30 / 0.3 = 100 rad/s, or about 955 rpm, so the final drive must
    // come out near 10.47. A change to the fixture's wheel radius has to be repeated here.
    const float wheel_rpm = 30.0f / 0.3f * 60.0f / 6.28319f;
    EXPECT_NEAR(wheel_rpm * record.engine.final_drive, 10000.0f, 0.5f);
    EXPECT_NEAR(record.engine.peak_torque_rpm, 5000.0f, 0.5f);
    EXPECT_EQ(record.engine.gear_ratios, std::vector<float>{1.0f});
}

// Wheels 0 and 1 are the front pair, 2 and 3 the rear. The layout follows from which pairs are
// powered, and the handbrake goes to a wheel unless it is both driven and steering.
TEST(CarBuildDrive, TheDrivenAndSteeringWheelsChooseTheLayout) {
    struct Case {
        bool front_powered, rear_powered;
        tavik::VehicleDrive expected;
    };
    for (const Case c : {Case{true, true, tavik::VehicleDrive::All}, Case{true, false, tavik::VehicleDrive::Front},
                         Case{false, true, tavik::VehicleDrive::Rear}}) {
        CarOnScene fixture;
        testing::set_drive(fixture.tree, c.front_powered, c.rear_powered);
        const auto& record = fixture.build();
        EXPECT_EQ(record.drive, c.expected);
        ASSERT_EQ(record.wheels.size(), 4u);
        // The car's steering range is half a radian, and the record holds it in degrees: about
        // 28.65.
        EXPECT_NEAR(record.steering.max_angle, 57.29578f * 0.5f, 1e-4f);
        EXPECT_FLOAT_EQ(record.wheels[0].steer, -1.0f);
        EXPECT_EQ(record.wheels[2].steer, 0.0f);
        EXPECT_EQ(record.wheels[2].driven, c.rear_powered);
        EXPECT_EQ(record.wheels[0].handbrake, !c.front_powered);  // a driven, steering wheel is no handbrake wheel
        // Being driven does not cost a wheel its handbrake as long as it does not steer: in the
        // first and third case this rear wheel is powered and still has it.
        EXPECT_TRUE(record.wheels[2].handbrake);
    }
}

TEST_F(CarBuild, WheelsTakeTheirLegacyPlaceAndSizeAndNoTurnableWheelKeepsTheSteeringRange) {
    // Taken from the plain record instead of written as a number, so the test still holds when the
    // preset's angle is changed.
    const float preset_angle = plain_record().steering.max_angle;
    // The last argument makes the front wheels unable to turn. With no steering wheel there is no
    // angle to take from the car, so the preset's must survive.
    testing::set_drive(tree, false, true, false);
    put_extra(tree.wheels[1], "dravon_skidwidth", 20.0);
    const auto& record = build();
    EXPECT_EQ(record.steering.max_angle, preset_angle);
    ASSERT_EQ(record.wheels.size(), 4u);
    for (const auto& wheel : record.wheels) {
        EXPECT_EQ(wheel.steer, 0.0f);
        // The driven rear wheels are included, since no wheel of this car steers.
        EXPECT_TRUE(wheel.handbrake);
    }
    // Only wheel 1 was given a skid width, and 20 × 0.01 makes 0.2 m.
    EXPECT_NEAR(record.wheels[1].width, 0.2f, 1e-6f);
    EXPECT_NEAR(record.wheels[0].radius, 0.3f, 1e-6f);
    EXPECT_NEAR(record.wheels[0].center.x, -0.8f, 1e-5f);
    EXPECT_NEAR(record.wheels[0].center.y, 0.3f, 1e-5f);
    EXPECT_NEAR(record.wheels[0].center.z, -1.3f, 1e-5f);
    EXPECT_NEAR(record.suspension.ray_headroom, 0.3f, 1e-6f);
}

TEST(CarBuildMass, ANonPositiveTotalMassLeavesMassBrakesAndTorqueAlone) {
    const tavik::VehicleControllerRecord plain = CarOnScene::plain_record();
    // Zero and a negative total stand for the two ways a mass can be unusable. Scaling by either
    // would give a car without mass or with brakes and torque of the wrong sign.
    for (const double total : {0.0, -40.0}) {
        CarOnScene fixture;
        put_extra(fixture.tree.model, dravon_extras::total_mass, total);
        const auto& record = fixture.build();
        // Compared exactly, since the value has to be left untouched and not merely multiplied by
        // something close to one.
        EXPECT_EQ(record.chassis.mass, plain.chassis.mass);
        EXPECT_EQ(record.brakes.brake_force, plain.brakes.brake_force);
        EXPECT_EQ(record.engine.max_torque, plain.engine.max_torque);
    }
    CarOnScene fixture;
    put_extra(fixture.tree.model, dravon_extras::total_mass, std::int64_t{150});
    const auto& record = fixture.build();
    // A total mass of 150 becomes 1500 kg in the record. Resistance and torque grow by the same
    // ratio as the mass, so the car slows and speeds up as the plain one does.
    const float ratio = 1500.0f / plain.chassis.mass;
    EXPECT_EQ(record.chassis.mass, 1500.0f);
    EXPECT_NEAR(record.brakes.rolling_resistance, plain.brakes.rolling_resistance * ratio, 1e-2f);
    EXPECT_NEAR(record.engine.max_torque, plain.engine.max_torque * ratio, 1e-2f);
}

TEST(CarBuildGravity, GravityScalesSpringsAndBrakesAndNoGravityScalesNothing) {
    const tavik::VehicleControllerRecord plain = CarOnScene::plain_record();
    struct Case {
        glm::vec3 gravity;
        float factor;
    };
    // 19.62 is twice 9.81 and gives factor 2. A pull of 0.005 counts as none and gives factor 1.
    // Used as a ratio it would be about 0.0005 and leave the car with hardly any springs or
    // brakes.
    for (const Case c : {Case{{0, 0, 0}, 1.0f}, Case{{0, -0.005f, 0}, 1.0f}, Case{{0, -19.62f, 0}, 2.0f}}) {
        CarOnScene fixture;
        fixture.set_gravity(c.gravity);
        const auto& record = fixture.build();
        EXPECT_NEAR(record.suspension.stiffness, plain.suspension.stiffness * c.factor, 1e-3f);
        // Damping goes with the square root because critical damping is proportional to the root
        // of the stiffness. Twice the stiffness needs about 1.414 times the damping to keep the
        // same damping ratio.
        EXPECT_NEAR(record.suspension.compression, plain.suspension.compression * std::sqrt(c.factor), 1e-4f);
        EXPECT_NEAR(record.brakes.brake_force, plain.brakes.brake_force * c.factor, 1e-1f);
    }
}

TEST(CarBuildCentreOfMass, AHighCentreIsLoweredExactlyToTheLimitAndALowOneStays) {
    // limit = 0.3 × wheel radius 0.3 + mean wheel height 0.3 = 0.39 m
    struct Case {
        double legacy_y;
        float expected_y;
    };
    // The legacy height has its sign turned and is scaled by 0.01. So -100 would be 1.0 m and is
    // cut to 0.39, while -20 is 0.2 m, under the limit, and stays.
    for (const Case c : {Case{-100.0, 0.39f}, Case{-20.0, 0.2f}}) {
        CarOnScene fixture;
        put_extra(fixture.tree.model, "dravon_com_x", 10.0);
        put_extra(fixture.tree.model, "dravon_com_y", c.legacy_y);
        put_extra(fixture.tree.model, "dravon_com_z", 0.0);
        // With dravon_com_z at 0 the expected z comes from the body centre alone: -50 at scale
        // 0.01 turns up as +0.5.
        put_extra(fixture.tree.model, "dravon_body_center_z", -50.0);
        const auto& record = fixture.build();
        EXPECT_FALSE(record.chassis.center_of_mass_auto);
        EXPECT_NEAR(record.chassis.center_of_mass.x, 0.1f, 1e-6f);
        EXPECT_NEAR(record.chassis.center_of_mass.y, c.expected_y, 1e-6f);
        EXPECT_NEAR(record.chassis.center_of_mass.z, 0.5f, 1e-6f);
    }
}

TEST(CarBuildInertia, UsableEntriesSetTheInertiaAndBrokenOnesKeepTheBodysOwn) {
    struct Case {
        float entry4;
        bool usable;
    };
    // Zero is accepted and gives an inertia of 0 about y. A negative, NaN or infinite entry makes
    // the whole set unusable, so the good entries 0 and 8 are dropped with it.
    for (const Case c : {Case{300.0f, true}, Case{0.0f, true}, Case{-1.0f, false}, Case{nan, false}, Case{inf, false}}) {
        CarOnScene fixture;
        put_extra(fixture.tree.model, dravon_extras::total_mass, 150.0);
        put_extra(fixture.tree.model, "dravon_body_mass", 2.0);
        put_extra(fixture.tree.model, "dravon_body_inertia_0", 200.0);
        put_extra(fixture.tree.model, "dravon_body_inertia_4", static_cast<double>(c.entry4));
        put_extra(fixture.tree.model, "dravon_body_inertia_8", std::int64_t{100});
        // Set up before the build, so that the lines logged by the build are the ones counted.
        const tavik::testing_support::LogWatch watch;
        const auto& record = fixture.build();
        EXPECT_EQ(record.chassis.inertia_auto, !c.usable) << c.entry4;
        EXPECT_EQ(testing::lines_with(watch, "is not usable - the body's own is kept"), c.usable ? 0u : 1u);
        if (c.usable) {
            // entries × scale² × mass / body mass
            EXPECT_NEAR(record.chassis.inertia.x, 15.0f, 1e-4f);
            // The common factor is 0.0001 × 1500 / 2 = 0.075: 200 gives 15 about x, 300 gives 22.5
            // about y and 100 gives 7.5 about z. The 1500 is the total mass of 150 after its own
            // conversion.
            EXPECT_NEAR(record.chassis.inertia.y, c.entry4 * 7.5e-2f, 1e-4f);
            EXPECT_NEAR(record.chassis.inertia.z, 7.5f, 1e-4f);
        }
    }
}

TEST(CarBuildScale, AnUnusableScaleTakesTheDefaultWithOneWarning) {
    // NaN needs its own case because comparisons with it are false, so a test for "zero or less"
    // alone would let it through.
    for (const double scale : {0.0, -0.02, static_cast<double>(nan), static_cast<double>(inf)}) {
        CarOnScene fixture;
        testing::set_drive(fixture.tree, false, true);
        put_extra(fixture.tree.model, dravon_extras::scale, scale);
        put_extra(fixture.tree.model, "dravon_topspeed", 40.0);
        put_extra(fixture.tree.model, "dravon_topend", 3000.0);
        const tavik::testing_support::LogWatch watch;
        const auto& record = fixture.build();
        EXPECT_EQ(testing::lines_with(watch, "0.01 is taken"), 1u) << scale;
        EXPECT_NEAR(record.wheels[0].radius, 0.3f, 1e-6f);
        EXPECT_TRUE(std::isfinite(record.engine.final_drive));
        // The same 108 as in the engine test, which shows that the default scale reached the speed
        // as well as the wheel radius above.
        EXPECT_NEAR(record.engine.top_speed, 108.0f, 1e-3f);
        EXPECT_GT(record.camera.distance, 0.0f);
    }
}

TEST_F(CarBuild, TheChaseCameraStandsBehindAndAboveByTheCarsLength) {
    const auto& record = build();
    // The box is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_TRUE(controller.status().chassis_box.has_value());
    const glm::vec3 size = controller.status().chassis_box->max - controller.status().chassis_box->min;
    // Offsets grow with half the car's length, and a half length under 1 m counts as 1. At a half
    // length of 2 m g is 0.02, which puts the camera about 9.37 m away and 1.2 m up.
    const float g = 0.01f * std::max(0.5f * size.z, 1.0f);
    EXPECT_FALSE(record.camera.distance_auto);
    EXPECT_NEAR(record.camera.distance, std::sqrt(90.0f * 90.0f + 460.0f * 460.0f) * g, 1e-4f);
    EXPECT_NEAR(record.camera.height, 60.0f * g, 1e-5f);
    // This is the angle of the same two offsets, atan(90 / 460), in degrees. It does not depend on
    // the car's length.
    EXPECT_NEAR(record.camera.pitch, 11.07f, 0.01f);
    EXPECT_EQ(record.chassis.friction, 0.3f);
    EXPECT_TRUE(record.chassis.center_hits);
}

TEST_F(CarBuild, TheCarKeepsItsTurnAndIsMeasuredUnrotated) {
    testing::place(tree.car, {5.0f, 0.0f, 2.0f}, {0.0f, 1.2f, 0.0f});
    const glm::mat4 before = tree.car.read()->world_transform();
    const auto& record = build();
    // Compared exactly: whatever the build does to measure the car, the placement must come back
    // without rounding.
    EXPECT_EQ(tree.car.read()->world_transform(), before);
    ASSERT_TRUE(record.frame.has_value());
    // Measured in the scene instead, a nose turned by 1.2 rad would give about -0.36 here.
    EXPECT_NEAR(record.frame->forward.z, -1.0f, 1e-4f);  // the nose in the car's own frame
}

TEST_F(CarBuild, AFailedSetUpReturnsItsErrorAndAppliesNothing) {
    put_extra(tree.model, dravon_extras::total_mass, 150.0);
    // The build function is called directly to pass it a wrong name, so the car is put into the
    // scene by hand first.
    scene.add_node(tree.car);
    const auto error = build_vehicle_controller(scene, controller, tree.car, "no such car", "");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("node not found"), std::string::npos);
    // 1500 is what the total mass of 150 would have given. Together with the camera flag below it
    // shows that no car value is written once the set-up has failed.
    EXPECT_NE(controller.record.chassis.mass, 1500.0f);
    EXPECT_TRUE(controller.record.camera.distance_auto);
}

TEST_F(CarBuild, WithoutAModelTheNamedWheelNodesBecomeTheWheels) {
    // A car of plain boxes and four wheel nodes without meshes.
    tree.car = tavik::Node::create("car");
    tree.car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
    tavik::testing_support::box_node("body", {0.0f, 0.7f, 0.0f}, {1.6f, 0.6f, 3.6f}, tree.car);
    const glm::vec3 places[] = {{-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}, {-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}};
    for (int i = 0; i < 4; ++i) {
        // The wheels are found by these names, and their order decides the index in the record:
        // places[3] belongs to wheel_back_right.
        tavik::NodeItem wheel = tavik::Node::create(testing::car_wheel_names[i]);
        wheel.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", places[i], glm::vec3(0.0f), glm::vec3(1.0f)));
        tavik::Node::add_child(tree.car, wheel);
    }
    const tavik::testing_support::LogWatch watch;
    const auto& record = build();
    EXPECT_EQ(testing::lines_with(watch, "cars: 4 wheels without a model"), 1u);
    ASSERT_EQ(record.wheels.size(), 4u);
    EXPECT_EQ(record.wheels[3].node_name, "wheel_back_right");
    // These nodes have no mesh to measure, and the radius comes out as 0.1 instead of the 0.3 of
    // the modelled car.
    EXPECT_EQ(record.wheels[3].radius, 0.1f);
    EXPECT_NEAR(record.wheels[3].center.z, 1.3f, 1e-5f);
    ASSERT_TRUE(record.frame.has_value());
    EXPECT_NEAR(record.frame->forward.z, -1.0f, 1e-5f);
    EXPECT_TRUE(record.chassis.center_of_mass_auto);  // no car property was read
    // The camera is still set up for a car without a model, unlike the centre of mass.
    EXPECT_FALSE(record.camera.distance_auto);
}

// The components are told apart by their names. No scrape sound is on the car, so that slot has to
// stay empty.
TEST_F(CarBuild, TheCarsSoundComponentsJoinTheControllerOnce) {
    tavik::ComponentItem engine = tavik::ComponentItem::make_as<tavik::Sound>("Engine");
    tavik::ComponentItem squeal = tavik::ComponentItem::make_as<tavik::Sound>("Squeal");
    tree.car.write()->add_component(engine);
    tree.car.write()->add_component(squeal);
    const auto& record = build();
    ASSERT_EQ(record.sound.engine_layers.size(), 1u);
    EXPECT_EQ(record.sound.engine_layers[0].sound.resolved(), engine);
    EXPECT_NEAR(record.sound.engine_layers[0].rpm, 5555.556f, 1e-3f);
    EXPECT_EQ(record.sound.squeal.resolved(), squeal);
    EXPECT_TRUE(record.sound.scrape.is_none());
    EXPECT_FALSE(record.sound.electric_fade);
    // The build has already attached the sounds, so this is the second pass over the same car. It
    // must find the engine layer present and not add another, which would play the sound twice.
    attach_car_sounds(controller, tree.car);
    EXPECT_EQ(controller.record.sound.engine_layers.size(), 1u);
}

// A pin is matched by its full name, alone or followed by a primitive suffix, at any depth under
// the car. "pin_front_leftover" merely starts like one and stays visible.
TEST(CarWheelPins, PinsAndTheirPrimitivesAreHiddenWithWhatHangsBelow) {
    CarTree tree = car_tree();
    tavik::NodeItem pin = tavik::Node::create("pin_front_left");
    tavik::NodeItem below = tavik::Node::create("bolt");
    tavik::NodeItem primitive = tavik::Node::create("pin_back_right primitive_0");
    tavik::NodeItem other = tavik::Node::create("pin_front_leftover");
    tavik::Node::add_child(tree.model, pin);
    tavik::Node::add_child(pin, below);
    tavik::Node::add_child(tree.wheels[3], primitive);
    tavik::Node::add_child(tree.model, other);
    hide_wheel_pins(tree.car);
    EXPECT_FALSE(pin.read()->settings.visible);
    EXPECT_FALSE(below.read()->settings.visible);
    EXPECT_FALSE(primitive.read()->settings.visible);
    EXPECT_TRUE(other.read()->settings.visible);
    // Hiding works downward only: the wheel that holds the hidden primitive must still be drawn.
    EXPECT_TRUE(tree.wheels[3].read()->settings.visible);
}

}  // namespace
}  // namespace tavik_quil::cars
