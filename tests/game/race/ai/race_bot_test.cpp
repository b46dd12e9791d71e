// The race bot's frame step: its trouble and reversing rules, the branch it
// takes, the speed it plans and the steering it gives.

#include "race/ai/race_bot.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "game/race/straight_tracks.hpp"
#include "game/race/track_builders.hpp"
#include "race/ai/lookahead.hpp"

namespace tavik_quil {
namespace {

using namespace testing;
using tavik::VehicleDriveInput;

// A straight run toward -z with one lap zone over all of it.
TrackData zoned_straight(std::size_t nodes = 30) {
    TrackData track = straight_track(nodes);
    TrackZone zone;
    // The nodes stand 10 m apart, so 30 of them run from z = 0 to -290. The centre at -145 with a
    // half length of 150 lets the zone reach 5 m past both ends, and its half width of 5 m covers
    // more than the 3 m to each track edge.
    zone.center = {0, 0, -5.0f * static_cast<float>(nodes - 1)};
    zone.half_size = {5.0f, 4.0f, 5.0f * static_cast<float>(nodes)};
    track.zones.push_back(zone);
    return track;
}

BotDriver steady_driver() {
    BotDriver driver = bot::driver_from_draws({0.5f, 0.5f, 0.5f, 0.0f}, Difficulty::Hard);
    driver.wander_timer = 1e9f;  // no wander, no pace: the plain racing line
    return driver;
}

CarPose pose_at(glm::vec3 position, float speed = 0.0f) {
    CarPose pose;
    pose.position = position;
    pose.speed = speed;
    pose.top_speed = 12.0f;
    pose.wheelbase = 0.3f;
    pose.max_steer = 0.5f;
    return pose;
}

// The reference points into the command. With a temporary command the caller must copy the result
// or read a field within the same expression, as the tests below do. After a reset the test is
// marked failed but runs on with a neutral input.
const VehicleDriveInput& controls(const BotCommand& command) {
    const auto* input = std::get_if<VehicleDriveInput>(&command);
    EXPECT_NE(input, nullptr) << "a reset: " << std::get<CarReset>(command).reason;
    static const VehicleDriveInput none;
    return input ? *input : none;
}

// Steps at dt until a reset comes; answers the reason and the time it took.
std::pair<std::string, float> until_reset(BotDriver& driver, const TrackData& track, const CarPose& pose, float dt,
                                          int most_steps = 1000) {
    // The pose stays fixed whatever the bot commands, so only its timers move. Counting from 1
    // includes the frame that brings the reset in the time; an empty reason with 0 s means none
    // came.
    for (int k = 1; k <= most_steps; ++k) {
        const BotCommand command = bot::drive(driver, track, pose, dt);
        if (const auto* reset = std::get_if<CarReset>(&command)) return {reset->reason, dt * static_cast<float>(k)};
    }
    return {"", 0.0f};
}

TEST(RaceBot, WithoutAiNodesItStandsStill) {
    TrackData track = zoned_straight();
    track.ai_nodes.clear();
    BotDriver driver = steady_driver();
    // Without nodes there is nowhere to be put back to, so the answer must be a neutral input and
    // not a reset.
    const VehicleDriveInput input = controls(bot::drive(driver, track, pose_at({0, 0, -10}), 0.1f));
    EXPECT_EQ(input.throttle, 0.0f);
    EXPECT_EQ(input.brake, 0.0f);
    EXPECT_EQ(input.steer, 0.0f);
    EXPECT_FALSE(driver.location);
}

TEST(RaceBot, TroubleForTwoSecondsAsksForAResetNamingTheFirstTrouble) {
    const TrackData track = zoned_straight();
    CarPose on_roof = pose_at({0, 0, -50});
    on_roof.up = {0, -1, 0};
    CarPose on_side = pose_at({0, 0, -50});
    // The up axis still points slightly upward here: a car need not be fully turned over to count
    // as upside down.
    on_side.up = {1, 0.29f, 0};
    CarPose off_track_on_roof = on_roof;
    // Three troubles hold at once, and the expected reason shows that the roof is named before the
    // track and the zone.
    off_track_on_roof.position = {7, 0, -50};  // also outside the zone
    CarPose broken = pose_at({0, 0, -50});
    // Every ordered comparison with a NaN is false, so a plain "up.y below a limit" would take
    // this car for upright. It has to count as trouble.
    broken.up = {0, NAN, 0};
    struct Case {
        const char* what;
        CarPose pose;
        const char* reason;
    };
    const Case cases[] = {
        {"on its roof inside a zone", on_roof, "upside down"},
        {"on its side", on_side, "upside down"},
        {"on its roof off the track", off_track_on_roof, "upside down"},
        {"an up axis that is no number", broken, "upside down"},
        {"6.5 m beside a 6 m track", pose_at({6.5f, 0, -50}), "off the track"},
        {"on the track but outside every zone", pose_at({4.0f, 0, -50}), "out of every zone"},
    };
    TrackData narrow_zone = track;
    // The last case needs a place that counts as on the track but lies outside the zone. At x = 4
    // the car would still be inside the usual 5 m half width; 3.5 m leaves it out. The car at 6.5
    // m is outside both, and the track is named first.
    narrow_zone.zones[0].half_size.x = 3.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotDriver driver = steady_driver();
        const auto [reason, seconds] = until_reset(driver, narrow_zone, c.pose, 0.125f);
        EXPECT_EQ(reason, c.reason);
        // The comparison can be exact because multiples of 1/8 s carry no rounding: 16 frames make
        // 2.0 s, which does not trigger, and 17 make 2.125 s.
        EXPECT_EQ(seconds, 2.125f) << "the first frame past 2 s";
        EXPECT_EQ(driver.trouble_timer, 0.0f);
    }
    // Back inside a zone, upright, the count starts afresh.
    BotDriver driver = steady_driver();
    // These 15 frames make 1.5 s, short of the limit, so no reset clears the timer; the single
    // upright frame that follows must do it.
    for (int k = 0; k < 15; ++k) bot::drive(driver, track, on_roof, 0.1f);
    bot::drive(driver, track, pose_at({0, 0, -50}), 0.1f);
    EXPECT_EQ(driver.trouble_timer, 0.0f);
}

TEST(RaceBot, HeldAgainstAWallItReversesTwiceThenAsksForAReset) {
    const TrackData track = zoned_straight();
    BotDriver driver = steady_driver();
    const CarPose stuck = pose_at({0, 0, -52}, 0.0f);
    const float dt = 0.125f;
    std::vector<int> reversal_starts;
    bool was_reversing = false;
    std::optional<CarReset> reset;
    int reset_frame = -1;
    for (int k = 0; k < 200 && !reset; ++k) {
        const BotCommand command = bot::drive(driver, track, stuck, dt);
        if (const auto* r = std::get_if<CarReset>(&command)) {
            reset = *r;
            reset_frame = k;
            break;
        }
        const VehicleDriveInput& input = std::get<VehicleDriveInput>(command);
        // Full brake without throttle at a standstill is how a reversal shows in the commands.
        // Comparing with the frame before records only the start of each run.
        const bool reversing = input.brake == 1.0f && input.throttle == 0.0f;
        if (reversing && !was_reversing) reversal_starts.push_back(k);
        was_reversing = reversing;
    }
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->reason, "stuck after 3 reverses");
    // Ten frames of 1/8 s pass 1.2 s stuck, then eight frames back, twice; the
    // third detection (frame 45) asks for the reset in the very next frame.
    EXPECT_EQ(reversal_starts, (std::vector<int>{10, 28}));
    // The detecting frame itself still drives forward, so each effect shows one frame later.
    // Frames 0 to 9 detect and 10 to 17 back up; 18 to 27 detect and 28 to 35 back up; 36 to 45
    // detect for the third time, and frame 46 asks for the reset.
    EXPECT_EQ(reset_frame, 46);
    // The reset clears the reversals as well, so the car starts from its new place with the full
    // number of tries.
    EXPECT_EQ(driver.reverse_count, 0u);
    EXPECT_EQ(driver.reverse_timer, 0.0f);

    // Driving off above 1.8 m/s forgives the reversals.
    BotDriver forgiven = steady_driver();
    for (int k = 0; k < 10; ++k) bot::drive(forgiven, track, stuck, dt);
    ASSERT_EQ(forgiven.reverse_count, 1u);
    // Eight frames let the reversal run out first, so the next two calls test the speed rule
    // alone. The limit is strict: 1.8 m/s keeps the count and 1.9 m/s clears it.
    for (int k = 0; k < 8; ++k) bot::drive(forgiven, track, stuck, dt);
    bot::drive(forgiven, track, pose_at({0, 0, -50}, 1.8f), dt);
    EXPECT_EQ(forgiven.reverse_count, 1u) << "1.8 m/s is not yet driving off";
    bot::drive(forgiven, track, pose_at({0, 0, -50}, 1.9f), dt);
    EXPECT_EQ(forgiven.reverse_count, 0u);
}

TEST(RaceBot, AtAForkTheLookAheadAndTheResetPointTakeTheirOwnBranches) {
    // The ring's own nodes are 0 to 23, so the branch begins at index 24. Node 11 has two ways on,
    // to 12 and to 24.
    const TrackData track = ring_track({.nodes = 24, .fork_at = 11});
    const AiLocation before_fork{10, 11, 0.5f, 0.0f, 0.0f};
    const CarPose pose = pose_at(track.ai_nodes[10].midpoint());
    const std::vector<PathPoint> ahead = track::lookahead_points(track, before_fork, pose, 30.0f, 0.0f, 8);
    // Index 0 is the car, 1 the line beside it, 2 the fork node and 3 the first node after the
    // choice.
    ASSERT_GE(ahead.size(), 5u);
    EXPECT_EQ(ahead[2].point, track::racing_point(track, 11, 0.0f));
    EXPECT_EQ(ahead[3].point, track::racing_point(track, 24, 0.0f)) << "(11 + 8) mod 2 = 1: the branch";
    // The same 8 goes to both calls, yet the look-ahead adds the node's index before taking the
    // remainder and the reset point does not, so they part here. A change to either rule moves the
    // bot to another branch.
    const CarReset reset = bot::reset_point(track, before_fork, 8, "");
    EXPECT_GT(glm::dot(reset.direction, track.ai_direction(11, 12)), 0.9999f) << "8 mod 2 = 0: the ring";
}

TEST(LookAhead, StartsAtTheCarAndStopsPastItsReachOrAtTheEnd) {
    const TrackData track = straight_track(10);
    const CarPose pose = pose_at({1, 0, -15});
    // The car is at x = 1 and the shifted line at 0.1 * 6 = 0.6, so the first step is 0.4 m
    // sideways. Nodes 2, 3 and 4 follow at 5.4, 15.4 and 25.4 m.
    const std::vector<PathPoint> points = track::lookahead_points(track, {1, 2, 0.5f, 0, 0}, pose, 25.0f, 0.1f, 0);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].point, pose.position);
    EXPECT_EQ(points[0].s, 0.0f);
    EXPECT_NEAR(points[1].point.x, 0.6f, 1e-5f) << "the racing line shifted by a tenth of 6 m";
    EXPECT_NEAR(points[1].s, 0.4f, 1e-5f);
    EXPECT_NEAR(points[4].s, 25.4f, 1e-4f) << "the first point past 25 m is the last";
    // The straight is open, so a reach of 1000 m ends at node 9: the car, the line point and that
    // last node.
    EXPECT_EQ(track::lookahead_points(track, {8, 9, 0.0f, 0, 0}, pose, 1000.0f, 0.0f, 0).size(), 3u);
    // The two equal points at 4 m form a span of no length that the search has to step over. At 5
    // m the last span gives (5 - 4) / (6 - 4) = 0.5, hence x = 1. Lengths outside the list are
    // held to its ends.
    const PathPoint list[] = {{{0, 0, 0}, 0.0f}, {{0, 0, -4}, 4.0f}, {{0, 0, -4}, 4.0f}, {{2, 0, -4}, 6.0f}};
    EXPECT_EQ(track::point_at_length(list, 2.0f), glm::vec3(0, 0, -2));
    EXPECT_EQ(track::point_at_length(list, 5.0f), glm::vec3(1, 0, -4));
    EXPECT_EQ(track::point_at_length(list, 9.0f), glm::vec3(2, 0, -4));
    EXPECT_EQ(track::point_at_length(list, -1.0f), glm::vec3(0, 0, 0));
}

TEST(RaceBot, TheSpeedPlan) {
    const BotDriver driver = steady_driver();
    const CarPose pose = pose_at({0, 0, 0});
    const float straight_limit = pose.top_speed * driver.pace_factor() * 1.1f;
    const TrackData straight = straight_track(20);
    const auto points_on = [&](const TrackData& track, float reach) {
        return track::lookahead_points(track, track.locate(pose.position, std::nullopt).value(), pose, reach, 0.0f, 0);
    };
    // The 100 m of reach stay well within the 190 m track and hold no bend, so only the car's own
    // top speed limits the plan.
    EXPECT_FLOAT_EQ(bot::speed_limit(driver, pose, points_on(straight, 100.0f)), straight_limit);

    // A tight ring: the corner speed for 18 m/s^2 of side grip, raised by the braking room.
    RingSpec tight;
    tight.radius = 6.0f;
    tight.nodes = 16;
    const TrackData ring = ring_track(tight);
    const CarPose on_ring = pose_at(ring.ai_nodes[0].midpoint());
    const std::vector<PathPoint> around =
        track::lookahead_points(ring, ring.locate(on_ring.position, std::nullopt).value(), on_ring, 40.0f, 0.0f, 0);
    const float limit = bot::speed_limit(driver, on_ring, around);
    EXPECT_LT(limit, std::sqrt(18.0f * driver.pace_factor() * 6.0f * 1.15f) + 6.0f);
    // The line may run somewhat tighter than the nominal 6 m, so the floor allows a radius 15 %
    // smaller. With a pace factor of 1 that is sqrt(18 * 5.1) = 9.6 m/s.
    EXPECT_GT(limit, std::sqrt(18.0f * driver.pace_factor() * 6.0f * 0.85f));

    // The pedals: full throttle below the limit, a brake above it, nothing within half a metre a second.
    const struct {
        // The brake is not simply proportional to the excess: 0.6 m/s too fast gives 0.2, 2 m/s
        // gives 0.5, and 10 m/s gives the full pedal.
        float wanted, speed, throttle, brake;
    } pedal_cases[] = {{10, 9.4f, 1, 0}, {10, 9.6f, 0, 0}, {10, 10.4f, 0, 0}, {10, 10.6f, 0, 0.2f},
                       {10, 12.0f, 0, 0.5f}, {10, 20.0f, 0, 1}};
    for (const auto& c : pedal_cases) {
        SCOPED_TRACE(c.speed);
        const bot::Pedals p = bot::pedals_for(c.wanted, c.speed);
        EXPECT_EQ(p.throttle, c.throttle);
        EXPECT_FLOAT_EQ(p.brake, c.brake);
    }

    // The catch-up factor holds a bot back.
    TrackData zoned = zoned_straight();
    BotDriver bot_driver = steady_driver();
    // Half the straight's limit leaves room for full throttle at a factor of 1; at 0.25 the same
    // speed must already be too fast.
    CarPose slowed = pose_at({0, 0, -20}, 0.5f * straight_limit);
    slowed.speed_factor = 0.25f;
    EXPECT_GT(controls(bot::drive(bot_driver, zoned, slowed, 0.1f)).brake, 0.0f);
    slowed.speed_factor = 1.0f;
    EXPECT_EQ(controls(bot::drive(bot_driver, zoned, slowed, 0.1f)).throttle, 1.0f);
}

// A damaged track whose next node lies 1e12 m on: the plan samples a bounded
// stretch instead of reserving room for 5e11 samples.
TEST(RaceBot, AFarAwayNodeDoesNotMakeThePlanSampleWithoutBound) {
    TrackData track = zoned_straight(4);
    for (std::size_t i : {2u, 3u}) {
        // Both edges move together, which keeps the node's width. Nodes 2 and 3 then coincide, so
        // the track also holds a segment of no length.
        track.ai_nodes[i].left.z = -1e12f;
        track.ai_nodes[i].right.z = -1e12f;
    }
    // Infinite coordinates make the distances no numbers: one sample, no cast of a NaN.
    TrackData infinite = track;
    infinite.ai_nodes[3].left.z = infinite.ai_nodes[3].right.z = std::numeric_limits<float>::infinity();
    // Each track is driven from near the start and from the far node, where the car stands on the
    // zero-length or infinite segment.
    for (const TrackData* damaged : {&track, &infinite})
        for (const glm::vec3 at : {glm::vec3(0, 0, -5), glm::vec3(0, 0, -1e12f)}) {
            BotDriver driver = steady_driver();
            const BotCommand command = bot::drive(driver, *damaged, pose_at(at, 3.0f), 0.1f);
            // Either command will do; what matters is that the call comes back.
            EXPECT_TRUE(std::holds_alternative<VehicleDriveInput>(command) || std::holds_alternative<CarReset>(command));
        }
}

TEST(RaceBot, SteersTowardTheLineOnTheVehiclesSide) {
    const TrackData track = zoned_straight();
    struct Case {
        const char* what;
        float x;
        float sign;  // of the steering: positive is left
    };
    for (const Case c : {Case{"right of the line", 2.0f, 1.0f}, Case{"left of the line", -2.0f, -1.0f}}) {
        SCOPED_TRACE(c.what);
        BotDriver driver = steady_driver();
        const VehicleDriveInput input = controls(bot::drive(driver, track, pose_at({c.x, 0, -50}, 5.0f), 0.1f));
        // A car right of the line has to come left, which is positive, and the reverse.
        EXPECT_EQ(std::copysign(1.0f, input.steer), c.sign);
        EXPECT_LE(std::abs(input.steer), 1.0f);
        EXPECT_FALSE(input.handbrake);
        EXPECT_FALSE(input.recover);
    }
    BotDriver driver = steady_driver();
    EXPECT_NEAR(controls(bot::drive(driver, track, pose_at({0, 0, -50}, 5.0f), 0.1f)).steer, 0.0f, 1e-6f);
}

TEST(RaceBot, TheDriverInterfaceKeepsTheBotsState) {
    const TrackData track = zoned_straight();
    RaceBot bot(track, steady_driver());
    Driver& driver = bot;
    const std::optional<BotCommand> command = driver.drive(pose_at({0, 0, -52}), 0.1f);
    ASSERT_TRUE(command);
    EXPECT_TRUE(std::holds_alternative<VehicleDriveInput>(*command));
    ASSERT_TRUE(bot.state().location);
    // With 10 m between nodes, z = -52 lies between node 5 at -50 and node 6 at -60. The location
    // is found in the bot's own state, although the call went through the base class.
    EXPECT_EQ(bot.state().location->from, 5u);
}

}  // namespace
}  // namespace tavik_quil
