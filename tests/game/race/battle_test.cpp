// Battle tag on scripted fields: car nodes placed by hand each frame, stars as
// level objects, no physics bodies.
#include "race/battle.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "engine/state/scene/scene_fakes.hpp"
#include "game/app/node_fixture.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik_quil {
namespace {

using testing::move_node;
using testing::placed_node;

// Steps a Battle by hand through its rounds: a star is picked up, rises, rides with its holder and
// is taken over by closeness or contact while the holder's time runs down. Stars go into the scene
// before start(), which builds the battle from it, and step() then moves the clock and updates the
// battle with the current racers. An update sizes the per-car lists and reads the car positions,
// so several tests take a step of no time before they hand out the star or ask for a target.
// Others write the holder, times and cooldowns directly to reach a state at once.
tavik::NodeItem star_object(const std::string& name, const glm::vec3& position) {
    tavik::NodeItem node = placed_node(name, position);
    node.write()->tags[dravon_extras::object] = tavik::TagData{};
    testing::set_extra(node, dravon_extras::object_type, std::int64_t{50});
    return node;
}

// Differs from a star only in its object type, 30 in place of 50. Battle::start counts such a node
// among the arena points and not among the stars.
tavik::NodeItem point_object(const std::string& name, const glm::vec3& position) {
    tavik::NodeItem node = placed_node(name, position);
    node.write()->tags[dravon_extras::object] = tavik::TagData{};
    testing::set_extra(node, dravon_extras::object_type, std::int64_t{30});
    return node;
}

bool node_visible(const tavik::NodeItem& node) { return node.read()->settings.visible; }

// Adds a clock and short calls for stars, starts and steps to the race fixture, which supplies the
// scene and the racers.
struct BattleField : testing::RaceFixture, ::testing::Test {
    tavik::NodeItem add_star(const glm::vec3& position) {
        // The node count in the name keeps the stars apart. The returned handle shares its node
        // with the scene, so a test can watch through it what the battle does to the star.
        tavik::NodeItem node = star_object("star" + std::to_string(scene.nodes.size()), position);
        scene.add_node(node);
        return node;
    }
    Battle start(bool one_star = false, bool contact = false, std::uint32_t seed = 77) {
        // The list of slots is empty, so the arena points come from the objects in the scene
        // alone.
        return Battle::start(scene, {}, one_star, contact, seed);
    }
    void step(Battle& battle, float dt, bool running = true) {
        // The clock moves before the update, so a racer that wins in this step gets the time at
        // the end of the step as its finish time.
        clock += dt;
        battle.update(scene, race.racers, running, clock, dt);
    }
    double clock = 0.0;
};

// Asks for both the Out state and a visible node, so a star whose state and node disagree is not
// counted.
std::size_t stars_out(const Battle& battle) {
    return static_cast<std::size_t>(std::count_if(battle.stars.begin(), battle.stars.end(), [](const BattleStar& s) {
        return s.state == StarState::Out && node_visible(s.node);
    }));
}

TEST_F(BattleField, OneStarLeavesExactlyOneOutAcrossSeedsAndFreshStarts) {
    for (int i = 0; i < 4; ++i) add_star({4.0f * static_cast<float>(i), 0.0f, -10.0f});
    for (std::uint32_t seed : {1u, 2u, 99u, 123456789u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        Battle battle = start(true, false, seed);
        EXPECT_EQ(stars_out(battle), 1u);
        for (int again = 0; again < 5; ++again) {
            // Each fresh start draws again, and the star left out before must not stay out beside
            // the new one.
            battle.reset_timers();
            EXPECT_EQ(stars_out(battle), 1u);
        }
    }
    // Without the one-star rule all four stars come out, even though the battles before ran on the
    // same nodes and hid some of them.
    EXPECT_EQ(stars_out(start(false)), 4u);
}

TEST_F(BattleField, AnArenaWithoutStarsStartsWithNoHolder) {
    scene.add_node(point_object("flee", {5.0f, 0.0f, 5.0f}));
    add(BotDriver{}, {5.0f, 0.0f, 5.0f});
    // One slot is handed in and the flee object is found in the scene, which gives two arena
    // points. The one-star rule has no star to draw from here, and both the start and the reset
    // have to cope with that.
    Battle battle = Battle::start(scene, {{1.0f, 0.0f, 1.0f}}, true, false, 5);
    EXPECT_TRUE(battle.stars.empty());
    EXPECT_EQ(battle.arena_points.size(), 2u);
    battle.reset_timers();
    for (int i = 0; i < 10; ++i) step(battle, 0.1f);
    EXPECT_FALSE(battle.holder);
}

TEST_F(BattleField, PickUpRisesThenRidesAboveTheHolder) {
    const tavik::NodeItem star_node = add_star({0.0f, 0.0f, -10.0f});
    add(PlayerDriver{0}, {20.0f, 0.0f, 0.0f});
    add(BotDriver{}, {0.0f, 0.0f, -10.0f});
    add(BotDriver{}, {0.0f, 0.0f, -10.0f});
    Battle battle = start();
    // The lists are sized by hand because no update has run yet, and cooldowns[2] must exist
    // before it is written.
    battle.resize_car_timers(3);
    battle.cooldowns[2] = 100.0f;  // racer 2 stands beside the holder; keep it from taking the star over
    step(battle, 0.1f, false);
    EXPECT_FALSE(battle.holder) << "no pick-up before the countdown ends";
    step(battle, 0.1f);
    ASSERT_EQ(battle.holder, 1u) << "the first racer in race order whose box overlaps";
    ASSERT_EQ(battle.sounds.size(), 1u);
    EXPECT_EQ(battle.sounds[0].name, "pickup");
    EXPECT_TRUE(battle.sounds[0].positioned);
    EXPECT_EQ(battle.sounds[0].position, glm::vec3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(battle.notice, "car1 has the star!");
    EXPECT_EQ(battle.stars[0].state, StarState::Rising);

    // The step that picked the star up adds nothing to its rise: after this 0.5 s it is 0.64 × 0.5
    // = 0.32 up. No star counts as carried until the rise is over.
    step(battle, 0.5f);
    EXPECT_TRUE(node_visible(star_node));
    EXPECT_NEAR(testing::transform_of(star_node).position.y, 0.64f * 0.5f, 1e-4f);
    EXPECT_NEAR(testing::transform_of(star_node).scale.x, 2.0f, 1e-4f);
    EXPECT_FALSE(battle.carried_star);

    // The second half second ends the rise. Moving the holder first shows that the star goes to
    // where the car is now, 0.6 above it, and not to the place of the pick-up.
    move_node(race.racers[1].node, {3.0f, 0.0f, -10.0f});
    step(battle, 0.5f);
    EXPECT_EQ(battle.stars[0].state, StarState::Taken);
    ASSERT_EQ(battle.carried_star, 0u);
    EXPECT_TRUE(node_visible(star_node));
    EXPECT_NEAR(testing::transform_of(star_node).position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(testing::transform_of(star_node).position.y, 0.6f, 1e-4f);
    EXPECT_NEAR(testing::transform_of(star_node).scale.x, 0.6f, 1e-4f);
}

TEST_F(BattleField, APlayerPickUpSoundsFlatAndTheNoticeDependsOnThePlayerCount) {
    add_star({0.0f, 0.0f, -10.0f});
    add(PlayerDriver{0}, {0.0f, 0.0f, -10.0f});
    Battle battle = start();
    step(battle, 0.1f);
    ASSERT_EQ(battle.holder, 0u);
    ASSERT_EQ(battle.sounds.size(), 1u);
    EXPECT_FALSE(battle.sounds[0].positioned);
    EXPECT_EQ(battle.notice, "You have the star!");

    add(PlayerDriver{1}, {30.0f, 0.0f, 0.0f});
    // With the holder cleared, give_star can run again for the same racer, now that a second human
    // player changes the wording.
    battle.holder.reset();
    battle.give_star(race.racers, 0, false, 0);
    EXPECT_EQ(battle.notice, "car0 has the star!") << "two human players share the screen";
}

TEST_F(BattleField, TheCloseRuleTakesByDistanceRaceOrderAndCooldown) {
    add(BotDriver{}, {0.0f, 0.0f, 0.0f});
    add(BotDriver{}, {3.84f, 0.0f, 0.0f});
    // Racers 1 and 2 stand just outside and just inside the reach. Racer 1 comes first in race
    // order, so a reach slightly too long would still give the star to the wrong car, or to it
    // first.
    add(BotDriver{}, {0.0f, 0.0f, 3.83f});
    Battle battle = start();
    // A step of no time sizes the lists and takes in the positions before the star is handed over.
    step(battle, 0.0f);
    battle.give_star(race.racers, 0, false, 0);
    step(battle, 0.01f);
    EXPECT_EQ(battle.holder, 2u) << "3.83 m takes, 3.84 m does not";
    EXPECT_FLOAT_EQ(battle.cooldowns[0], 2.0f);

    // Racer 0 stands next to the new holder but must wait out its cooldown.
    for (int i = 0; i < 19; ++i) step(battle, 0.1f);
    EXPECT_EQ(battle.holder, 2u);
    // Nineteen steps of 0.1 s use 1.9 s of the 2 s cooldown, and 0.11 s more passes its end. Racer
    // 0 is still 3.83 m from the holder, so it takes the star back at once.
    step(battle, 0.11f);
    EXPECT_EQ(battle.holder, 0u);

    // Equal distances: the earlier racer.
    move_node(race.racers[0].node, {-2.0f, 0.0f, 3.83f});
    move_node(race.racers[1].node, {2.0f, 0.0f, 3.83f});
    // Clears the cooldown left by the last take-over, so that neither car is held back and race
    // order alone decides between two cars 2 m away.
    battle.cooldowns.assign(3, 0.0f);
    battle.holder = 2;
    step(battle, 0.01f);
    EXPECT_EQ(battle.holder, 0u);

    // A finished racer never takes.
    battle.holder = 2;
    battle.cooldowns.assign(3, 0.0f);
    race.racers[0].finish_time = 10.0;
    race.racers[1].finish_time = 11.0;
    step(battle, 0.01f);
    EXPECT_EQ(battle.holder, 2u);
}

TEST_F(BattleField, TheContactRuleTakesOnAnyCarSideAndSkipsEndedRecords) {
    tavik::testing::Log log;
    auto world = std::make_unique<tavik::testing::FakePhysicsWorld>(&log);
    // The plain pointer is taken before the world moves into the scene, which owns it from then
    // on. The test goes on setting contacts through it.
    auto* fake = world.get();
    scene.physics_world = std::move(world);
    add(BotDriver{}, {0.0f, 0.0f, 0.0f});
    add(BotDriver{}, {30.0f, 0.0f, 0.0f});
    // Racer 2 is 1 m from the holder, well inside the close rule's reach, so it would take the
    // star if the contact rule looked at distance at all.
    add(BotDriver{}, {0.0f, 0.0f, 1.0f});
    const std::uint32_t holder = race.racers[0].node_id;
    const std::uint32_t rammer = race.racers[1].node_id;
    Battle battle = start(false, true);
    step(battle, 0.0f);
    battle.give_star(race.racers, 0, false, 0);

    tavik::ContactInfo ended{tavik::ContactVehicle{rammer}, tavik::ContactVehicle{holder}};
    ended.kind = tavik::ContactKind::Ended;
    fake->no_contacts = {ended, {tavik::ContactNode{9999, std::nullopt}, tavik::ContactVehicle{holder}}};
    step(battle, 0.01f);
    EXPECT_EQ(battle.holder, 0u) << "an ended contact and a side that is no car take nothing, nor does closeness";

    // The same pair as the ended record, now with the kind left at its default. Racer 1 is 30 m
    // away, so only the contact can explain the take-over.
    fake->no_contacts = {{tavik::ContactVehicle{rammer}, tavik::ContactVehicle{holder}}};
    step(battle, 0.01f);
    EXPECT_EQ(battle.holder, 1u) << "the rammer's vehicle side counts";
}

TEST_F(BattleField, OnlyTheHoldersTimeRunsDownAndItWinsAtZero) {
    add_star({0.0f, 0.0f, -10.0f});
    add(BotDriver{}, {0.0f, 0.0f, -10.0f});
    add(BotDriver{}, {20.0f, 0.0f, 0.0f});
    add(BotDriver{}, {-20.0f, 0.0f, 0.0f});
    Battle battle = start();
    step(battle, 0.5f);
    ASSERT_EQ(battle.holder, 0u);
    // A shorter time for racer 2 makes the final order differ from race order: the winner, then 60
    // s left, then 120 s.
    battle.times[2] = 60.0;
    // The pick-up step already counts, so 239 steps of 0.5 s leave 120 - 119.5 = 0.5 s. Halves are
    // exact in binary, and the next step lands on zero without a rounding error.
    for (int i = 0; i < 238; ++i) step(battle, 0.5f);
    EXPECT_FALSE(race.racers[0].finish_time);
    EXPECT_NEAR(battle.times[0], 0.5, 1e-9);
    EXPECT_EQ(battle.times[1], 120.0);
    EXPECT_EQ(battle.times[2], 60.0);
    step(battle, 0.5f);
    EXPECT_EQ(battle.times[0], 0.0);
    ASSERT_TRUE(race.racers[0].finish_time);
    EXPECT_DOUBLE_EQ(*race.racers[0].finish_time, clock);
    EXPECT_EQ(battle::sorted_car_order(race.racers, battle), (std::vector<std::size_t>{0, 2, 1}));
}

TEST(BattleStandings, FinishedByTimeThenTimeLeft) {
    const tavik::NodeItem car = placed_node("car", glm::vec3(0.0f));
    std::vector<Racer> racers;
    for (int i = 0; i < 5; ++i) racers.emplace_back(car, BotDriver{}, std::nullopt, 0);
    racers[3].finish_time = 50.0;
    racers[1].finish_time = 40.0;
    Battle battle;
    battle.times = {100.0, 0.0, 30.0, 0.0};  // racer 4 has no entry: 120 s
    // Finishers lead by finish time, racer 1 at 40 and racer 3 at 50. Then come 30 s, 100 s and
    // the 120 s that stands in for racer 4's absent entry.
    EXPECT_EQ(battle::sorted_car_order(racers, battle), (std::vector<std::size_t>{1, 3, 2, 0, 4}));
    // Racers 0, 2 and 4 now tie at 120 s and must keep their race order.
    battle.times = {120.0, 0.0, 120.0, 0.0};
    EXPECT_EQ(battle::sorted_car_order(racers, battle), (std::vector<std::size_t>{1, 3, 0, 2, 4}));
}

TEST_F(BattleField, BotTargetsAndFleePoints) {
    add_star({0.0f, 0.0f, -10.0f});
    add_star({0.0f, 0.0f, 10.0f});
    add(BotDriver{}, {0.0f, 0.0f, 6.0f});
    add(BotDriver{}, {0.0f, 0.0f, -2.0f});
    Battle battle = start();
    EXPECT_FALSE(battle.bot_target(0, 0.1f)) << "no position yet";
    // Not running, so the cars get positions but no star is picked up. Racer 0 at z 6 is 4 m from
    // one star and 16 m from the other.
    step(battle, 0.0f, false);
    EXPECT_EQ(battle.bot_target(0, 0.1f), glm::vec3(0.0f, 0.0f, 10.0f)) << "the nearest star";
    EXPECT_EQ(battle.bot_target(1, 0.1f), glm::vec3(0.0f, 0.0f, -10.0f));

    battle.holder = 1;
    // From z -2 to -3 in 0.5 s is a speed of -2 m/s. The chaser aims 0.4 s ahead of the holder, at
    // -3 - 0.8 = -3.8.
    move_node(race.racers[1].node, {0.0f, 0.0f, -3.0f});
    step(battle, 0.5f, false);
    EXPECT_EQ(battle.bot_target(0, 0.1f), glm::vec3(0.0f, 0.0f, -3.0f) + 0.4f * glm::vec3(0.0f, 0.0f, -2.0f));

    // No arena points: the holder stays where it is.
    battle.arena_points.clear();
    EXPECT_EQ(battle.bot_target(1, 0.1f), glm::vec3(0.0f, 0.0f, -3.0f));

    battle.arena_points = {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -20.0f}, {30.0f, 0.0f, -3.0f}, {-30.0f, 0.0f, -3.0f}};
    // Point 0 is within 4 m; 1 scores 26 − 0.3 × 17; 2 and 3 score 31.3 − 0.3 × 30, and the later wins a tie.
    EXPECT_EQ(battle.flee_point(1, 0.1f), battle.arena_points[3]);
    EXPECT_TRUE(battle.targets[1].active);
    // The chosen point is kept for a time from 3 s up to just under 6 s.
    EXPECT_GE(battle.targets[1].time, 3.0f);
    EXPECT_LT(battle.targets[1].time, 6.0f);
    // Point 2 now scores 46 - 0.3 × 37 = 34.9 against about 22.3 for point 3, so a fresh choice
    // would change the target.
    battle.arena_points[2] = {0.0f, 0.0f, -40.0f};
    EXPECT_EQ(battle.flee_point(1, 0.1f), battle.arena_points[3]) << "the target holds while its time lasts";
    // Less time is left than the 0.1 s step takes, so the target runs out and the better point 2
    // is chosen.
    battle.targets[1].time = 0.05f;
    EXPECT_EQ(battle.flee_point(1, 0.1f), battle.arena_points[2]);

    // Both points are 1 m from the holder, inside the 4 m that rules a point out.
    battle.arena_points = {{0.0f, 0.0f, -4.0f}, {1.0f, 0.0f, -3.0f}};
    // Dropping the target forces a new choice; otherwise the old one would still hold.
    battle.targets[1].active = false;
    EXPECT_EQ(battle.flee_point(1, 0.1f), battle.arena_points[0]) << "no candidate: point 0";
}

TEST_F(BattleField, StarPointerAnglesAndNone) {
    add_star({0.0f, 0.0f, -10.0f});
    add(BotDriver{}, {0.0f, 0.0f, 0.0f});
    Battle battle = start();
    step(battle, 0.0f, false);
    auto ahead = battle.star_pointer(0, race.racers);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->angle, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead->distance, 10.0f, 1e-5f);

    // While nobody holds the star the pointer goes to its home. The car faces along -z, so +x is a
    // quarter turn to the right and counts as positive.
    battle.stars[0].home = {10.0f, 0.0f, 0.0f};
    auto right = battle.star_pointer(0, race.racers);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->angle, std::numbers::pi_v<float> / 2.0f, 1e-5f);

    battle.holder = 0;
    EXPECT_FALSE(battle.star_pointer(0, race.racers)) << "the holder has nothing to chase";
    battle.holder.reset();

    tavik::ComponentItem item = tavik::component::find_transformation(race.racers[0].node.read()->components);
    {
        // The inner block ends the write lock before star_pointer reads the same component.
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        transformation->data_mut().scale = glm::vec3(0.0f);
        // The scale is written straight into the data, so the matrix has to be worked out again to
        // show it.
        transformation->update_matrix();
    }
    EXPECT_FALSE(battle.star_pointer(0, race.racers)) << "a car scaled to nothing has no heading";
}

TEST_F(BattleField, ResetStateAndResetTimersPutTheArenaBack) {
    const tavik::NodeItem a = add_star({0.0f, 1.0f, -10.0f});
    const tavik::NodeItem b = add_star({5.0f, 1.0f, -10.0f});
    // Hidden before the battle starts, so that reset_state has to bring back each star's own
    // visibility and not simply show them all.
    b.write()->settings.visible = false;
    add(BotDriver{}, {0.0f, 1.0f, -10.0f});
    Battle battle = start(true);
    step(battle, 0.1f);
    step(battle, 1.0f);
    battle.times[0] = 12.0;
    battle.cooldowns[0] = 1.0f;

    // reset_timers readies another round with full times and no holder, while reset_state further
    // down puts the nodes back as they were before the battle.
    battle.reset_timers();
    EXPECT_EQ(battle.times[0], 120.0);
    EXPECT_EQ(battle.cooldowns[0], 0.0f);
    EXPECT_FALSE(battle.holder);
    EXPECT_FALSE(battle.carried_star);
    EXPECT_FALSE(battle.notice);

    battle.reset_state();
    EXPECT_TRUE(node_visible(a));
    EXPECT_FALSE(node_visible(b));
    EXPECT_EQ(testing::transform_of(a).position, glm::vec3(0.0f, 1.0f, -10.0f));
    EXPECT_EQ(testing::transform_of(a).scale, glm::vec3(1.0f));
    // The restored transform has to be flagged as changed as well as hold the old values.
    EXPECT_TRUE(testing::transform_of(a).changed);
}

TEST_F(BattleField, TheArcJoinsTheHolderToTheNearestCarInReach) {
    add(BotDriver{}, {0.0f, 0.0f, 0.0f});
    add(BotDriver{}, {5.2f, 0.0f, 0.0f});
    add(BotDriver{}, {0.0f, 0.0f, 0.0f});
    Battle battle = start();
    // Racer 2 stands on the holder's spot and would take the star in the next step; its cooldown
    // keeps it as the nearest car without a take-over.
    battle.cooldowns = {0.0f, 0.0f, 5.0f};
    step(battle, 0.0f);
    battle.give_star(race.racers, 0, false, 0);
    step(battle, 0.01f);
    ASSERT_EQ(battle.holder, 0u);
    EXPECT_TRUE(battle.arc_on);
    // Two cars on one spot give no direction for the arc, so x is used in its place.
    EXPECT_EQ(battle.arc_from, glm::vec3(0.2f, 0.1f, 0.0f)) << "on one spot, 0.2 along x";
    move_node(race.racers[2].node, {50.0f, 0.0f, 0.0f});
    step(battle, 0.01f);
    EXPECT_FALSE(battle.arc_on) << "5.2 m is out of reach";
}

// The battle draws its arc, when it has one, between this frame's end points,
// nothing while no car is in reach, and nothing once it is left.
TEST_F(BattleField, TheArcObjectFollowsTheEndPoints) {
    add(BotDriver{}, {0.0f, 0.0f, 0.0f});
    add(BotDriver{}, {3.0f, 0.0f, 4.0f});
    Battle battle = start();
    battle.arc.emplace(scene);
    step(battle, 0.0f);
    battle.give_star(race.racers, 0, false, 0);
    battle.cooldowns = {0.0f, 5.0f};
    // Looks the mesh up anew on each call and returns a copy of its vertices, so the result
    // outlives the read lock and later steps do not alter it.
    const auto vertices = [&] {
        tavik::ComponentItem item = tavik::component::find_mesh(battle.arc->mesh_node.read()->components);
        auto guard = item.read();
        return tavik::component::as<tavik::Mesh>(*guard)->mesh_resource.resolved().read()->vertices;
    };
    step(battle, 0.03f);
    ASSERT_TRUE(battle.arc_on);
    const std::vector<glm::vec3> drawn = vertices();
    ASSERT_GT(drawn.size(), 4u);
    // From 0.2 along the way out of the holder to 0.2 short of the other car, raised by 0.1 and 0.45.
    glm::vec3 low(1e9f), high(-1e9f);
    for (const glm::vec3& v : drawn) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    // The cars are 5 m apart along (0.6, 0, 0.8), so 0.2 m in from each end gives x 0.12 and 2.88,
    // z 0.16 and 3.84. The tolerance leaves room for the shape of the arc around that line.
    EXPECT_NEAR(low.x, 0.12f, 0.15f);
    EXPECT_NEAR(high.x, 2.88f, 0.15f);
    EXPECT_NEAR(low.z, 0.16f, 0.15f);
    EXPECT_NEAR(high.z, 3.84f, 0.15f);
    EXPECT_GT(low.y, 0.3f);

    move_node(race.racers[1].node, {30.0f, 0.0f, 0.0f});
    step(battle, 0.03f);
    EXPECT_FALSE(battle.arc_on);
    for (const glm::vec3& v : vertices()) EXPECT_EQ(v, glm::vec3(0.0f)) << "no arc out of reach";

    // Leaving the battle takes the last arc away with the stars.
    move_node(race.racers[1].node, {3.0f, 0.0f, 4.0f});
    step(battle, 0.03f);
    ASSERT_GT(vertices().size(), 4u);
    battle.reset_state();
    const std::vector<glm::vec3> left = vertices();
    // The emptied arc keeps four vertices at the origin rather than none.
    EXPECT_EQ(left.size(), 4u);
    for (const glm::vec3& v : left) EXPECT_EQ(v, glm::vec3(0.0f));
}

}  // namespace
}  // namespace tavik_quil
