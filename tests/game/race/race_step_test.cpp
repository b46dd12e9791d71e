// The race step on a generated ring track with the real session: the
// countdown, laps and the finish as the car nodes are moved round the ring,
// the end of the race, places, and the help strength after the end.

#include "race/race_step.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/track_builders.hpp"
#include "race/race_step_rules.hpp"

namespace tavik_quil::race {
namespace {

TEST(RaceCountdown, BeepsAsTheWholeSecondsFallAndStartsTheClockAtZero) {
    struct Case {
        double countdown;
        float dt;
        std::vector<float> rates;
        double clock_after;
    };
    // The first row crosses 3 (3.2 - 0.7 = 2.5) and beeps once; the rows starting on 4.0 and 5.0
    // do not beep. In the third row 0.1 - 0.25 = -0.15 passes zero: two rates come back, and the
    // 0.15 s left over go to the clock.
    const std::vector<Case> cases = {
        {3.2, 0.7f, {1.0f}, 0.0},
        {4.0, 0.3f, {}, 0.0},
        {0.1, 0.25f, {1.4058957f, 1.6780045f}, 0.15},
        {5.0, 0.25f, {}, 0.0},
    };
    for (const Case& c : cases) {
        RaceSession session;
        session.running = true;
        session.countdown = c.countdown;
        tavik::Scene scene{"race"};
        const std::vector<float> rates = update_race(session, scene, {}, {}, c.dt);
        EXPECT_EQ(rates, c.rates) << c.countdown << " with dt " << c.dt;
        EXPECT_NEAR(session.clock, c.clock_after, 1e-6) << c.countdown;
    }
}

TEST(RaceCountdown, ANotRunningRaceOnlyHoldsTheCars) {
    RaceSession session;
    // The half-second step below would carry 0.1 past zero; a session that is not running must
    // leave it alone.
    session.countdown = 0.1;
    tavik::Scene scene{"race"};
    EXPECT_TRUE(update_race(session, scene, {}, {}, 0.5f).empty());
    EXPECT_DOUBLE_EQ(session.countdown, 0.1);
}

// Cars of plain nodes moved round a ring of 24 nodes, 40 m across; the start
// line is at node 0 and the track runs toward node 1.
struct RingRace : ::testing::Test {
    testing::RingSpec spec;
    RaceSession session;
    tavik::Scene scene{"race"};
    // Entry i belongs to session.racers[i], so the two lists must grow and be cleared together.
    std::vector<float> where;  // ring position of each car, in nodes
    const tavik::testing_support::LogWatch watch;

    RingRace() {
        session.track = testing::ring_track(spec);
        session.running = true;
        session.countdown = 0.0;
        session.settings.laps = 3;
    }
    std::size_t add(RacerDriver driver, float at, const std::string& name) {
        testing::CarTree tree = testing::car_tree(name);
        tavik::NodeItem car = tree.car;
        session.racers.emplace_back(car, std::move(driver), std::nullopt, session.track.start_node);
        where.push_back(at);
        // move writes to both where and the racer's node, so both entries must exist before it is
        // called.
        move(session.racers.size() - 1, at);
        // An index is returned, as a reference into racers could dangle once the next car is
        // added.
        return session.racers.size() - 1;
    }
    // The car at ring position `at`, its nose along the track.
    void move(std::size_t racer, float at) {
        where[racer] = at;
        // The whole ring is one full turn: position 6 of 24 nodes is 90 degrees, and a negative
        // position lies short of the line.
        const float angle = 2.0f * std::numbers::pi_v<float> * at / static_cast<float>(spec.nodes);
        testing::place(session.racers[racer].node, testing::ring_point(spec, at, spec.radius),
                       {0.0f, std::numbers::pi_v<float> - angle, 0.0f});
    }
    void frame(float dt = 0.1f) { update_race(session, scene, {}, {}, dt); }
    // Moves the car by `step` nodes a frame until it has gone `nodes` further.
    void drive(std::size_t racer, float nodes, float step = 0.25f) {
        // A whole lap of 24 nodes at 0.25 a frame is 96 frames, or 9.6 s of race time. The race
        // step runs after each small move, so it sees the car pass the line between two near
        // positions.
        const float end = where[racer] + nodes;
        // With negative nodes the car rolls backwards, its nose still along the track. The sign
        // lets one loop condition serve both ways, and min or max stops the car right on the end.
        const float sign = nodes < 0.0f ? -1.0f : 1.0f;
        while (sign * (end - where[racer]) > 1e-4f) {
            move(racer, sign > 0 ? std::min(where[racer] + step, end) : std::max(where[racer] - step, end));
            frame();
        }
    }
    const Racer& racer(std::size_t i) const { return session.racers[i]; }
    float lap_nodes() const { return static_cast<float>(spec.nodes); }
};

TEST_F(RingRace, ACarBehindTheLineStartsTimingAtItsFirstCrossingWithoutALap) {
    const std::size_t car = add(PlayerDriver{0}, -1.5f, "player");
    frame();
    EXPECT_TRUE(racer(car).before_line);
    // From -1.5 the first drive ends at -0.5, still short of the line, and the second at 0.5, past
    // it.
    drive(car, 1.0f);
    EXPECT_TRUE(racer(car).before_line);
    EXPECT_EQ(racer(car).laps, 0u);
    drive(car, 1.0f);
    EXPECT_FALSE(racer(car).before_line);
    EXPECT_EQ(racer(car).laps, 0u) << "the first crossing starts the lap";
    EXPECT_GT(racer(car).lap_start, 0.0);
    EXPECT_LT(racer(car).lap_start, session.clock);
    drive(car, lap_nodes());
    EXPECT_EQ(racer(car).laps, 1u);
    ASSERT_TRUE(racer(car).last_lap.has_value());
    EXPECT_NEAR(*racer(car).last_lap, 9.6, 0.15) << "96 steps of 0.1 s round the ring";
    EXPECT_EQ(racer(car).best_lap, racer(car).last_lap);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "race: lap 1 in 00:09:"));
}

TEST_F(RingRace, BackAndForthAcrossTheLineCountsNothing) {
    const std::size_t car = add(PlayerDriver{0}, 1.0f, "player");
    frame();
    EXPECT_FALSE(racer(car).before_line) << "a car past the line needs no first crossing";
    drive(car, lap_nodes() - 2.0f);  // to just short of the line
    drive(car, 2.0f);
    EXPECT_EQ(racer(car).laps, 1u);
    // The car goes from position 25 back to 23, over the line at 24. The lap stays counted;
    // crossed_back is set instead, and the next forward crossing clears it without adding a lap.
    drive(car, -2.0f);
    EXPECT_TRUE(racer(car).crossed_back);
    drive(car, 2.0f);
    EXPECT_EQ(racer(car).laps, 1u) << "crossing forwards again only makes up for the way back";
    EXPECT_FALSE(racer(car).crossed_back);
    drive(car, lap_nodes());
    EXPECT_EQ(racer(car).laps, 2u);
}

TEST_F(RingRace, TheThirdLapFinishesAndPracticeNeverDoes) {
    for (const bool practice : {false, true}) {
        SCOPED_TRACE(practice ? "practice" : "race");
        // add returns the racer's index, which has to match in both lists, so both are emptied;
        // clock and over still hold the first pass's result and are put back too.
        session.racers.clear();
        where.clear();
        session.clock = 0.0;
        session.over = false;
        session.settings.practice = practice;
        const std::size_t car = add(PlayerDriver{0}, 1.0f, practice ? "trainee" : "racer");
        frame();
        // From position 1 the car drives 72 nodes to 73 and passes the line at 24, 48 and 72:
        // three laps.
        drive(car, 3.0f * lap_nodes());
        EXPECT_EQ(racer(car).laps, 3u);
        EXPECT_EQ(racer(car).finish_time.has_value(), !practice);
        drive(car, lap_nodes());
        EXPECT_EQ(racer(car).laps, practice ? 4u : 3u) << "a finished car counts no more laps";
    }
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "race: racer finished in 00:"));
    EXPECT_FALSE(watch.saw(tavik::LogLevel::Info, "race: trainee finished"));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "race: over - Enter opens the Race Over menu"));
}

TEST_F(RingRace, PlacesFollowProgressAndLabelTheCarsAheadAndBehind) {
    // The car behind is added first, so the places cannot come from the order of the racers.
    const std::size_t slow = add(PlayerDriver{0}, 2.0f, "slow");
    const std::size_t fast = add(BotDriver{}, 6.0f, "fast");
    frame();
    EXPECT_EQ(racer(fast).place, 1u);
    EXPECT_EQ(racer(slow).place, 2u);
    EXPECT_FALSE(racer(fast).labels.first.has_value());
    ASSERT_TRUE(racer(fast).labels.second.has_value());
    EXPECT_EQ(racer(fast).labels.second->name, "slow");
    // The label's gap is half the distance in progress. Four of 24 nodes on a ring 40 m across are
    // about 21 m, so the gap is about 10.5, just over the 10 checked below.
    const float gap = 0.5f * std::abs(progress(racer(fast), session.track.lap_length) -
                                      progress(racer(slow), session.track.lap_length));
    EXPECT_NEAR(racer(fast).labels.second->gap, gap, 1e-3f);
    EXPECT_GT(gap, 10.0f);
    ASSERT_TRUE(racer(slow).labels.first.has_value());
    EXPECT_EQ(racer(slow).labels.first->name, "fast");
}

// Cars never seen inside a zone (on a grid short of the first zone, or off the
// track) have no distance yet: they stand behind every measured car, in the
// grid's order, and none of them reads first.
TEST_F(RingRace, CarsNotYetInAZoneStandBehindTheOthersInGridOrder) {
    const std::size_t measured = add(BotDriver{}, -1.5f, "short of the line");
    const std::size_t back = add(PlayerDriver{0}, -3.0f, "back of the grid");
    const std::size_t front = add(PlayerDriver{1}, -2.5f, "front of the grid");
    // The back car was added before the front one but holds the later slot, so sorting by racer
    // index would give the wrong places.
    session.racers[back].start_slot = 7;
    session.racers[front].start_slot = 1;
    for (const std::size_t off : {back, front})
        testing::place(session.racers[off].node, testing::ring_point(spec, where[off], spec.radius + 20.0f), {});
    frame();
    ASSERT_FALSE(racer(back).lap_started);
    EXPECT_EQ(racer(measured).place, 1u);
    EXPECT_EQ(racer(front).place, 2u);
    EXPECT_EQ(racer(back).place, 3u);
}

TEST_F(RingRace, TheWrongWayShowsAfterASecondOfFacingBack) {
    const std::size_t car = add(PlayerDriver{0}, 3.0f, "player");
    frame();
    EXPECT_FALSE(racer(car).facing_back);
    // Turned round where it stands.
    const float angle = 2.0f * std::numbers::pi_v<float> * 3.0f / lap_nodes();
    // move would turn the nose forwards again, so the car is placed directly; its yaw of -angle is
    // half a turn from the pi - angle used there.
    testing::place(racer(car).node, testing::ring_point(spec, 3.0f, spec.radius), {0.0f, -angle, 0.0f});
    // Nine frames are 0.9 s, short of the second. The two further frames below make 1.1 s, so the
    // rounding of ten summed steps of 0.1 does not matter.
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_TRUE(racer(car).facing_back);
    EXPECT_FALSE(racer(car).wrong_way);
    frame();
    frame();
    EXPECT_TRUE(racer(car).wrong_way);
}

TEST(RaceEnd, EndsWhenTheBotsAreDoneOrTwentySecondsAfterTheLastPlayer) {
    struct Case {
        const char* what;
        bool player_done;
        bool bot_done;
        float waited;  // seconds after the last player, in steps of 0.5
        bool over;
    };
    const Case cases[] = {
        {"a player still racing", false, true, 30.0f, false},
        {"a bot still racing, 19.5 s on", true, false, 19.5f, false},
        {"a bot still racing, 20 s on", true, false, 20.0f, false},
        {"a bot still racing, 20.5 s on", true, false, 20.5f, true},
        {"every car done", true, true, 0.5f, true},
    };
    const tavik::NodeItem car = tavik::Node::create("car");
    for (const Case& c : cases) {
        RaceSession session;
        session.racers.emplace_back(car, PlayerDriver{0}, std::nullopt, 0);
        session.racers.emplace_back(car, BotDriver{}, std::nullopt, 0);
        if (c.player_done) session.racers[0].finish_time = 90.0;
        if (c.bot_done) session.racers[1].finish_time = 95.0;
        // The loop makes waited / 0.5 calls: 40 for 20 s, which is not enough, and 41 for 20.5 s,
        // which is. The limit has to be passed, not just reached.
        for (float t = 0.0f; t < c.waited; t += 0.5f) end_lap_race(session, 0.5f);
        EXPECT_EQ(session.over, c.over) << c.what;
    }
}

TEST_F(RingRace, AfterTheEndTheHelpStrengthFallsByFivePerSecond) {
    const std::size_t car = add(PlayerDriver{0}, 3.0f, "player");
    session.racers[car].mode = PhysicsMode::JuniorRc;
    session.racers[car].assist_strength = 1.0f;
    session.over = true;
    frame(0.1f);
    EXPECT_NEAR(racer(car).assist_strength, 0.5f, 1e-6f);
    frame(0.1f);
    EXPECT_NEAR(racer(car).assist_strength, 0.0f, 1e-6f);
    // The strength went 1.0, 0.5, 0.0 at 0.5 a frame; another 0.5 off would make it negative, so
    // the fall has to stop at exactly 0.
    frame(0.1f);
    EXPECT_EQ(racer(car).assist_strength, 0.0f);
}

}  // namespace
}  // namespace tavik_quil::race
