// The AI driver's factors, its wander, and the put-back points it asks for.

#include "race/ai/bot_driver.hpp"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/race/straight_tracks.hpp"
#include "game/race/track_builders.hpp"
#include "race/random.hpp"

namespace tavik_quil {
namespace {

using namespace testing;

// Checks the parts of a bot driver that need no race: its factors, the random generator behind
// them, its wander, and the resets it asks for on small built tracks. Random numbers come from a
// state the caller holds and each draw advances, so a fixed state gives fixed results.
// driver_factors takes its draws from the session's state, and its result is compared with
// driver_from_draws given the same numbers. The track tests call reset_point and skip_ahead with
// locations made by hand.
TEST(DriverFactors, TheDrawsSetStateLaneSkillAndBranch) {
    struct Case {
        const char* what;
        std::array<float, 4> draws;
        Difficulty difficulty;
        std::uint32_t rng;
        float lane, skill;
        std::uint64_t seed;
    };
    // The largest float below 1, and the most next_unit can return when it scales 24 bits by
    // 2^-24.
    const float top = 1.0f - 0x1.0p-24f;
    // A draw of 0.5 gives the state 0x80000000 with its lowest bit set, which keeps it from being
    // 0, a lane of 0 in the range from -0.08 to 0.08, and the branch seed 500. The highest draw
    // gives seed 999, so 1000 is not reached.
    const Case cases[] = {
        {"all zero, easy", {0, 0, 0, 0}, Difficulty::Easy, 1u, -0.08f, 0.8f, 0},
        {"all zero, extreme", {0, 0, 0, 0}, Difficulty::Extreme, 1u, -0.08f, 1.0f, 0},
        {"the highest draws, medium", {top, top, top, top}, Difficulty::Medium, 0xFFFFFF01u, 0.08f, 0.95f, 999},
        {"halves, hard", {0.5f, 0.5f, 0.5f, 0.5f}, Difficulty::Hard, 0x80000001u, 0.0f, 0.975f, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BotDriver driver = bot::driver_from_draws(c.draws, c.difficulty);
        EXPECT_EQ(driver.rng, c.rng);
        EXPECT_NEAR(driver.lane_offset, c.lane, 1e-6f);
        EXPECT_NEAR(driver.skill, c.skill, 1e-6f);
        EXPECT_EQ(driver.branch_seed, c.seed);
        EXPECT_FALSE(driver.location);
    }
    // From the session's generator: four draws, a state that is never 0.
    std::uint32_t session = 12345;
    std::uint32_t copy = session;
    std::array<float, 4> draws{};
    for (float& d : draws) d = random::next_unit(copy);
    const BotDriver drawn = bot::driver_factors(session, Difficulty::Hard);
    // Equal states show that driver_factors took exactly four draws; one more or fewer would shift
    // everything drawn later from the session.
    EXPECT_EQ(session, copy);
    EXPECT_EQ(drawn.rng, bot::driver_from_draws(draws, Difficulty::Hard).rng);
}

TEST(Random, XorshiftStepsAndSeedsAZeroState) {
    std::uint32_t state = 1;
    // The result uses the upper 24 bits of the new state: 270369 >> 8 is 1056, and 1056 / 2^24 is
    // about 0.000063. A float holds 24 bits exactly, so no draw rounds up to 1.
    EXPECT_EQ(random::next_unit(state), static_cast<float>(270369u >> 8) * 0x1.0p-24f);
    EXPECT_EQ(state, 270369u);
    // Xorshift turns 0 into 0 again, so a zero state has to be seeded before it is stepped.
    std::uint32_t zero = 0;
    const float draw = random::next_unit(zero);
    EXPECT_NE(zero, 0u);
    EXPECT_GE(draw, 0.0f);
    EXPECT_LT(draw, 1.0f);
    EXPECT_EQ(random::clock_seed() & 1u, 1u);
}

// With a run seed, the states seeded one after another get the same seeds in
// every run, each its own; without one the clock seeds them again.
TEST(Random, ARunSeedSeedsTheZeroStatesTheSameInEveryRun) {
    const auto run = [](std::optional<std::uint32_t> seed) {
        // Setting the seed also restarts the series of seeds handed out, or the second run(1)
        // could not equal the first.
        random::set_run_seed(seed);
        std::vector<std::uint32_t> states(4, 0u);
        for (std::uint32_t& state : states) random::next_unit(state);
        return states;
    };
    const std::vector<std::uint32_t> first = run(1);
    EXPECT_EQ(run(1), first);
    EXPECT_EQ(std::set<std::uint32_t>(first.begin(), first.end()).size(), first.size()) << "each state its own";
    EXPECT_NE(run(2), first);
    EXPECT_NE(run(0), first);
    // The run seed is shared by the whole process and would otherwise carry over into later tests.
    random::set_run_seed(std::nullopt);
    EXPECT_EQ(random::fresh_seed() & 1u, 1u);
    EXPECT_NE(run(std::nullopt), run(std::nullopt)) << "the clock moved on";
}

TEST(Wander, MovesAtMost0_08PerSecondWithinItsRange) {
    BotDriver driver = bot::driver_from_draws({0.3f, 0.6f, 0.2f, 0.7f}, Difficulty::Medium);
    float previous = driver.wander;
    bool moved = false;
    for (int k = 0; k < 2000; ++k) {
        driver.wander_step(0.1f);
        // At 0.08 a second a step of 0.1 s may move 0.008; the rest is room for float rounding.
        EXPECT_LE(std::abs(driver.wander - previous), 0.008f + 1e-7f);
        EXPECT_LE(std::abs(driver.wander_target), 0.18f);
        EXPECT_LE(std::abs(driver.pace), 0.04f);
        EXPECT_LE(driver.wander_timer, 5.0f);
        moved = moved || driver.wander != previous;
        previous = driver.wander;
    }
    // A wander that never moved would satisfy all the limits above.
    EXPECT_TRUE(moved);
}

TEST(ResetPoint, OnTheNodeAheadFacingTheSeedsBranch) {
    // Node 11 leads on to node 12 on the ring and to node 24, the first after the ring's nodes 0
    // to 23.
    TrackData track = ring_track({.nodes = 24, .fork_at = 11});
    const AiLocation at_fork{10, 11, 0.5f, 0.0f, 0.0f};
    const CarReset even = bot::reset_point(track, at_fork, 8, "by the player");
    EXPECT_EQ(even.reason, "by the player");
    const glm::vec3 ring = track.ai_direction(11, 12), branch = track.ai_direction(11, 24);
    EXPECT_GT(glm::dot(even.direction, ring), 0.9999f) << "seed 8 takes next[8 mod 2]";
    // 7 mod 2 is 1, which picks the second way on, node 24.
    EXPECT_GT(glm::dot(bot::reset_point(track, at_fork, 7, "").direction, branch), 0.9999f);
    // The two ways must really differ in direction, or the checks above could not tell them apart.
    EXPECT_LT(glm::dot(ring, branch), 0.999f);

    // A racing line of 0 puts the point 10 % of the way from left to right.
    track.ai_nodes[11].racing_line = 0.0f;
    const AiNode& n = track.ai_nodes[11];
    const glm::vec3 tenth = n.left + (n.right - n.left) * 0.1f;
    EXPECT_LT(glm::length(bot::reset_point(track, at_fork, 8, "").position - tenth), 1e-4f);

    // At the end of a run, or where next leads back to the node itself, it faces along the segment.
    TrackData run = straight_track(3);
    EXPECT_EQ(bot::reset_point(run, {1, 2, 0.0f, 0.0f, 0.0f}, 0, "").direction, glm::vec3(0, 0, -1));
    // A node that leads to itself is no distance away, so no direction could be taken from it.
    run.ai_nodes[2].next = {2};
    EXPECT_EQ(bot::reset_point(run, {1, 2, 0.0f, 0.0f, 0.0f}, 0, "").direction, glm::vec3(0, 0, -1));
}

TEST(SkipAhead, GoesCountNodesOnAndClearsTheTimers) {
    const TrackData track = straight_track(8);
    BotDriver driver;
    EXPECT_FALSE(bot::skip_ahead(driver, track, 2)) << "no location";
    driver.location = AiLocation{2, 3, 0.5f, 0.0f, 0.0f};
    driver.stuck_timer = driver.reverse_timer = driver.trouble_timer = 1.0f;
    driver.reverse_count = 2;
    const std::optional<CarReset> reset = bot::skip_ahead(driver, track, 2);
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->reason, "no progress");
    // The count starts from the node ahead, not the one behind: 3 + 2 = 5.
    EXPECT_EQ(reset->position, track.ai_nodes[5].midpoint());
    EXPECT_EQ(driver.location->from, 2u) << "the location stays";
    EXPECT_EQ(driver.stuck_timer + driver.reverse_timer + driver.trouble_timer, 0.0f);
    EXPECT_EQ(driver.reverse_count, 0u);
    // Fifty nodes on would be far past the track's eight.
    const std::optional<CarReset> at_end = bot::skip_ahead(driver, track, 50);
    ASSERT_TRUE(at_end);
    EXPECT_EQ(at_end->position, track.ai_nodes[7].midpoint()) << "it stops at the last node";
}

}  // namespace
}  // namespace tavik_quil
