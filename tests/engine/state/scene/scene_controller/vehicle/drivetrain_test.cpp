// The engine model: torque curves, the automatic gearbox, the rev limiter, the
// speed limits, engine braking, the drive force and the wheelie limit.

#include "state/scene/scene_controller/vehicle/drivetrain.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tavik {
namespace {

// Steps the engine model by hand, without a scene or physics world, and checks torque, gear and
// rpm after each stretch of frames. EngineSettings is the fixed input, while EngineState carries
// gear, rpm, shift and cut timer from one step to the next, so the order of steps within a test
// matters. The torque from a step is unsigned by direction when driving; drive_force turns it into
// a force using gear and wheel radius, and wheelie_limit may then cap that force. The helper below
// fills the rpm points and peak torque and leaves the other settings at their defaults.
EngineSettings combustion(float idle, float peak, float max, float torque) {
    EngineSettings s;
    s.idle_rpm = idle;
    s.peak_torque_rpm = peak;
    s.max_rpm = max;
    s.max_torque = torque;
    return s;
}

// The electric motor holds full torque up to its peak rpm and then falls at constant power: 200 *
// 3000 / 6000 = 100. The petrol curve starts at 60 % of peak at idle and ends at 75 % at max_rpm,
// and both ends hold beyond their range, as the 500 and 9000 rpm rows show.
TEST(EngineTorqueCurve, PointsOfEachEngineType) {
    EngineSettings electric = combustion(0, 3000, 15000, 200);
    electric.engine_type = EngineType::Electric;
    const EngineSettings petrol = combustion(1000, 4000, 7000, 100);
    const EngineSettings peak_past_limit = combustion(1000, 9000, 7000, 100);
    struct Case {
        const EngineSettings* engine;
        float rpm;
        float torque;
    };
    const Case cases[] = {
        {&electric, 0, 200},       {&electric, 3000, 200},      {&electric, 6000, 100},
        {&petrol, 1000, 60},       {&petrol, 500, 60},          {&petrol, 4000, 100},
        {&petrol, 7000, 75},       {&petrol, 9000, 75},         {&petrol, 2500, 90},
        {&peak_past_limit, 6999, 100},  // the peak moves to max_rpm - 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        EXPECT_NEAR(torque_at(*c.engine, c.rpm).torque, c.torque, 1e-3f);
    }
    // Rise is the linear way from idle to peak: (2500 - 1000) / (4000 - 1000) = 0.5. The torque
    // there is 90 and not 80, so the curve bends: 60 + 40 * (1 - 0.5 * 0.5) = 90. Past the peak
    // the rise stays at 1.
    EXPECT_FLOAT_EQ(torque_at(petrol, 2500).rise, 0.5f);
    EXPECT_FLOAT_EQ(torque_at(petrol, 5000).rise, 1.0f);
}

TEST(EngineTorqueCurve, ALimitBelowIdleStaysFinite) {
    // The values put the limit below idle, at zero and below zero. 1001 is the narrow case: a peak
    // moved to max_rpm - 1 would land on 1000, exactly on idle, leaving the rising part no width
    // to divide by.
    for (float max : {0.0f, 500.0f, 1001.0f, -50.0f}) {
        SCOPED_TRACE(max);
        const EngineSettings broken = combustion(1000, 4000, max, 100);
        for (float rpm : {0.0f, 999.0f, 1000.0f, 2000.0f}) {
            EXPECT_TRUE(std::isfinite(torque_at(broken, rpm).torque));
        }
        EngineState state = EngineState::at_rest(broken);
        for (int i = 0; i < 30; ++i) {
            // After the settings the arguments are throttle, reverse, speed in m/s, wheel radius
            // in metres, whether the driven wheels are off the ground, and the time step. Thirty
            // steps on one state let a bad rpm feed back into the next step, which a single call
            // would not show.
            EXPECT_TRUE(std::isfinite(state.step(broken, 1.0f, false, 5.0f, 0.3f, false, 1.0f / 60.0f)));
            EXPECT_TRUE(std::isfinite(state.rpm));
        }
    }
}

// Drives the default car engine with full throttle at a speed that rises over time.
TEST(EngineStep, AcceleratingShiftsUpThroughEveryGearWithADriveCut) {
    const EngineSettings engine;  // five gears, shift up at 6000, 0.25 s shifts
    EngineState state = EngineState::at_rest(engine);
    std::vector<int> gears{state.gear};
    float cut_seconds = 0.0f;
    const float dt = 1.0f / 60.0f;
    // 40 s at 1.5 m/s² ends near 60 m/s, enough to run through all five gears.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        const float speed = 1.5f * frame * dt;  // 1.5 m/s²
        const float torque = state.step(engine, 1.0f, false, speed, 0.33f, false, dt);
        // Each change is recorded, so a skipped gear or a shift back down would show up as a
        // different list.
        if (state.gear != gears.back()) {
            gears.push_back(state.gear);
        }
        if (state.shifting) {
            cut_seconds += dt;
            EXPECT_EQ(torque, 0.0f);
        }
    }
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
    // Four shifts of 0.25 s make 1 s without drive. Each shift may round up to a whole frame,
    // hence the tolerance of one dt per shift.
    EXPECT_NEAR(cut_seconds, 4 * 0.25f, 4 * dt + 1e-4f);
}

TEST(EngineStep, SlowingDownShiftsDownOnlyWhenTheLowerGearHasRoom) {
    const EngineSettings engine;
    EngineState state = EngineState::at_rest(engine);
    state.gear = 4;
    // 4th gear at 20 m/s: 3.7 * 1.1 * 579 rpm = 2356 < 2500, and 3rd would give 3106 < 5400.
    state.step(engine, 0.5f, false, 20.0f, 0.33f, false, 1.0f / 60.0f);
    EXPECT_EQ(state.gear, 3);
    EXPECT_TRUE(state.shifting);
    // Blocked until the shift is done.
    state.step(engine, 0.5f, false, 5.0f, 0.33f, false, 0.1f);
    EXPECT_EQ(state.gear, 3);
    // 0.1 s leaves the 0.25 s shift unfinished; these further 0.2 s complete it, and the same step
    // already takes the next gear down.
    state.step(engine, 0.5f, false, 5.0f, 0.33f, false, 0.2f);
    EXPECT_EQ(state.gear, 2);
    // Wheels in the air never shift.
    state = EngineState::at_rest(engine);
    state.gear = 4;
    // On the ground this would be a clear downshift: 1 m/s in 4th is only about 118 rpm, far below
    // 2500.
    state.step(engine, 1.0f, false, 1.0f, 0.33f, true, 1.0f / 60.0f);
    EXPECT_EQ(state.gear, 4);
}

TEST(EngineStep, ReverseIsTakenAtOnceAndAnElectricMotorKeepsOneGear) {
    const EngineSettings engine;
    EngineState state = EngineState::at_rest(engine);
    state.gear = 3;
    state.step(engine, 0.0f, true, 0.0f, 0.33f, false, 1.0f / 60.0f);
    EXPECT_EQ(state.gear, -1);
    EXPECT_FALSE(state.shifting);
    // Torque stays positive while driving backwards; the sign of the force comes from gear -1 in
    // drive_force, so the two must be used together.
    const float backwards = state.step(engine, 1.0f, true, -1.0f, 0.33f, false, 1.0f / 60.0f);
    EXPECT_GT(backwards, 0.0f);
    EXPECT_LT(drive_force(backwards, state.gear, 0.33f), 0.0f);
    state.step(engine, 0.0f, false, 0.0f, 0.33f, false, 1.0f / 60.0f);
    EXPECT_EQ(state.gear, 1);

    EngineSettings electric;
    electric.engine_type = EngineType::Electric;
    electric.idle_rpm = 0;
    electric.max_rpm = 15000;
    electric.gear_ratios = {9.0f};
    electric.final_drive = 1.0f;
    EngineState motor = EngineState::at_rest(electric);
    EXPECT_EQ(motor.rpm, 0.0f);
    // The last speeds pass max_rpm, since 59.5 m/s with a ratio of 9 is about 15500 rpm, and even
    // there no other gear is chosen.
    for (float speed = 0.0f; speed < 60.0f; speed += 0.5f) {
        motor.step(electric, 1.0f, false, speed, 0.33f, false, 1.0f / 60.0f);
        EXPECT_EQ(motor.gear, 1);
    }
}

TEST(EngineStep, TheLimiterCutsTheDriveForItsTimeAndTheRpmStaysBelowTheCap) {
    EngineSettings engine;  // limit 6500
    engine.gear_ratios = {3.5f};  // one gear, so nothing shifts up out of the limit
    const float dt = 1.0f / 240.0f;
    // The gearing solved backwards for 8000 engine rpm: divide by the gear ratio 3.5, the final
    // drive 3.7 and 9.549296 (60 / 2π, rad/s to rpm), then multiply by the radius. That gives
    // about 21.3 m/s.
    const float over_the_limit = 8000.0f / (3.5f * 3.7f * 9.549296f) * 0.33f;  // m/s
    EngineState state = EngineState::at_rest(engine);
    float highest = 0.0f;
    int frame = 0;
    // Runs until the limiter first arms; the frame count bounds the wait to two seconds, and the
    // assertion below reports a limiter that never did.
    for (; frame < 240 * 2 && state.cut_timer == 0.0f; ++frame) {
        state.step(engine, 1.0f, false, over_the_limit, 0.33f, false, dt);
        highest = std::max(highest, state.rpm);
    }
    ASSERT_GT(state.cut_timer, 0.0f);
    EXPECT_GE(state.rpm, engine.max_rpm);
    // Slowed below the limit at once: the cut still runs out its time.
    float cut = dt;
    while (true) {
        const float torque = state.step(engine, 1.0f, false, 5.0f, 0.33f, false, dt);
        if (state.cut_timer == 0.0f) {
            EXPECT_GT(torque, 0.0f);
            break;
        }
        EXPECT_EQ(torque, 0.0f);
        cut += dt;
    }
    EXPECT_NEAR(cut, limiter_cut_seconds, dt + 1e-4f);
    // Held over the limit the engine sits at the cap and the cut re-arms.
    for (int i = 0; i < 240; ++i) {
        const float torque = state.step(engine, 1.0f, false, over_the_limit, 0.33f, false, dt);
        // Drive and cut exclude each other in each step, including the one that arms the timer.
        // That is why the cut time above starts at one dt and not at zero.
        EXPECT_EQ(torque > 0.0f, state.cut_timer == 0.0f);
        highest = std::max(highest, state.rpm);
    }
    EXPECT_GT(state.cut_timer, 0.0f);
    EXPECT_LE(highest, 1.02f * engine.max_rpm);
    // The wheels ask for 8000 rpm, yet the highest value has to lie between 6565 and 6630, just
    // above the limit of 6500.
    EXPECT_GT(highest, 1.01f * engine.max_rpm);
}

TEST(EngineStep, SpeedLimitsAndEngineBraking) {
    EngineSettings limited;
    limited.top_speed = 100.0f;
    // With both ratios at 1 these speeds mean only about 800 rpm at the wheels, so a torque of 0
    // comes from the speed limit and not from the rev limiter.
    limited.gear_ratios = {1.0f};
    limited.final_drive = 1.0f;
    EngineState state = EngineState::at_rest(limited);
    state.rpm = 3000;
    EXPECT_GT(state.step(limited, 1.0f, false, 27.0f, 0.33f, false, 0.01f), 0.0f);  // 97 km/h
    EXPECT_EQ(state.step(limited, 1.0f, false, 28.5f, 0.33f, false, 0.01f), 0.0f);  // 103 km/h
    // Selects reverse at standstill, so the next two steps are held to the reverse limit of 25
    // km/h instead of the 100 km/h set above.
    state.step(limited, 0.0f, true, 0.0f, 0.33f, false, 0.01f);
    EXPECT_GT(state.step(limited, 1.0f, true, -6.0f, 0.33f, false, 0.01f), 0.0f);   // 21.6 km/h backwards
    EXPECT_EQ(state.step(limited, 1.0f, true, -7.5f, 0.33f, false, 0.01f), 0.0f);   // 27 km/h > 25

    const EngineSettings engine;
    EngineState coasting = EngineState::at_rest(engine);
    coasting.rpm = 3000;
    // Engine braking is absent at a crawl: 0.5 m/s gives exactly 0 even at 3000 rpm. The rpm is
    // set again before each step because the step itself changes it.
    EXPECT_EQ(coasting.step(engine, 0.0f, false, 0.5f, 0.33f, false, 0.01f), 0.0f);
    coasting.rpm = 3000;
    const float slow = coasting.step(engine, 0.0f, false, 2.0f, 0.33f, false, 0.01f);
    coasting.rpm = 5000;
    const float fast = coasting.step(engine, 0.0f, false, 2.0f, 0.33f, false, 0.01f);
    EXPECT_LT(slow, 0.0f);
    EXPECT_LT(fast, slow);
}

TEST(EngineStep, AShiftTimeOfZeroChangesGearWithoutACut) {
    EngineSettings engine;
    engine.shift_time = 0.0f;
    EngineState state = EngineState::at_rest(engine);
    state.rpm = 6000;
    // Starting at the 6000 rpm shift point puts the upshift into this single step, which must also
    // deliver torque already.
    const float torque = state.step(engine, 1.0f, false, 17.0f, 0.33f, false, 1.0f / 60.0f);
    EXPECT_EQ(state.gear, 2);
    EXPECT_FALSE(state.shifting);
    EXPECT_GT(torque, 0.0f);
}

TEST(EngineStep, BrokenInputsGiveNoNaN) {
    const EngineSettings engine;
    EngineState state = EngineState::at_rest(engine);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isfinite(state.step(engine, nan, false, nan, nan, false, nan)));
    EngineSettings broken;
    broken.max_torque = nan;
    // Uses the state that has just been stepped with NaN, so it also shows that nothing broken was
    // left behind in it. A NaN peak torque gives exactly 0.
    EXPECT_EQ(state.step(broken, 1.0f, false, 3.0f, 0.33f, false, 0.01f), 0.0f);
    EXPECT_TRUE(std::isfinite(state.rpm));
}

TEST(DriveForce, RadiusGuardAndDrivenWheelMean) {
    EXPECT_FLOAT_EQ(drive_force(100.0f, 1, 0.5f), 200.0f);
    EXPECT_FLOAT_EQ(drive_force(100.0f, -1, 0.5f), -200.0f);
    EXPECT_FLOAT_EQ(drive_force(100.0f, 1, 0.0f), 2000.0f);  // counts as 0.05 m
    EXPECT_TRUE(std::isfinite(drive_force(100.0f, 1, std::numeric_limits<float>::quiet_NaN())));

    std::vector<VehicleWheel> wheels(3);
    wheels[0].radius = 0.3f;
    wheels[1].radius = 0.5f;
    wheels[1].driven = wheels[2].driven = true;
    wheels[2].radius = 0.3f;
    const bool touching[] = {true, false, false};
    const DrivenWheels driven = driven_wheels(wheels, touching);
    // Only driven wheels count: (0.5 + 0.3) / 2 = 0.4. They are free because neither of them
    // touches, although the undriven wheel does.
    EXPECT_FLOAT_EQ(driven.radius, 0.4f);
    EXPECT_TRUE(driven.free);
    // A view of the first wheel alone has no driven wheel: the radius falls back to 0.35 m and the
    // result is not free.
    const DrivenWheels none = driven_wheels(std::span<const VehicleWheel>(wheels.data(), 1), touching);
    EXPECT_FLOAT_EQ(none.radius, 0.35f);
    EXPECT_FALSE(none.free);
}

TEST(DriveForce, TheWheelieLimitCapsOnlyForwardDrive) {
    // Rear wheel bottoms at height 0, z = -1.5; front at z = +1.5; centre of mass 1 m up at z = 0.
    const VehicleFrame frame{{0, 0, 1}, {0, 1, 0}};
    std::vector<VehicleWheel> wheels(2);
    wheels[0].center = {0, 0.3f, -1.5f};
    wheels[1].center = {0, 0.3f, 1.5f};
    wheels[0].radius = wheels[1].radius = 0.3f;
    const glm::vec3 com{0, 1, 0};
    // The front would lift at mass * gravity * distance to the rear contact / height = 1000 * 9.81
    // * 1.5 / 1 = 14715 N, and the cap is half of that. Smaller forces, backward forces and a
    // vehicle without wheels pass unchanged.
    EXPECT_FLOAT_EQ(wheelie_limit(20000.0f, frame, wheels, com, 1000.0f, 9.81f), 7357.5f);
    EXPECT_FLOAT_EQ(wheelie_limit(5000.0f, frame, wheels, com, 1000.0f, 9.81f), 5000.0f);
    EXPECT_FLOAT_EQ(wheelie_limit(-20000.0f, frame, wheels, com, 1000.0f, 9.81f), -20000.0f);
    EXPECT_FLOAT_EQ(wheelie_limit(20000.0f, frame, {}, com, 1000.0f, 9.81f), 20000.0f);
}

// A top speed of 0 means no limit, so a limit scaled down to 0 would remove itself; the result
// stops at 0.01 km/h instead. The expected torques build on the default peak of 250.
TEST(DriveForce, ThePowerAndTopSpeedFactorsScaleTorqueAndTheTopSpeedLimit) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float limit;  // km/h, 0 = none
        float power, top_speed;
        float torque, top;
    };
    const Case cases[] = {
        {"as set", 100.0f, 1.0f, 1.0f, 250.0f, 100.0f},
        {"turbo", 100.0f, 2.0f, 1.2f, 500.0f, 120.0f},
        {"zapped", 100.0f, 0.0f, 0.33f, 0.0f, 33.0f},
        {"no limit stays none", 0.0f, 1.0f, 0.5f, 250.0f, 0.0f},
        {"a factor of 0 is no way to lift the limit", 100.0f, 1.0f, 0.0f, 250.0f, 0.01f},
        {"negative factors count as 0", 100.0f, -1.0f, -3.0f, 0.0f, 0.01f},
        {"broken factors count as 1", 100.0f, nan, nan, 250.0f, 100.0f},
    };
    for (const Case& c : cases) {
        EngineSettings engine;
        engine.top_speed = c.limit;
        const EngineSettings scaled = scaled_engine(engine, c.power, c.top_speed);
        EXPECT_FLOAT_EQ(scaled.max_torque, c.torque) << c.what;
        EXPECT_FLOAT_EQ(scaled.top_speed, c.top) << c.what;
    }
}

}  // namespace
}  // namespace tavik
