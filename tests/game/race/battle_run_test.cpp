// Battle tag run whole through the game's own frame at a fixed frame time: an
// arena made of the converted sample's garden1 (its floor and its start car's
// grid) with a star set out ahead of the grid, a player and three bots. The
// bots drive to the star, one picks it up, the others chase it and take it
// over, and the arc model is loaded for the battle.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.hpp"
#include "app/level_visit.hpp"
#include "app/level_setup.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/garden_level.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "race/grid.hpp"
#include "race/race_start.hpp"

namespace tavik_quil {
namespace {

class BattleRun : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        scene_id = load_level();
        take_out_level_stars(scene_id);
        auto access = engine.scene(scene_id);
        tavik::Scene& scene = **access;
        const std::vector<StartSlot> grid = field::start_grid(race::find_start_car(scene.nodes), false);
        ASSERT_GE(grid.size(), 4u);
        // Its one star 8 m ahead of the front slot, on the ground the cars stand on.
        const glm::vec3 ahead = grid.front().position + 8.0f * grid.front().heading;
        tavik::NodeItem star = testing::placed_node("arena star", ahead);
        star.write()->tags[dravon_extras::object] = tavik::TagData{};
        testing::set_extra(star, dravon_extras::object_type, std::int64_t{50});
        scene.add_node(star);
    }

    std::uint32_t scene_id = 0;
};

TEST_F(BattleRun, TheStarIsPickedUpAndChangesHands) {
    const tavik::testing_support::LogWatch log;
    app::App game;
    app::RaceRequest request;
    request.car = "rc_sedan";
    request.player_name = "Player";
    request.settings.cars = 4;
    request.settings.pickups = false;
    request.settings.battle = true;
    request.settings.one_star = false;
    request.settings.contact = false;
    request.scene_id = scene_id;
    ASSERT_TRUE(app::level_setup(game.flow(), engine, request));
    ASSERT_TRUE(game.screens.race() && game.screens.race()->battle);
    game.screens.visit->race->rng = 20270101u;

    constexpr int frame_limit = 60 * 40;
    int frame = 0;
    std::vector<std::size_t> holders;  // each new holder in turn
    const auto taken_over = [&] { return holders.size() >= 2; };
    while (frame < frame_limit && !taken_over()) {
        game.update(engine);
        step_scene(scene_id);
        ++frame;
        const std::optional<std::size_t> holder = game.screens.race()->battle->holder;
        if (holder && (holders.empty() || holders.back() != *holder)) holders.push_back(*holder);
    }
    ASSERT_EQ(game.screens.race()->racers.size(), 4u) << "the player and three bots";
    const Battle& battle = *game.screens.race()->battle;
    EXPECT_EQ(battle.stars.size(), 1u);
    EXPECT_EQ(testing::lines_with(log, "battle: 1 stars, "), 1u);
    EXPECT_NE(battle.stars.front().state, StarState::Out) << "picked up";
    EXPECT_GT(frame, 5 * 60) << "nothing is taken before the countdown ends";
    ASSERT_TRUE(taken_over()) << "within " << frame_limit << " frames";
    EXPECT_NE(holders[0], holders[1]);
    EXPECT_GE(testing::lines_with(log, "has the star (from "), 1u) << "taken over, not picked up again";
    // The hold times ran only while a car held the star.
    EXPECT_LT(battle.times[holders[0]], battle::hold_seconds);
    for (std::size_t i = 0; i < battle.times.size(); ++i) {
        if (i != holders[0] && i != holders[1]) {
            EXPECT_EQ(battle.times[i], battle::hold_seconds) << i;
        }
    }
    EXPECT_TRUE(battle.arc_set_up);
    EXPECT_TRUE(battle.arc.has_value()) << "the converted lightning.glb";
    EXPECT_FALSE(log.saw(tavik::LogLevel::Warning, "no arc"));
}

}  // namespace
}  // namespace tavik_quil
