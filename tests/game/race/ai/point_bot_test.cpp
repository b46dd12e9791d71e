// The point bot: steering and pace toward a point, the self-righting request
// and reversing without a count.

#include "race/ai/point_bot.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace tavik_quil {
namespace {

using tavik::VehicleDriveInput;

// Each call builds a fresh driver, so no timer runs on from one case into the next. The wander
// timer of 1e9 s outlasts every test here, which keeps the results repeatable.
BotDriver steady_driver() {
    BotDriver driver = bot::driver_from_draws({0.5f, 0.5f, 0.0f, 0.0f}, Difficulty::Extreme);  // skill 1
    driver.wander_timer = 1e9f;
    return driver;
}

// The axes keep CarPose's defaults, which the cases below read as a nose toward -z with the right
// side at +x.
CarPose pose_at(glm::vec3 position, float speed = 0.0f) {
    CarPose pose;
    pose.position = position;
    pose.speed = speed;
    pose.top_speed = 10.0f;
    pose.wheelbase = 0.3f;
    pose.max_steer = 0.5f;
    return pose;
}

TEST(PointBot, SteersTowardThePointAndSlowsTheFurtherItLiesOffTheNose) {
    const float full = 10.0f * 1.1f;  // top speed times the pace times 1.1
    struct Case {
        const char* what;
        glm::vec3 target;
        // Positive is left. Zero means no side is demanded: without full lock the steering must
        // then be exactly 0, with full lock either side passes.
        float steer_sign;
        bool full_lock;
        // The share falls from 1 dead ahead to 0.4 straight behind, by 0.6 times the angle over
        // pi. For {5, 0, -20} the angle is 0.245 rad, so the share is 1 - 0.6 * 0.078 = 0.953 and
        // the wanted speed 0.953 * 11 = 10.5 m/s.
        float pace_share;  // of the full pace
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, -20}, 0.0f, false, 1.0f},
        {"ahead to the right", {5, 0, -20}, -1.0f, false, 1.0f - 0.6f * std::atan2(5.0f, 20.0f) / 3.14159265f},
        {"ahead to the left", {-5, 0, -20}, 1.0f, false, 1.0f - 0.6f * std::atan2(5.0f, 20.0f) / 3.14159265f},
        {"behind, a little to the left", {-0.5f, 0, 20}, 1.0f, true, 1.0f - 0.6f * (1.0f - std::atan2(0.5f, 20.0f) / 3.14159265f)},
        {"behind, a little to the right", {0.5f, 0, 20}, -1.0f, true, 1.0f - 0.6f * (1.0f - std::atan2(0.5f, 20.0f) / 3.14159265f)},
        {"straight behind: full lock to either side", {0, 0, 20}, 0.0f, true, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float wanted = c.pace_share * full;
        BotDriver driver = steady_driver();
        // The three speeds lie 0.1 m/s to either side of the half metre a second within which no
        // pedal is pressed, so rounding in the wanted speed cannot tip a case over.
        const VehicleDriveInput slow = bot::drive_to_point(driver, pose_at({0, 0, 0}, wanted - 0.6f), c.target, 0.1f);
        EXPECT_EQ(slow.throttle, 1.0f);
        EXPECT_EQ(bot::drive_to_point(driver, pose_at({0, 0, 0}, wanted - 0.4f), c.target, 0.1f).throttle, 0.0f);
        const VehicleDriveInput fast = bot::drive_to_point(driver, pose_at({0, 0, 0}, wanted + 0.6f), c.target, 0.1f);
        EXPECT_GT(fast.brake, 0.0f);
        if (c.steer_sign != 0.0f) {
            EXPECT_EQ(std::copysign(1.0f, slow.steer), c.steer_sign);
        } else if (!c.full_lock) {
            EXPECT_EQ(slow.steer, 0.0f);
        }
        if (c.full_lock) {
            EXPECT_EQ(std::abs(slow.steer), 1.0f);
        } else {
            EXPECT_LT(std::abs(slow.steer), 1.0f);
        }
        EXPECT_FALSE(slow.recover);
    }
}

TEST(PointBot, TwoSecondsUpsideDownAskTheCarToRightItself) {
    BotDriver driver = steady_driver();
    CarPose on_roof = pose_at({0, 0, 0});
    on_roof.up = {0, -1, 0};
    // Counts the frames that did not ask. An eighth of a second is exact in binary, so 16 frames
    // add up to exactly 2 s, which is not yet past the limit; the bound of 100 ends the loop if
    // the request never comes.
    int frames = 0;
    while (!bot::drive_to_point(driver, on_roof, {0, 0, -10}, 0.125f).recover && frames < 100) ++frames;
    EXPECT_EQ(frames, 16) << "the 17th frame of 1/8 s passes 2 s";
    EXPECT_EQ(driver.trouble_timer, 0.0f);
    EXPECT_FALSE(bot::drive_to_point(driver, pose_at({0, 0, 0}), {0, 0, -10}, 0.125f).recover);
}

TEST(PointBot, ReversesWhenStuckWithoutCountingReversals) {
    BotDriver driver = steady_driver();
    const CarPose stuck = pose_at({0, 0, 0}, 0.0f);
    int reversing = 0;
    for (int k = 0; k < 100; ++k) {
        // The target lies to the right, where driving forward steers negative; backing up must
        // therefore show a positive steer.
        const VehicleDriveInput input = bot::drive_to_point(driver, stuck, {3, 0, -10}, 0.125f);
        if (input.brake == 1.0f && input.throttle == 0.0f) {
            ++reversing;
            EXPECT_GT(input.steer, 0.0f) << "the steering is turned round while backing up";
        }
    }
    EXPECT_GT(reversing, 30);
    // The race bot gives up and asks for a reset after its third reversal; this one keeps backing
    // up for all 12.5 s and leaves the count alone.
    EXPECT_EQ(driver.reverse_count, 0u);
    // Both timers are set by hand so that the check does not depend on where in a reversal the
    // loop stopped.
    driver.stuck_timer = 1.0f;
    driver.reverse_timer = 0.0f;
    bot::drive_to_point(driver, pose_at({0, 0, 0}, 2.0f), {3, 0, -10}, 0.125f);
    EXPECT_EQ(driver.stuck_timer, 0.0f);
}

TEST(PointBot, WithoutATargetItAsksNothing) {
    PointBot bot(steady_driver());
    Driver& driver = bot;
    EXPECT_FALSE(driver.drive(pose_at({0, 0, 0}), 0.1f));
    bot.set_target(glm::vec3(0, 0, -5));
    ASSERT_TRUE(driver.drive(pose_at({0, 0, 0}), 0.1f));
    bot.set_target(std::nullopt);
    EXPECT_FALSE(driver.drive(pose_at({0, 0, 0}), 0.1f));
}

}  // namespace
}  // namespace tavik_quil
