// Battle tag in the race: the race start builds the battle on the arena, the
// bots joining grow its lists, a restart starts it afresh, the race step
// places by its standings and ends at the first win.

#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/grid_texts.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "objects/battle_frame.hpp"
#include "race/race_standings.hpp"
#include "race/race_start.hpp"
#include "race/race_step.hpp"
#include "race/random.hpp"

namespace tavik_quil {
namespace {

// Takes battle tag through the race's own calls: start_race builds the battle with the session,
// add_racers brings the bots in, and update_race and restart carry it on. The fixture sets up the
// scene and settings once, and start() turns them into a session where racer 0 is the player and
// racers 1 to 3 are bots. The tests then write the holder, the clock or the hold times straight
// into the session and check what the next call makes of them. The spark test needs no scene and
// passes its own generator state from call to call.
tavik::NodeItem star_object(const std::string& name, const glm::vec3& position) {
    tavik::NodeItem node = testing::placed_node(name, position);
    node.write()->tags[dravon_extras::object] = tavik::TagData{};
    testing::set_extra(node, dravon_extras::object_type, std::int64_t{50});
    return node;
}

struct BattleArena : ::testing::Test {
    BattleArena() {
        std::vector<glm::vec3> slots;
        // The slots lie at x 0, -3, -6 and -9, which makes one for each of the four racers that
        // start() brings together.
        for (int i = 0; i < 4; ++i) slots.push_back({-3.0f * static_cast<float>(i), 0.0f, 0.0f});
        scene.add_node(testing::start_car_with_grid(testing::grid_text(90.0, slots)));
        scene.add_node(star);
        scene.add_node(star_object("star1", {0.0f, 0.0f, 20.0f}));
        settings.battle = true;
        settings.one_star = false;
    }
    // The bots join after start_race has already built the battle for one player, so the battle's
    // per-car lists have to grow from one entry to four. The seed is the same on each call, which
    // lets two sessions be compared draw for draw.
    RaceSession start() {
        RaceSession session = race::start_race(scene, {testing::placed_node("player", {30.0f, 0.0f, 0.0f})}, settings, 9u)
                                  .value();
        std::vector<std::pair<std::string, tavik::NodeItem>> bots;
        // The bots stand at x 40, 45 and 50, so the first is 10 m from the player at x 30.
        for (int i = 0; i < 3; ++i)
            bots.emplace_back("car", testing::placed_node("bot" + std::to_string(i), {40.0f + 5.0f * i, 0.0f, 0.0f}));
        session.add_racers(bots);
        return session;
    }

    // Declared ahead of the scene, so it exists before anything the tests look for is logged.
    const tavik::testing_support::LogWatch log;
    tavik::Scene scene{"arena"};
    tavik::NodeItem star = star_object("star0", {0.0f, 0.0f, -20.0f});
    race::RaceSettings settings;
};

TEST_F(BattleArena, TheStartBuildsTheBattleAndTheBotsGrowItsLists) {
    RaceSession session = start();
    ASSERT_TRUE(session.battle);
    EXPECT_EQ(session.battle->stars.size(), 2u);
    EXPECT_EQ(session.battle->arena_points.size(), 6u) << "four slots and two stars";
    EXPECT_EQ(session.battle->times.size(), 4u);
    EXPECT_EQ(testing::lines_with(log, "battle: 2 stars, 6 arena points, taken over by contact"), 1u);
    EXPECT_EQ(testing::lines_with(log, "race: no AI nodes"), 0u);

    // A time changed by hand tells a fresh battle from one that was kept: only a new start brings
    // it back to 120.
    session.battle->times[2] = 3.0;
    session.restart();
    EXPECT_EQ(session.battle->times[2], 120.0);

    settings.battle = false;
    settings.playground = true;
    EXPECT_FALSE(race::start_race(scene, {}, settings, 1u)->battle);
}

// A given seed repeats the battle's draws, and they are not the session's.
TEST_F(BattleArena, TheBattleDrawsFromAGeneratorOfItsOwnThatAGivenSeedRepeats) {
    // The state comes in by value, so the draws advance a copy and the session's own generators
    // stay where they are.
    const auto draws = [](std::uint32_t state, int count) {
        std::vector<float> values;
        for (int i = 0; i < count; ++i) values.push_back(random::next_unit(state));
        return values;
    };
    const RaceSession first = start();
    const RaceSession again = start();
    ASSERT_TRUE(first.battle && again.battle);
    EXPECT_EQ(first.battle->rng, again.battle->rng);
    const std::vector<float> battle = draws(first.battle->rng, 4);
    // Five values give two runs of four, 0 to 3 and 1 to 4. A battle generator copied from the
    // session's, or copied one draw later, would match one of them.
    const std::vector<float> session = draws(first.rng, 5);
    EXPECT_NE(battle, std::vector<float>(session.begin(), session.begin() + 4));
    EXPECT_NE(battle, std::vector<float>(session.begin() + 1, session.end())) << "the session's stream, one draw on";
}

TEST_F(BattleArena, PlacesFollowTheStandingsAndTheFirstWinEndsTheBattle) {
    RaceSession session = start();
    // With the countdown at zero the holder's time runs in the very next step.
    session.countdown = 0.0;
    session.clock = 30.0;
    session.battle->holder = 2;
    // The 0.02 s step uses up racer 2's last 0.01 s, so it wins. The rest rank by time left, 50,
    // 80 and 100, which puts racers 1, 3 and 0 second, third and fourth.
    session.battle->times = {100.0, 50.0, 0.01, 80.0};
    race::update_race(session, scene, {}, {}, 0.02f);

    ASSERT_TRUE(session.racers[2].finish_time);
    EXPECT_TRUE(session.over);
    EXPECT_EQ(testing::lines_with(log, "battle: over - Enter for the menu"), 1u);
    const std::vector<std::uint32_t> places{4, 2, 1, 3};
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(session.racers[i].place, places[i]) << i;

    // A step after the end must leave the count of log lines at one, so the end is announced once
    // and not on each frame.
    race::update_race(session, scene, {}, {}, 0.02f);
    EXPECT_EQ(testing::lines_with(log, "battle: over - Enter for the menu"), 1u);
    EXPECT_NEAR(session.battle->times[1], 50.0, 1e-9) << "nobody's time runs once the battle is over";
}

TEST_F(BattleArena, TheHudStandingsCarryTheHolderTimesAndPointers) {
    RaceSession session = start();
    // An update that is not running and takes no time gives the battle the car positions without a
    // pick-up, so the holder can then be set by hand.
    session.battle->update(scene, session.racers, false, 0.0, 0.0f);
    session.battle->holder = 1;
    session.battle->times[1] = 42.0;
    const hud::Standings shown = race_standings(session);
    ASSERT_TRUE(shown.battle);
    EXPECT_EQ(shown.battle->holder, 1u);
    EXPECT_EQ(shown.battle->time_left(1), 42.0);
    ASSERT_EQ(shown.battle->star_pointers.size(), 4u);
    EXPECT_FALSE(shown.battle->star_pointer(1)) << "the holder gets no arrow";
    ASSERT_TRUE(shown.battle->star_pointer(0));
    EXPECT_NEAR(shown.battle->star_pointer(0)->distance, 10.0f, 1e-4f) << "from the player at x 30 to the holder at 40";

    settings.battle = false;
    settings.playground = true;
    EXPECT_FALSE(race_standings(*race::start_race(scene, {}, settings, 1u)).battle);
}

TEST(BattleSparks, FiftyASecondWithTheFractionDrawn) {
    std::uint32_t rng = 3;
    // 0.02 s at fifty a second is exactly one spark, with no fraction left to draw for.
    EXPECT_EQ(battle::spark_count(0.02f, rng), 1u);
    EXPECT_EQ(battle::spark_count(0.0f, rng), 0u);
    int extra = 0;
    for (int i = 0; i < 400; ++i) {
        // 0.25 s comes to 12.5 sparks: twelve are certain and the half decides on a thirteenth.
        const std::uint32_t count = battle::spark_count(0.25f, rng);
        ASSERT_TRUE(count == 12u || count == 13u) << count;
        extra += count == 13u ? 1 : 0;
    }
    // At even odds 400 draws give about 200 extras with a standard deviation of 10, so the bounds
    // lie five deviations out on either side.
    EXPECT_GT(extra, 150) << "one more about half the time";
    EXPECT_LT(extra, 250);
}

}  // namespace
}  // namespace tavik_quil
