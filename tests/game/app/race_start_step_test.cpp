// The frame's race start on the converted garden level: it waits while the
// first player's car has no body, then spawns the opponents once; a field
// complete from the start spawns none and still runs; a race with pickups
// hides the practice stars, which a practice run collects.

#include <gtest/gtest.h>

#include "game/app/visit_fixture.hpp"

#include "app/app.hpp"
#include "app/front_end.hpp"
#include "app/level_visit.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/garden_level.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"
#include "race/field.hpp"
#include "race/race_start.hpp"

namespace tavik_quil::app {
namespace {

using tavik::testing_support::LogWatch;
using testing::lines_with;

class RaceStartStep : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        scene_id = load_level();
    }
    // A race whose one player drives `car`, wanting `expected` cars.
    void start(const tavik::NodeItem& car, std::size_t expected, bool pickups = true) {
        race::RaceSettings settings;
        settings.pickups = pickups;
        auto scene = engine.scene(scene_id);
        testing::visit_of(app).race = race::start_race(**scene, {car}, settings, 3u);
        ASSERT_TRUE(app.screens.race().has_value());
        app.screens.visit->race->expected_racers = expected;
        app.screens.current = Screen::Loading;  // as a level set-up leaves it
    }
    tavik::NodeItem player_car() {
        auto car = field::spawn_player(engine, scene_id, "assets", "rc_sedan", 0, {{0, 0, -20}, {1, 0, 0}}, "");
        EXPECT_TRUE(car.ok()) << car.error().to_string();
        return car->node;
    }

    std::uint32_t scene_id = 0;
    App app;
};

TEST_F(RaceStartStep, WaitsForThePlayersBodyThenSpawnsTheOpponentsOnce) {
    LogWatch log;
    tavik::NodeItem ghost = tavik::Node::create("ghost");
    ghost.write()->extras.set_string(dravon_extras::car, "rc_sedan");
    if (auto scene = engine.scene(scene_id)) (*scene)->add_node(ghost);
    start(ghost, 3);
    for (int i = 0; i < 3; ++i) app.update(engine);
    EXPECT_EQ(app.screens.current, Screen::Loading);
    EXPECT_FALSE(app.screens.race()->running);
    EXPECT_EQ(lines_with(log, "opponents"), 0u);

    const tavik::NodeItem car = player_car();
    app.screens.visit->race->racers[0] = Racer(car, PlayerDriver{0}, std::nullopt, app.screens.visit->race->track.start_node);
    for (int i = 0; i < 3; ++i) app.update(engine);
    EXPECT_EQ(app.screens.current, Screen::Race);
    EXPECT_TRUE(app.screens.race()->running);
    EXPECT_EQ(lines_with(log, "field: rc_sedan (rating 0), 2 opponents"), 1u);
    EXPECT_EQ(lines_with(log, "field: 2 opponents: "), 1u);
    // Drawn among the converted cars only: no car of the table's other folders is tried and warned about.
    for (const tavik::LogRecord& record : log.since()) {
        EXPECT_FALSE(record.level == tavik::LogLevel::Warning && record.message.starts_with("field: ")) << record.message;
    }
    ASSERT_EQ(app.screens.race()->racers.size(), 3u);
    EXPECT_EQ(app.screens.race()->opponents.size(), 2u);
    EXPECT_EQ(app.screens.race()->racers[0].start_slot, 2u);
    EXPECT_EQ(app.screens.race()->racers[1].start_slot, 0u);
}

TEST_F(RaceStartStep, AFieldCompleteFromTheStartSpawnsNoneAndRuns) {
    LogWatch log;
    start(player_car(), 1, false);
    app.update(engine);
    EXPECT_EQ(app.screens.current, Screen::Race);
    EXPECT_TRUE(app.screens.race()->running);
    EXPECT_EQ(app.screens.race()->racers.size(), 1u);
    EXPECT_EQ(app.screens.race()->racers[0].start_slot, 0u);
    EXPECT_EQ(lines_with(log, "opponents"), 0u);
    EXPECT_EQ(lines_with(log, "race: no pickups - "), 1u);
}

TEST_F(RaceStartStep, APracticeStarIsHiddenInARaceWithPickupsAndShownAgainWhenTheLevelIsLeft) {
    // The level's practice star (a star marked by its type parameter) and a battle star beside it.
    const tavik::NodeItem practice_star = testing::object_node("practice_star", 50);
    testing::set_extra(practice_star, "dravon_param_type", std::int64_t{1});
    const tavik::NodeItem battle_star = testing::object_node("battle_star", 50);
    if (auto scene = engine.scene(scene_id)) {
        (*scene)->add_node(practice_star);
        (*scene)->add_node(battle_star);
    }
    start(player_car(), 1, true);
    app.update(engine);
    ASSERT_EQ(app.screens.current, Screen::Race);
    EXPECT_FALSE(practice_star.read()->settings.visible);
    EXPECT_TRUE(battle_star.read()->settings.visible) << "only the practice star has no part in the race";

    change_screen(app.flow(), engine, Screen::None);
    EXPECT_TRUE(practice_star.read()->settings.visible);
}

TEST_F(RaceStartStep, APracticeRunOnALevelWithoutItsStarGoesBackToTheMenuAndSaysSo) {
    // First on garden1 as the sample has it, with its practice star, then with that star taken away.
    for (const bool with_star : {true, false}) {
        SCOPED_TRACE(with_star ? "a practice star" : "no practice star");
        if (!with_star) take_out_level_stars(scene_id);
        app.screens.frontend.emplace();
        app.screens.frontend->scene_id = scene_id;
        app.screens.frontend->menu.page = menu::MenuPage::SelectTrack;
        const tavik::NodeItem car = player_car();
        start(car, 1, false);
        app.screens.visit->race->settings.practice = true;
        app.update(engine);
        if (with_star) {
            ASSERT_TRUE(app.screens.race().has_value());
            EXPECT_EQ(app.screens.current, Screen::Race);
            EXPECT_EQ(app.screens.race()->practice_stars.size(), 1u);
            EXPECT_TRUE(app.screens.frontend->menu.message.empty());
        } else {
            EXPECT_FALSE(app.screens.race().has_value());
            EXPECT_EQ(app.screens.frontend->menu.page, menu::MenuPage::Main);
            EXPECT_EQ(app.screens.frontend->menu.message,
                      (std::vector<std::string>{"Practice", "This level has no practice star"}));
        }
        if (auto scene = engine.scene(scene_id)) field::remove_player_cars(**scene, {car});
    }
}

}  // namespace
}  // namespace tavik_quil::app
