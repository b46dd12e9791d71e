// The driver's demands of a frame: steering lock, counter-steer, pedals and
// reverse, the steer follow, recovery timing, the per-wheel commands and the
// balance of two-wheelers.

#include "state/scene/scene_controller/vehicle/vehicle_driving.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "state/scene/scene_controller/vehicle/vehicle_balance.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_handling.hpp"

namespace tavik {
namespace {

// Turns a driver's input into wheel commands one frame at a time and compares the results with
// numbers worked out by hand. The free functions for lock, pedals and steer come first, then
// wheel_commands, apply_wheel_grip and the balance. They take plain values; what has to last
// between frames, such as the reverse flag, the timer, DriftGrip and BalanceState, belongs to the
// caller. Where a test passes one of these to several calls, the order of the calls is part of the
// test.
constexpr float deg = std::numbers::pi_v<float> / 180.0f;

// The lock falls in a straight line up to high_speed and then stays. At 60 of 120 km/h half of the
// 0.65 loss applies, so 1 - 0.65 * 0.5 = 0.675 is left.
TEST(VehicleDriving, SteeringLockFallsWithSpeed) {
    VehicleSteeringSettings steering;  // 35 degrees, 0.35 left at 120 km/h
    EXPECT_FLOAT_EQ(vehicle_driving::steering_lock(steering, 0.0f), 35.0f * deg);
    EXPECT_FLOAT_EQ(vehicle_driving::steering_lock(steering, 60.0f), 35.0f * deg * 0.675f);
    EXPECT_FLOAT_EQ(vehicle_driving::steering_lock(steering, 300.0f), 35.0f * deg * 0.35f);
    steering.high_speed = 0.0f;  // counts as 1 km/h
    EXPECT_FLOAT_EQ(vehicle_driving::steering_lock(steering, 1.0f), 35.0f * deg * 0.35f);
    steering.high_speed_factor = 1.0f;
    EXPECT_FLOAT_EQ(vehicle_driving::steering_lock(steering, 200.0f), 35.0f * deg);
}

// The drift angle comes from sideways over forward speed, and only the part beyond 6 degrees is
// countered: (16 - 6) * 0.5 gives 5 degrees, with the sign of the sideways speed. A speed that is
// not a number gives no steer.
TEST(VehicleDriving, CounterSteerOnlyBeyondSixDegreesOfDrift) {
    EXPECT_EQ(vehicle_driving::counter_steer(10.0f, 10.0f * std::tan(5.0f * deg), 0.4f), 0.0f);
    EXPECT_NEAR(vehicle_driving::counter_steer(10.0f, 10.0f * std::tan(16.0f * deg), 0.5f), 5.0f * deg, 1e-5f);
    EXPECT_NEAR(vehicle_driving::counter_steer(10.0f, -10.0f * std::tan(16.0f * deg), 0.5f), -5.0f * deg, 1e-5f);
    EXPECT_EQ(vehicle_driving::counter_steer(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.5f), 0.0f);
}

// The reverse flag goes in and out of the call and decides which pedal drives. It changes only
// near a standstill: the brake engages reverse at 0.3 but still brakes at 2.0, and the throttle
// leaves it at -0.2 but still brakes at -2.0.
TEST(VehicleDriving, PedalsBrakeOrReverseByTheSpeed) {
    struct Case {
        const char* what;
        bool reverse_before;
        float throttle, brake, speed;
        // Drive stays positive in reverse, so the direction has to be read from the flag.
        float drive, braking;
        bool reverse_after;
    };
    const Case cases[] = {
        {"brake at walking pace engages reverse", false, 0, 1, 0.3f, 1, 0, true},
        {"brake while rolling brakes", false, 0, 1, 2.0f, 0, 1, false},
        {"throttle drives forward", false, 0.7f, 0, 5.0f, 0.7f, 0, false},
        {"throttle rolling backwards brakes", true, 1, 0, -2.0f, 0, 1, true},
        {"throttle nearly stopped leaves reverse", true, 1, 0, -0.2f, 1, 0, false},
        {"brake keeps driving backwards", true, 0, 0.6f, -3.0f, 0.6f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool reverse = c.reverse_before;
        const vehicle_driving::Pedals p = vehicle_driving::pedals(c.throttle, c.brake, c.speed, reverse);
        EXPECT_FLOAT_EQ(p.drive, c.drive);
        EXPECT_FLOAT_EQ(p.brake, c.braking);
        EXPECT_EQ(reverse, c.reverse_after);
    }
}

// Keys move the steer at a rate: 3 * 0.1 gives 0.3, another full second would overshoot and is
// held to 1, and letting go falls by 5 * 0.1 to 0.5. A stick's value is taken at once, even across
// the middle.
TEST(VehicleDriving, KeyboardSteeringMovesAtItsRatesAndSticksAreTakenAsTheyAre) {
    VehicleSteeringSettings steering;  // 3 per second in, 5 back
    float steer = 0.0f;
    steer = vehicle_driving::follow_steer(steer, 1.0f, true, false, steering, 0.1f);
    EXPECT_FLOAT_EQ(steer, 0.3f);
    steer = vehicle_driving::follow_steer(steer, 1.0f, true, false, steering, 1.0f);
    EXPECT_FLOAT_EQ(steer, 1.0f);
    steer = vehicle_driving::follow_steer(steer, 0.0f, false, false, steering, 0.1f);
    EXPECT_FLOAT_EQ(steer, 0.5f);
    EXPECT_FLOAT_EQ(vehicle_driving::follow_steer(0.5f, -0.25f, true, true, steering, 0.01f), -0.25f);
}

// The delay must pass without a break: 90 frames make 1.5 s, short of the 2 s, and a single
// upright frame throws that time away.
TEST(VehicleDriving, LyingOnItsSideRecoversAfterTheDelayAndRightingItselfResets) {
    VehicleRecoverSettings recover{true, 2.0f, 1.0f};
    vehicle_driving::UpsideDownTimer timer;
    const float frame = 1.0f / 60.0f;
    int frames = 0;
    for (; frames < 90; ++frames) {
        EXPECT_FALSE(timer.update(0.1f, frame, recover));
    }
    EXPECT_FALSE(timer.update(0.9f, frame, recover));  // righted itself at 1.5 s
    EXPECT_EQ(timer.seconds, 0.0f);
    frames = 0;
    // Only updates that return false are counted, hence the frames + 1 below. The bound ends the
    // loop if recovery never comes.
    while (!timer.update(0.1f, frame, recover) && frames < 1000) {
        ++frames;
    }
    EXPECT_NEAR((frames + 1) * frame, 2.0f, 2 * frame);
    recover.auto_recover = false;
    // A step of 10 s is far past the delay, so only the switch can hold recovery back.
    EXPECT_FALSE(timer.update(0.1f, 10.0f, recover));
    EXPECT_EQ(vehicle_driving::gravity_magnitude(0.0f), 9.81f);
    EXPECT_EQ(vehicle_driving::gravity_magnitude(3.7f), 3.7f);
}

// Wheels 0 and 1 are the front pair, 2 and 3 the rear pair, each with its -x wheel first; the
// tests below pick commands by these indices. No frame is set, so a test that needs left and right
// must add one.
VehicleControllerRecord four_wheels() {
    VehicleControllerRecord record;
    for (float z : {1.4f, -1.4f}) {
        for (float x : {-0.8f, 0.8f}) {
            VehicleWheel wheel;
            wheel.center = {x, 0.35f, z};
            wheel.radius = 0.35f;
            wheel.steer = z > 0 ? 1.0f : 0.0f;
            wheel.driven = wheel.handbrake = z < 0;
            record.wheels.push_back(wheel);
        }
    }
    return record;
}

// Two driven wheels share the 4000, while all four share the resistances: (200 + 0.9 * 10 * 10) /
// 4 = 72.5. A rear wheel is left with 2000 - 72.5 = 1927.5. Steering is steer times lock times the
// wheel's own factor, 0.5 * 0.6 * 1 = 0.3 in front.
TEST(VehicleHandling, DriveBrakesAndResistancesAreSharedByTheirWheels) {
    const VehicleControllerRecord record = four_wheels();
    DriftGrip drift;
    HandlingInput input;
    input.drive_force = 4000.0f;
    input.forward_speed = 10.0f;
    input.steer = 0.5f;
    input.lock = 0.6f;
    const std::vector<WheelInput> commands = wheel_commands(record, input, drift);
    ASSERT_EQ(commands.size(), 4u);
    const float resistance = (200.0f + 0.9f * 100.0f) / 4.0f;
    // The free front wheels brake by their share of the resistances, the
    // driven rear ones lose it from their drive.
    EXPECT_FLOAT_EQ(commands[0].engine_force, 0.0f);
    EXPECT_FLOAT_EQ(commands[0].brake, resistance);
    EXPECT_FLOAT_EQ(commands[2].engine_force, 2000.0f - resistance);
    EXPECT_FLOAT_EQ(commands[2].brake, 0.0f);
    EXPECT_FLOAT_EQ(commands[0].steering, 0.3f);
    EXPECT_FLOAT_EQ(commands[2].steering, 0.0f);

    // A braking wheel drops its drive, so the brake is never ignored.
    input.brake = 0.5f;
    // The drive force of 4000 is still set in this input. Each wheel brakes with 0.5 * 13000 / 4 =
    // 1625 plus 72.5.
    for (const WheelInput& c : wheel_commands(record, input, drift)) {
        EXPECT_FLOAT_EQ(c.engine_force, 0.0f);
        EXPECT_FLOAT_EQ(c.brake, 0.5f * 13000.0f / 4.0f + resistance);
    }

    input = {};
    input.forward_speed = 0.0f;
    input.handbrake = true;
    const std::vector<WheelInput> parked = wheel_commands(record, input, drift);
    EXPECT_FLOAT_EQ(parked[0].engine_force, 0.0f);  // no resistance at rest
    EXPECT_FLOAT_EQ(parked[2].brake, 6000.0f);
    EXPECT_FLOAT_EQ(parked[0].brake, 0.0f);
}

// The calls share drift and must stay in this order. The handbrake holds recovery at zero;
// released, it gains 1.5 * 0.1 = 0.15. Throttle in a slide slows the gain to 0.15 * 0.3 = 0.045,
// which makes 0.195.
TEST(VehicleHandling, TheHandbrakeDropsRearGripAndItRecoversSlowerOnThrottleInASlide) {
    const VehicleControllerRecord record = four_wheels();
    DriftGrip drift;
    HandlingInput input;
    input.handbrake = true;
    input.seconds = 0.1f;
    std::vector<WheelInput> c = wheel_commands(record, input, drift);
    EXPECT_FLOAT_EQ(c[2].grip, 0.8f);
    EXPECT_FLOAT_EQ(c[2].side_grip, 0.3f);
    EXPECT_FLOAT_EQ(c[0].side_grip, 1.0f);
    input.handbrake = false;
    c = wheel_commands(record, input, drift);  // 1.5 per second
    EXPECT_NEAR(drift.recovered, 0.15f, 1e-6f);
    input.throttle = 1.0f;
    input.forward_speed = 10.0f;
    input.lateral_speed = 5.0f;
    c = wheel_commands(record, input, drift);  // held to 0.3 of the rate
    EXPECT_NEAR(drift.recovered, 0.195f, 1e-6f);
    // Side grip runs from the handbrake's 0.3 up to 1 with the recovery, here 0.4365.
    EXPECT_NEAR(c[2].side_grip, 0.3f + 0.7f * 0.195f, 1e-6f);
}

// The wheels stay straight although steer and lock are set. Equal and opposite forces turn the
// vehicle without pushing it along, and side grip drops to 0.4 at full steer because tracks have
// to slip sideways to turn.
TEST(VehicleHandling, TracksTurnByPushingTheSidesAgainstEachOther) {
    VehicleControllerRecord record = four_wheels();
    record.frame = VehicleFrame{{0, 0, 1}, {0, 1, 0}};
    record.drive = VehicleDrive::Tracked;
    DriftGrip drift;
    HandlingInput input;
    input.steer = 1.0f;  // left
    input.lock = 0.5f;
    const std::vector<WheelInput> c = wheel_commands(record, input, drift);
    // Left is +x for a vehicle facing +z: those wheels push back, the right ones forward.
    EXPECT_LT(c[1].engine_force, 0.0f);
    EXPECT_GT(c[0].engine_force, 0.0f);
    EXPECT_FLOAT_EQ(c[0].engine_force, -c[1].engine_force);
    EXPECT_EQ(c[0].steering, 0.0f);
    EXPECT_FLOAT_EQ(c[0].side_grip, 0.4f);
    input.steer = 0.0f;
    const std::vector<WheelInput> straight = wheel_commands(record, input, drift);
    EXPECT_FLOAT_EQ(straight[0].engine_force, 0.0f);
    EXPECT_FLOAT_EQ(straight[0].side_grip, 1.0f);
}

// A force or angle that is not finite would spread through the simulation, so it has to be stopped
// here. A record without wheels gives an empty list.
TEST(VehicleHandling, BrokenInputsGiveFiniteCommands) {
    VehicleControllerRecord record = four_wheels();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    record.brakes.air_drag = nan;
    DriftGrip drift;
    HandlingInput input;
    input.drive_force = nan;
    input.forward_speed = nan;
    input.steer = nan;
    input.lock = nan;
    for (const WheelInput& c : wheel_commands(record, input, drift)) {
        EXPECT_TRUE(std::isfinite(c.engine_force) && std::isfinite(c.brake) && std::isfinite(c.steering));
    }
    EXPECT_TRUE(wheel_commands(VehicleControllerRecord{}, input, drift).empty());
}

// The roll is about the nose, along +z. A positive angle lifts the +x side, which is the left, and
// so leans the vehicle right.
BalanceInput riding(float roll_degrees, glm::vec3 angular_velocity, float speed) {
    BalanceInput input;
    input.frame = VehicleFrame{{0, 0, 1}, {0, 1, 0}};
    input.rotation = glm::angleAxis(roll_degrees * deg, glm::vec3(0, 0, 1));
    input.angular_velocity = angular_velocity;
    input.forward_speed = speed;
    input.seconds = 0.1f;
    return input;
}

// Ground grip is the friction over 0.7, so 0.07 gives 0.1, and the wheel's own factor multiplies
// it: 0.35 / 0.7 * 0.5 = 0.25. The slide factor moves side grip from 1 toward 0.3, so 0.5 gives 1
// - 0.5 * 0.7 = 0.65. Unusable friction counts as normal ground.
TEST(VehicleHandling, TheGroundAndTheGameScaleEachWheelsGrip) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const auto on = [](std::optional<float> friction) {
        WheelState wheel;
        wheel.in_contact = true;
        wheel.ground_friction = friction;
        return wheel;
    };
    struct Case {
        const char* what;
        bool surface_grip;
        WheelState wheel;
        std::vector<float> grip, slide;
        float expected_grip, expected_side_grip;
    };
    const Case cases[] = {
        {"normal ground", true, on(0.7f), {}, {}, 1.0f, 1.0f},
        {"ice", true, on(0.07f), {}, {}, 0.1f, 1.0f},
        {"ice, the tyres ignoring the ground", false, on(0.07f), {}, {}, 1.0f, 1.0f},
        {"rough ground", true, on(1.4f), {}, {}, 2.0f, 1.0f},
        {"in the air", true, WheelState{}, {}, {}, 1.0f, 1.0f},
        {"a ground of unknown friction", true, on(std::nullopt), {}, {}, 1.0f, 1.0f},
        {"a ground of broken friction", true, on(nan), {}, {}, 1.0f, 1.0f},
        {"oil", true, on(0.7f), {0.06f}, {1.0f}, 0.06f, 0.3f},
        {"oil on ice", true, on(0.35f), {0.5f}, {0.5f}, 0.25f, 0.65f},
        {"broken factors", true, on(0.7f), {nan}, {nan}, 1.0f, 1.0f},
        {"factors beyond their ranges", true, on(0.7f), {-2.0f}, {3.0f}, 0.0f, 0.3f},
    };
    for (const Case& c : cases) {
        VehicleControllerRecord record;
        record.tires.surface_grip = c.surface_grip;  // handbrake side grip 0.3
        // The second wheel has no factors and no state: it keeps its demand.
        std::vector<WheelInput> commands(2);
        commands[1].grip = 0.8f;
        const WheelState wheels[] = {c.wheel};
        apply_wheel_grip(commands, record, wheels, {c.grip, c.slide});
        EXPECT_NEAR(commands[0].grip, c.expected_grip, 1e-5f) << c.what;
        EXPECT_NEAR(commands[0].side_grip, c.expected_side_grip, 1e-5f) << c.what;
        EXPECT_EQ(commands[1].grip, 0.8f) << c.what;
        EXPECT_EQ(commands[1].side_grip, 1.0f) << c.what;
    }
}

// The state's wanted lean moves at a limited rate, and the roll speed is set from the body's
// distance to it at 60 / 12 = 5 per second. It replaces the old roll speed instead of adding to
// it, which is why a roll of 1 rad/s ends at zero.
TEST(VehicleBalance, TheRollIsPulledTowardTheWantedLean) {
    const VehicleBalanceSettings settings;  // 45° at most, spring 60, damper 12, 120°/s
    struct Case {
        const char* name;
        BalanceInput input;
        float wanted;      // degrees after the frame
        float roll_speed;  // rad/s about the nose after the frame
    };
    const Case cases[] = {
        {"upright and still", riding(0.0f, {}, 0.0f), 0.0f, 0.0f},
        // Rolled 10° (right for a nose along +z): rolled back at 60 / 12 per second of the angle.
        {"tipped over", riding(10.0f, {}, 0.0f), 0.0f, -5.0f * 10.0f * deg},
        {"a roll of its own is stopped", riding(0.0f, {0, 0, 1.0f}, 0.0f), 0.0f, 0.0f},
        // A left turn at 20 m/s and 0.5 rad/s wants atan(10 / 9.81) = 45.5°,
        // held to 45° and reached at 12° per 0.1 s frame.
        {"leaning into a left turn", riding(0.0f, {0, 0.5f, 0}, 20.0f), -12.0f, -5.0f * 12.0f * deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceState state;
        const glm::vec3 omega = balanced_angular_velocity(settings, state, c.input);
        EXPECT_NEAR(state.wanted_roll / deg, c.wanted, 1e-3f);
        EXPECT_NEAR(omega.z, c.roll_speed, 1e-4f);
        EXPECT_EQ(omega.y, c.input.angular_velocity.y) << "the yaw stays";
    }
    BalanceState state;
    // The body is kept upright here, so only the state moves. Ten frames of 12 degrees would make
    // 120; the fourth already reaches the limit.
    for (int i = 0; i < 10; ++i) {
        balanced_angular_velocity(settings, state, riding(0.0f, {0, 0.5f, 0}, 20.0f));
    }
    EXPECT_NEAR(state.wanted_roll / deg, -45.0f, 1e-3f) << "never beyond the largest lean";
}

// A vertical nose leaves no level direction to measure roll against, so the spin must come back
// exactly as given.
TEST(VehicleBalance, ANoseStraightUpOrBrokenValuesLeaveTheSpinAlone) {
    BalanceState state;
    BalanceInput up = riding(0.0f, {0.3f, 0.2f, 0.1f}, 5.0f);
    up.rotation = glm::angleAxis(90.0f * deg, glm::vec3(1, 0, 0));  // the nose along world up
    EXPECT_EQ(balanced_angular_velocity(VehicleBalanceSettings{}, state, up), glm::vec3(0.3f, 0.2f, 0.1f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    VehicleBalanceSettings broken;
    broken.stiffness = nan;
    broken.lean_factor = nan;
    BalanceInput input = riding(10.0f, {0, 0.5f, 0}, nan);
    input.gravity = 0.0f;
    const glm::vec3 omega = balanced_angular_velocity(broken, state, input);
    EXPECT_TRUE(std::isfinite(omega.x) && std::isfinite(omega.y) && std::isfinite(omega.z));
    // The wanted roll is kept for the next frame, so one bad value would spoil the later ones too.
    EXPECT_TRUE(std::isfinite(state.wanted_roll));
}

}  // namespace
}  // namespace tavik
