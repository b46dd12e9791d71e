// A race session's start on a scene, the bots joining it and the restart:
// the slots the players and the bots take, the names and modes a restart
// keeps, the playground's countdown and the clockwork battle's names.

#include "race/race_start.hpp"

#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/grid_texts.hpp"
#include "game/race/track_builders.hpp"

namespace tavik_quil {
namespace {

using testing::put_extra;

// Slots stand 2 apart along x (0, -2, -4 and so on), so no two share a position and a slot can be
// told from its neighbour.
std::vector<glm::vec3> positions(std::size_t count) {
    std::vector<glm::vec3> list;
    for (std::size_t i = 0; i < count; ++i) list.push_back({-2.0f * static_cast<float>(i), 0.0f, 0.0f});
    return list;
}

// A level node with a generated ring's texts and a start car with a grid of `slots`.
struct RaceScene {
    tavik::Scene scene{"ring"};
    tavik::NodeItem start_car;

    explicit RaceScene(std::size_t slots, bool with_track = true) {
        // Without the track the scene holds just the start car, whose grid text is written even
        // for 0 slots.
        if (with_track) {
            const auto texts = testing::ring_texts();
            tavik::NodeItem level = tavik::Node::create("level");
            level.write()->tags.insert_or_assign(dravon_extras::level, tavik::TagData{});
            put_extra(level, dravon_extras::track_zones, testing::text_of(texts.zones));
            put_extra(level, dravon_extras::track_path, testing::text_of(texts.path));
            put_extra(level, dravon_extras::ai_nodes, testing::text_of(texts.ai_nodes));
            scene.add_node(level);
        }
        start_car = testing::start_car_with_grid(testing::grid_text(90.0, positions(slots)));
        scene.add_node(start_car);
    }
};

// Every pair holds a node of its own but the same string, so names that differ between bots have
// to come from the session.
std::vector<std::pair<std::string, tavik::NodeItem>> bots(std::size_t count) {
    std::vector<std::pair<std::string, tavik::NodeItem>> list;
    for (std::size_t i = 0; i < count; ++i) list.emplace_back("car", tavik::Node::create("bot"));
    return list;
}

std::vector<tavik::NodeItem> cars(std::size_t count) {
    std::vector<tavik::NodeItem> list;
    for (std::size_t i = 0; i < count; ++i) list.push_back(tavik::Node::create("player"));
    return list;
}

TEST(StartRace, MakesOnePlayerRacerPerCarOrDrivesTheStartCar) {
    RaceScene level(4);
    race::RaceSettings settings;
    settings.mode = PhysicsMode::Console;
    const auto session = race::start_race(level.scene, cars(2), settings, 77u);
    ASSERT_TRUE(session.has_value());
    ASSERT_EQ(session->racers.size(), 2u);
    EXPECT_EQ(session->racers[1].player_number(), 1u);
    EXPECT_EQ(session->racers[1].mode, PhysicsMode::Console);
    // Slots are handed out when bots join through add_racers; until then a player has none, though
    // the grid is already read.
    EXPECT_FALSE(session->racers[0].start_slot.has_value());
    EXPECT_EQ(session->grid.size(), 4u);
    EXPECT_EQ(session->rng, 77u);
    EXPECT_EQ(session->countdown, 5.0);
    EXPECT_FALSE(session->running);
    EXPECT_FALSE(session->track.ai_nodes.empty());

    // A seed of 0 becomes 1, while no seed at all leaves rng at 0, so the two cases stay apart.
    EXPECT_EQ(race::start_race(level.scene, {}, settings, 0u)->rng, 1u);
    const auto alone = race::start_race(level.scene, {}, settings, std::nullopt);
    ASSERT_TRUE(alone.has_value());
    ASSERT_EQ(alone->racers.size(), 1u);
    // With an empty car list the start car itself becomes the single player's node.
    EXPECT_EQ(alone->racers[0].node, level.start_car);
    EXPECT_EQ(alone->rng, 0u);
}

TEST(StartRace, NeedsAStartCarAndTrackDataOutsideBattleAndPlayground) {
    tavik::testing_support::LogWatch log;
    RaceScene no_track(0, false);
    race::RaceSettings settings;
    EXPECT_FALSE(race::start_race(no_track.scene, {}, settings, 1u).has_value());
    settings.playground = true;
    const auto playground = race::start_race(no_track.scene, {}, settings, 1u);
    ASSERT_TRUE(playground.has_value());
    EXPECT_EQ(playground->countdown, 0.0);
    // In place of the missing track data the playground gets one zone and a lap length of 1, not
    // 0.
    EXPECT_EQ(playground->track.zone_count, 1);
    EXPECT_EQ(playground->track.lap_length, 1.0f);
    // The watch was set up before the refused start, so the one line is the count for both starts
    // together.
    EXPECT_EQ(testing::lines_with(log, "race: no start grid on the start car - re-convert the level for opponents"), 1u);
    EXPECT_EQ(testing::lines_with(log, "race: no AI nodes"), 0u);

    tavik::Scene empty{"empty"};
    // The playground setting is still on, so the missing start car alone is what refuses this
    // start.
    EXPECT_FALSE(race::start_race(empty, {}, settings, 1u).has_value());
}

TEST(AddRacers, BotsTakeTheFrontOfTheGridAndThePlayersStandBehind) {
    RaceScene level(4);
    auto session = race::start_race(level.scene, cars(2), {}, 5u).value();
    session.add_racers(bots(3));
    ASSERT_EQ(session.racers.size(), 5u);
    // Racers keep the order in which they came, players first, while the slots put the bots first:
    // the three bots get 0 to 2, and player n gets 3 + n.
    EXPECT_EQ(session.racers[2].start_slot, 0u);
    EXPECT_EQ(session.racers[3].start_slot, 1u);
    EXPECT_EQ(session.racers[4].start_slot, 2u);
    EXPECT_EQ(session.racers[0].start_slot, 3u);
    // Past the level's four slots the second player gets a slot of its own behind them.
    EXPECT_EQ(session.racers[1].start_slot, 4u);
    // The grid grows by one slot for player 1, and the new slot must not lie on top of slot 3.
    ASSERT_EQ(session.grid.size(), 5u);
    EXPECT_NE(session.grid[4].position, session.grid[3].position);
    EXPECT_TRUE(session.running);
    // Adding bots draws from the session's generator, so it has moved on from the seed 5.
    EXPECT_NE(session.rng, 5u);
}

TEST(AddRacers, ABotPastTheGridStillTakesItsNumberAsSlot) {
    RaceScene level(2);
    auto session = race::start_race(level.scene, cars(1), {}, 5u).value();
    session.add_racers(bots(3));
    // Three bots and one player need four slots, but the level has two. The third bot still gets
    // slot 2, and the grid is extended to 4 so that each start_slot has a position.
    EXPECT_EQ(session.racers[3].start_slot, 2u);
    EXPECT_EQ(session.racers[0].start_slot, 3u);
    EXPECT_EQ(session.grid.size(), 4u);
}

TEST(Restart, KeepsNamesModesAndSlotsAndDrawsNewBotFactors) {
    RaceScene level(4);
    race::RaceSettings settings;
    settings.mode = PhysicsMode::JuniorRc;
    auto session = race::start_race(level.scene, cars(1), settings, 5u).value();
    session.add_racers(bots(2));
    session.racers[0].name = "Ann";
    session.racers[1].name = "Bob";
    // The bot's mode differs from the settings, so a restart that took the modes from there would
    // show.
    session.racers[1].mode = PhysicsMode::Simulation;
    session.racers[0].laps = 2;
    session.racers[2].finish_time = 12.0;
    // Together with the lines below this is the state of a race that is over; a restart has to
    // bring each value back to its start.
    session.countdown = -3.0;
    session.clock = 40.0;
    session.over = true;
    session.after_finish = 2.0f;
    const std::uint32_t rng = session.rng;
    const auto old_bot = std::get<BotDriver>(session.racers[1].driver);

    session.restart();
    EXPECT_EQ(session.racers[0].name, "Ann");
    EXPECT_EQ(session.racers[1].name, "Bob");
    EXPECT_EQ(session.racers[0].mode, PhysicsMode::JuniorRc);
    EXPECT_EQ(session.racers[1].mode, PhysicsMode::Simulation);
    EXPECT_EQ(session.racers[0].laps, 0u);
    EXPECT_EQ(session.racers[0].player_number(), 0u);
    EXPECT_EQ(session.racers[0].start_slot, 2u);
    EXPECT_EQ(session.racers[1].start_slot, 0u);
    EXPECT_FALSE(session.racers[2].finish_time.has_value());
    EXPECT_NE(session.rng, rng);
    EXPECT_NE(std::get<BotDriver>(session.racers[1].driver).rng, old_bot.rng);
    EXPECT_EQ(session.countdown, 5.0);
    EXPECT_EQ(session.clock, 0.0);
    EXPECT_FALSE(session.over);
    EXPECT_EQ(session.after_finish, 0.0f);

    settings.playground = true;
    auto playground = race::start_race(level.scene, cars(1), settings, 5u).value();
    // A new playground session already has a countdown of 0, so it is set to 3 first; otherwise a
    // restart that left it alone would pass.
    playground.countdown = 3.0;
    playground.restart();
    EXPECT_EQ(playground.countdown, 0.0);
}

TEST(AddRacers, TheClockworkBattleNamesItsBotsFromTheTableWrappingAtThirty) {
    RaceScene level(40);
    race::RaceSettings settings;
    settings.clockwork = true;
    auto session = race::start_race(level.scene, cars(1), settings, 5u).value();
    session.add_racers(bots(32));
    EXPECT_EQ(session.racers[1].name, race::clockwork_driver_name(0));
    // Racer 0 is the player, so bot n is racer n + 1. Bot 30 asks for name 30 and gets the name of
    // bot 0, as the table starts over after thirty.
    EXPECT_EQ(session.racers[31].name, race::clockwork_driver_name(30));
    EXPECT_EQ(session.racers[31].name, session.racers[1].name);
    EXPECT_EQ(session.racers[32].name, session.racers[2].name);
    // Rules out a lookup that gives all bots one name, which the wrapping checks alone would
    // accept.
    EXPECT_NE(session.racers[2].name, session.racers[1].name);
}

}  // namespace
}  // namespace tavik_quil
