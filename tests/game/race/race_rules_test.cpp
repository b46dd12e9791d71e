// The race step's rules as tables: the bots' catch-up, the no-progress rule,
// the JuniorRc players' automatic put-back and the playground's roaming bot.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/helper/log_watch.hpp"
#include "race/ai/roam_bot.hpp"
#include "race/race_step_rules.hpp"

namespace tavik_quil::race {
namespace {

// The node is built on the first call and handed out again from then on, so all racers made here
// share it; no test here moves it.
const tavik::NodeItem& some_car() {
    static const tavik::NodeItem car = tavik::Node::create("car");
    return car;
}

// A racer `metres` past the line on a 100 m lap.
Racer at_progress(RacerDriver driver, float metres, PhysicsMode mode = PhysicsMode::JuniorRc) {
    Racer racer(some_car(), std::move(driver), std::nullopt, 0);
    racer.crossed_back = false;
    racer.laps = static_cast<std::uint32_t>(metres / 100.0f);
    // lap_fraction is the part of the lap still to go: 140 m gives 1 lap and 1 - 40 / 100 = 0.6,
    // while a car right on the line has 1.0.
    racer.lap_fraction = 1.0f - (metres - 100.0f * static_cast<float>(racer.laps)) / 100.0f;
    racer.mode = mode;
    return racer;
}

TEST(CatchUp, TheBotsLeadOverTheBestJuniorPlayerStillRunningSetsItsPace) {
    struct Case {
        float lead;
        float factor;
    };
    // The points lie on straight pieces: from 20 m behind to level the factor drops 0.0035 a metre
    // (1.0, 0.965, 0.93), then 0.0012 a metre up to 25 m ahead (0.918 at 10 m, 0.9 at 25 m).
    // Further ahead it falls faster, down to a floor of 0.25.
    const Case curve[] = {{-300.0f, 1.0f}, {-20.0f, 1.0f}, {-10.0f, 0.965f}, {0.0f, 0.93f}, {10.0f, 0.918f},
                          {25.0f, 0.9f},   {90.0f, 0.575f}, {200.0f, 0.25f}, {300.0f, 0.25f}};
    for (const Case& c : curve) EXPECT_NEAR(catch_up_of_lead(c.lead), c.factor, 1e-5f) << c.lead;
    // NaN compares false with every bound of the curve, so it needs its own check: such a lead
    // must leave the bot at full pace.
    EXPECT_EQ(catch_up_of_lead(std::nanf("")), 1.0f);

    const float lap = 100.0f;
    std::vector<Racer> racers;
    racers.push_back(at_progress(PlayerDriver{0}, 140.0f));
    racers.push_back(at_progress(PlayerDriver{1}, 150.0f));
    racers.push_back(at_progress(BotDriver{}, 160.0f));
    // The lead is taken to the faster player: 160 - 150 = 10 m. Measured to the slower one it
    // would be 20 m, and the curve would give 0.906.
    EXPECT_NEAR(catch_up_factor(racers, racers[2], lap), 0.918f, 1e-4f) << "the best player is 10 m behind";
    racers[1].finish_time = 50.0;
    EXPECT_NEAR(catch_up_factor(racers, racers[2], lap), catch_up_of_lead(20.0f), 1e-4f) << "finished players drop out";
    racers.push_back(at_progress(BotDriver{}, 440.0f));
    EXPECT_FLOAT_EQ(catch_up_factor(racers, racers[3], lap), 0.25f) << "300 m ahead";
    // Racer 1 is still JuniorRc but has finished, and the bots are JuniorRc too; neither counts,
    // so the bot runs at full pace.
    racers[0].mode = PhysicsMode::Arcade;
    EXPECT_EQ(catch_up_factor(racers, racers[2], lap), 1.0f) << "no JuniorRc player runs";
}

TEST(NoProgress, SevenSecondsWithoutFourMetresCountUpAndFiftyMetresClearTheCount) {
    const tavik::testing_support::LogWatch watch;
    Racer bot(some_car(), BotDriver{}, std::nullopt, 0);
    bot.name = "bot";
    // Feeds the same progress until the rule fires and returns the number of calls, the firing one
    // included.
    const auto stall = [&](float at) {
        int frames = 0;
        while (!no_progress(bot, at, 0.5f)) ++frames;
        return frames + 1;
    };
    EXPECT_FALSE(no_progress(bot, 10.0f, 0.5f)) << "the first frame sets the best progress";
    // The rule fires as soon as the time reaches 7 s; steps of 0.5 add up exactly in binary, so no
    // rounding blurs the count.
    EXPECT_EQ(stall(13.9f), 14) << "3.9 m is no progress: 14 frames of 0.5 s";
    EXPECT_EQ(bot.reset_count, 1u);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "race: bot made no progress for 7 s (1. time)"));
    EXPECT_EQ(stall(12.0f), 14);
    EXPECT_EQ(bot.reset_count, 2u);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "(2. time)"));
    EXPECT_FALSE(no_progress(bot, 40.0f, 0.5f));
    EXPECT_EQ(bot.reset_count, 2u) << "28 m past the stall keeps the count";
    // Measured from the latest stall at 12 m this is 50.5 m. From the first stall at 13.9 m it
    // would be 48.6 m, too little to clear the count.
    EXPECT_FALSE(no_progress(bot, 62.5f, 0.5f));
    EXPECT_EQ(bot.reset_count, 0u) << "more than 50 m past the stall";
    EXPECT_EQ(bot.stall_time, 0.0f);
}

TEST(AutomaticPutBack, AJuniorPlayerWhoLetsGoIsNeverStuck) {
    const TrackData track;
    Racer player(some_car(), PlayerDriver{0}, std::nullopt, 0);
    const CarState idle{{3.0f, 0.0f, 4.0f}, {0.0f, 1.0f, 0.0f}, false};
    for (int frame = 0; frame < 600; ++frame) {
        ASSERT_FALSE(put_back_due(player, track, idle, 1.0f / 60.0f).has_value()) << frame;
    }
    // Held on the throttle, a car that stays put is stuck after three seconds.
    player = Racer(some_car(), PlayerDriver{0}, std::nullopt, 0);
    const CarState pushing{idle.position, idle.up_axis, true};
    int frames = 0;
    std::optional<std::string> due;
    while (!due && frames < 600) {
        due = put_back_due(player, track, pushing, 0.1f);
        ++frames;
    }
    EXPECT_EQ(due, "stuck");
    // Three seconds are 30 frames of 0.1 s; the two spare frames allow for the rounding of summed
    // float steps.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
}

TEST(AutomaticPutBack, TheWrongWayThenTheRoofPutsBackUpsideDownAtOnce) {
    const TrackData track;
    Racer player(some_car(), PlayerDriver{0}, std::nullopt, 0);
    player.wrong_way = true;
    CarState car{{0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, true};
    for (int frame = 0; frame < 20; ++frame) {
        car.position.z -= 1.0f;  // driving on, not stuck
        ASSERT_FALSE(put_back_due(player, track, car, 0.1f).has_value());
    }
    EXPECT_NEAR(player.reset_timer, 2.0f, 1e-4f);
    // The 2 s gathered on the wrong way are still on reset_timer when the car rolls over, and the
    // first frame on the roof is enough for the put-back.
    car.up_axis = {0.0f, -2.0f, 0.1f};
    EXPECT_EQ(put_back_due(player, track, car, 0.1f), "upside down");
    EXPECT_EQ(player.reset_timer, 0.0f);
    car.up_axis = {0.5f, 0.5f, 0.0f};  // 0.5 of a 0.71 long axis: upright enough
    // With wrong_way cleared, the tilt is the one thing left that could run the timer, so a timer
    // of 0 shows that a 45 degree lean does not count.
    player.wrong_way = false;
    EXPECT_FALSE(put_back_due(player, track, car, 0.1f).has_value());
    EXPECT_EQ(player.reset_timer, 0.0f);
}

CarPose standing(float up_y = 1.0f, float speed = 0.0f) {
    CarPose pose;
    pose.up = {0.0f, up_y, 0.0f};
    pose.speed = speed;
    return pose;
}

TEST(RoamBot, ASlowBotReversesForOneAndAHalfSeconds) {
    RoamState roam;
    // 100 s outlast the 40 frames of 0.1 s, so no new arc replaces the steering and throttle set
    // here, and rng stays at 1.
    roam.timer = 100.0f;
    roam.steering = 0.6f;
    roam.throttle = 0.7f;
    std::uint32_t rng = 1;
    const CarReset home{"", {1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f}};
    std::vector<tavik::VehicleDriveInput> inputs;
    for (int frame = 0; frame < 40; ++frame) {
        const auto command = bot::roam(roam, rng, standing(), home, 0.1f);
        ASSERT_TRUE(command && std::holds_alternative<tavik::VehicleDriveInput>(*command));
        inputs.push_back(std::get<tavik::VehicleDriveInput>(*command));
        if (roam.reverse_time > 0.0f) {
            EXPECT_EQ(roam.slow_time, 0.0f);
        }
    }
    // The index of the first braking frame is also the number of frames driven forwards: 1.5 s are
    // 15 frames, give or take one for rounding.
    std::size_t first = 0;
    while (first < inputs.size() && inputs[first].brake == 0.0f) ++first;
    EXPECT_GE(first, 14u) << "slow for more than 1.5 s";
    EXPECT_LE(first, 16u);
    ASSERT_LT(first, inputs.size());
    EXPECT_FLOAT_EQ(inputs[first - 1].throttle, 0.7f);
    EXPECT_EQ(inputs[first].throttle, 0.0f);
    EXPECT_FLOAT_EQ(inputs[first].steer, -0.6f);
    EXPECT_FALSE(inputs[first].handbrake);
    int reversing = 0;
    // About 15 slow and 15 reversing frames leave some 10 of the 40, too few for a second
    // reversing, so the sum covers a single one.
    for (const auto& input : inputs) reversing += input.brake == 1.0f;
    EXPECT_GE(reversing, 15);
    EXPECT_LE(reversing, 16);
    EXPECT_EQ(rng, 1u) << "no arc was drawn";
}

TEST(RoamBot, OnItsRoofItGoesHomeAfterTwoSecondsOrAsksNothingWithoutAHome) {
    for (const bool has_home : {true, false}) {
        RoamState roam;
        roam.timer = 100.0f;
        std::uint32_t rng = 1;
        const std::optional<CarReset> home =
            has_home ? std::optional(CarReset{"", {1.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}}) : std::nullopt;
        int frame = 0;
        std::optional<BotCommand> command;
        do {
            command = bot::roam(roam, rng, standing(-1.0f, 3.0f), home, 0.25f);
            ++frame;
        } while (command && std::holds_alternative<tavik::VehicleDriveInput>(*command) && frame < 100);
        // Eight frames add up to exactly 2.0 s, which is not yet more than 2; the ninth makes it
        // 2.25 s.
        EXPECT_EQ(frame, 9) << "more than 2 s on the roof";
        EXPECT_EQ(roam.roof_time, 0.0f) << "it counts afresh";
        if (has_home) {
            ASSERT_TRUE(command && std::holds_alternative<CarReset>(*command));
            EXPECT_EQ(std::get<CarReset>(*command).reason, "on its roof");
            EXPECT_EQ(std::get<CarReset>(*command).position, glm::vec3(1.0f, 0.0f, 2.0f));
        } else {
            EXPECT_FALSE(command.has_value());
        }
    }
}

TEST(RoamBot, ArcsAreDrawnWhenTheTimerRunsOutAndTurnTheOtherWay) {
    RoamState roam;
    std::uint32_t rng = 12345;
    bot::roam(roam, rng, std::nullopt, std::nullopt, 0.1f);
    EXPECT_GE(std::abs(roam.steering), 0.45f);
    EXPECT_LE(std::abs(roam.steering), 1.0f);
    EXPECT_GE(roam.throttle, 0.45f);
    EXPECT_LT(roam.throttle, 0.8f);
    EXPECT_GE(roam.timer, 4.0f);
    const float first = roam.steering;
    // 0.05 s is less than the frame's 0.1 s, so the timer runs out within the next call and a
    // second arc is drawn.
    roam.timer = 0.05f;
    EXPECT_FALSE(bot::roam(roam, rng, std::nullopt, std::nullopt, 0.1f).has_value()) << "no pose, no request";
    EXPECT_LT(first * roam.steering, 0.0f) << "the next arc turns the other way";
}

}  // namespace
}  // namespace tavik_quil::race
