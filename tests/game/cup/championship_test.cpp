// The championship through the App: its end stores a first win of a cup once,
// a cup whose track was not converted ends with the notice "TRACK MISSING",
// a two-race cup on the converted sample's levels runs from its first race
// through the podium to the menus with places fed into the races, and the
// Bronze Cup chosen in the menus runs its four races on the sample's levels.

#include "app/championship.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.hpp"
#include "content/car_table.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/helper/game_keys.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/menu/menu_script.hpp"
#include "game/helper/scratch_user_data.hpp"
#include "game/race/garden_level.hpp"
#include "helper/console_log.hpp"
#include "input/input_state.hpp"
#include "interface/engine.hpp"
#include "save/document.hpp"
#include "state/state.hpp"

namespace tavik_quil::cup {
namespace {

using tavik::input::Key;
using tavik::testing_support::LogWatch;
using tavik_quil::testing::lines_with;

class ChampionshipEnd : public ::testing::Test {
protected:
    void SetUp() override { tavik::console_log::set_console_enabled(false); }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }

    testing::ScratchUserData user_data{"championship_test"};
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
};

TEST_F(ChampionshipEnd, AFirstPlaceStoresTheCupOnceAlsoWhenWonAgain) {
    LogWatch log;
    app::App app;
    app.app_name = "championship-test";
    app.save = save::load(app.app_name);
    app.screens.cup = Cup::start(2, "rc_sedan", "ANNA", {}, {}, 3);
    end(app.flow(), engine, 1, {});
    EXPECT_FALSE(app.screens.cup.has_value());
    EXPECT_EQ(app.save.cups_won, (std::set<std::uint64_t>{2}));
    EXPECT_EQ(save::load(app.app_name).cups_won, (std::set<std::uint64_t>{2}));
    EXPECT_EQ(lines_with(log, "championship: Gold Cup over, place Some(1)"), 1u);

    // Won again: nothing new to store (the changed name stays unstored).
    app.save.name = "BEN";
    app.screens.cup = Cup::start(2, "rc_sedan", "ANNA", {}, {}, 3);
    end(app.flow(), engine, 1, {});
    EXPECT_EQ(app.save.cups_won, (std::set<std::uint64_t>{2}));
    EXPECT_NE(save::load(app.app_name).name, "BEN");

    // Second place wins nothing.
    app.screens.cup = Cup::start(1, "rc_sedan", "ANNA", {}, {}, 3);
    end(app.flow(), engine, 2, {});
    EXPECT_EQ(app.save.cups_won, (std::set<std::uint64_t>{2}));
    EXPECT_EQ(lines_with(log, "championship: Silver Cup over, place Some(2)"), 1u);
}

TEST_F(ChampionshipEnd, ACupWhoseTrackIsMissingEndsWithTheNotice) {
    LogWatch log;
    app::App app;
    app.screens.frontend.emplace();
    begin(app.flow(), engine, {"ANNA", "rc_sedan", {}, 3});
    EXPECT_FALSE(app.screens.cup.has_value());
    EXPECT_FALSE(app.screens.cup_results.has_value()) << "its results screens went with it";
    EXPECT_FALSE(app.screens.race().has_value());
    EXPECT_EQ(lines_with(log, "championship: no scene 'ship1' in the project - convert that track"), 1u);
    EXPECT_EQ(lines_with(log, "championship: Platinum Cup over, place None"), 1u);
    EXPECT_EQ(app.screens.frontend->menu.message, (std::vector<std::string>{"TRACK MISSING", "CONVERT SHIP1"}));
    EXPECT_EQ(app.screens.frontend->menu.page, menu::MenuPage::Main);
}

class ChampionshipOnSample : public tavik_quil::testing::GardenLevel {
protected:
    void press(Key key) {
        testing::tap_key(engine, key, [&] { game.update(engine); });
    }
    // Frames until the race's field is out on the grid.
    void run_until_the_field_is_out() {
        for (int i = 0; i < 10 && game.screens.current != app::Screen::Race; ++i) game.update(engine);
        ASSERT_TRUE(game.screens.race() && game.screens.current == app::Screen::Race);
    }
    Racer& player() {
        for (Racer& racer : game.screens.visit->race->racers)
            if (racer.is_player()) return racer;
        return game.screens.visit->race->racers.front();
    }

    // The sample's two levels and its front end, the front end up.
    void load_sample() {
        garden = load_level("garden1");
        toy = load_level("toy1");
        front = load_front_end();
        game.app_name = "championship-on-sample-test";  // the save is not read: nothing is stored
        game.scene_loaded(engine, front);
    }

    app::App game;
    std::uint32_t garden = 0;
    std::uint32_t toy = 0;
    std::uint32_t front = 0;
};

TEST_F(ChampionshipOnSample, ItsResultsScreensOpenWithItAndCloseAtItsEndAndTheGamesStop) {
    load_sample();
    ASSERT_TRUE(game.screens.frontend.has_value());
    const std::string assets = game.screens.frontend->asset_folder;
    begin(game.flow(), engine, {"ANNA", "rc_sedan", {}, 0});
    ASSERT_TRUE(game.screens.cup.has_value());
    ASSERT_TRUE(game.screens.race().has_value());
    EXPECT_EQ(game.screens.race()->scene_id, garden) << "the first cup opens on garden1";
    ASSERT_TRUE(game.screens.cup_results.has_value());
    EXPECT_EQ(game.screens.cup_results->folder(), assets);
    EXPECT_FALSE(results_shown(game.screens.current, game.screens.cup, game.screens.cup_results))
        << "nothing to show while the race runs";
    game.screens.cup->state = CupState::Table;
    EXPECT_FALSE(results_shown(game.screens.current, game.screens.cup, game.screens.cup_results))
        << "until the race's result brings them up";
    game.screens.current = app::Screen::CupResults;
    EXPECT_TRUE(results_shown(game.screens.current, game.screens.cup, game.screens.cup_results));

    end(game.flow(), engine, std::nullopt, {});
    EXPECT_FALSE(game.screens.cup_results.has_value());

    // A championship that fails to draw its font does not pass that on to the next one.
    begin(game.flow(), engine, {"ANNA", "rc_sedan", {}, 0});
    ASSERT_TRUE(game.screens.cup_results.has_value());
    game.screens.cup_results.emplace("no/such/folder");
    game.screens.cup->state = CupState::Table;
    game.screens.current = app::Screen::CupResults;
    game.update(engine);
    EXPECT_TRUE(game.screens.cup_results->font_failed());
    begin(game.flow(), engine, {"ANNA", "rc_sedan", {}, 0});
    ASSERT_TRUE(game.screens.cup_results.has_value());
    EXPECT_FALSE(game.screens.cup_results->font_failed());
    EXPECT_EQ(game.screens.cup_results->folder(), assets);

    game.stop(engine);
    EXPECT_FALSE(game.screens.cup_results.has_value()) << "the game's stop drops them";
}

TEST_F(ChampionshipOnSample, ATwoRaceCupRunsFromItsFirstRaceThroughThePodiumToTheMenus) {
    load_sample();
    ASSERT_TRUE(game.screens.frontend.has_value());
    game.screens.cup = Cup::start(0, "rc_sedan", "ANNA", {}, game.screens.frontend->cars, 11);
    const std::set<std::string> drawn(game.screens.cup->opponents.begin(), game.screens.cup->opponents.end());
    EXPECT_GT(drawn.size(), 2u) << "the sample's cars tell the opponents apart";
    for (const std::string& car : drawn) {
        const auto row = std::find_if(content::car_table.begin(), content::car_table.end(),
                                      [&](const content::CarRow& r) { return r.folder == car; });
        ASSERT_NE(row, content::car_table.end()) << car;
        EXPECT_EQ(row->rating, 0u) << car << " is of the player's rating";
    }
    game.screens.cup->tracks = {{"garden1", 1}, {"toy1", 1}};
    const LogWatch log;
    start_race(game.flow(), engine);
    ASSERT_TRUE(game.screens.race().has_value());
    EXPECT_EQ(game.screens.race()->scene_id, garden);
    EXPECT_EQ(game.screens.race()->settings.laps, 1u);
    run_until_the_field_is_out();
    ASSERT_FALSE(game.screens.race()->opponents.empty());
    for (const auto& [folder, node] : game.screens.race()->opponents) EXPECT_TRUE(drawn.contains(folder)) << folder;

    // Race 1: a bot finishes first, the player second.
    game.screens.visit->race->racers.back().finish_time = 40.0;
    player().finish_time = 50.0;
    game.update(engine);
    EXPECT_EQ(player().place, 2u);
    press(Key::Enter);
    ASSERT_EQ(game.screens.cup->state, CupState::Table);
    EXPECT_EQ(game.screens.cup->rows[0].places, (std::vector<std::uint32_t>{2}));
    EXPECT_FALSE(game.screens.hud()->own_results) << "the championship's table shows instead";
    press(Key::Enter);  // all points at once
    EXPECT_EQ(game.screens.cup->rows[0].points, 6u);
    press(Key::Enter);  // on to race 2

    ASSERT_TRUE(game.screens.race().has_value());
    EXPECT_EQ(game.screens.race()->scene_id, toy);
    EXPECT_EQ(game.screens.cup->race, 1u);
    run_until_the_field_is_out();
    player().finish_time = 45.0;
    game.update(engine);
    press(Key::Enter);
    ASSERT_EQ(game.screens.cup->state, CupState::Table);
    press(Key::Enter);
    press(Key::Enter);

    EXPECT_FALSE(game.screens.cup.has_value());
    EXPECT_FALSE(game.screens.race().has_value());
    ASSERT_TRUE(game.screens.podium.has_value()) << "first in the table: the podium";
    EXPECT_EQ(game.screens.podium->scene_id(), front);
    EXPECT_EQ(game.save.cups_won, (std::set<std::uint64_t>{0}));
    // The podium runs its course over the menus, which then come back on Main.
    for (int i = 0; i < 2400 && game.screens.podium; ++i) game.update(engine);
    EXPECT_FALSE(game.screens.podium.has_value());
    EXPECT_EQ(game.screens.frontend->menu.page, menu::MenuPage::Main);

    // Each screen left and the next entered once, in order: the results over
    // each race, the menus under the podium, and the menus once it is over.
    std::vector<std::string> changes;
    for (const tavik::LogRecord& record : log.since()) {
        if (record.message.starts_with("screen: ")) changes.push_back(record.message.substr(8));
    }
    const std::vector<std::string> race{"leave loading", "enter race", "leave race", "enter championship results",
                                        "leave championship results"};
    std::vector<std::string> expected{"leave menus", "enter loading"};
    expected.insert(expected.end(), race.begin(), race.end());
    expected.push_back("enter loading");
    expected.insert(expected.end(), race.begin(), race.end());
    for (const char* line : {"enter menus", "leave menus", "enter podium", "leave podium", "enter menus"})
        expected.emplace_back(line);
    EXPECT_EQ(changes, expected);
}

// The Bronze Cup as a player meets it on the sample: chosen in the menus, its
// four races on the four levels of the cup table with their laps, each won,
// then the podium and the menus again, which name the levels as their files do.
TEST_F(ChampionshipOnSample, TheBronzeCupChosenInTheMenusRacesItsFourLevelsToThePodium) {
    const std::vector<std::uint32_t> levels = {load_level("garden1"), load_level("toy1"), load_level("nhood1"),
                                               load_level("market1")};
    front = load_front_end();
    game.app_name = "championship-on-sample-test";  // the save is not read: nothing is stored
    game.scene_loaded(engine, front);
    ASSERT_TRUE(game.screens.frontend.has_value());
    game.update(engine);
    const auto pick = [&](std::string_view label) {
        const menu::Menu& menu = game.screens.frontend->menu;
        EXPECT_TRUE(menu::testing::move_to_row(label, menu.entries().size(),
                                               [&] { return menu::testing::row_at_cursor(menu); },
                                               [&] { press(Key::ArrowDown); }))
            << label;
        press(Key::Enter);
    };

    press(Key::Enter);  // the title
    pick("Start Race");
    pick("Championship");
    press(Key::Enter);  // the mode offered first
    ASSERT_EQ(game.screens.frontend->menu.page, menu::MenuPage::EnterName);
    press(Key::A);
    press(Key::Enter);
    ASSERT_EQ(game.screens.frontend->menu.page, menu::MenuPage::SelectCar);
    press(Key::Enter);
    for (int i = 0; i < 4 * 60 + 40 && game.screens.frontend->menu.page == menu::MenuPage::CarChosen; ++i)
        game.update(engine);
    ASSERT_EQ(game.screens.frontend->menu.page, menu::MenuPage::SelectCup);
    press(Key::Enter);  // the Bronze Cup, the only one open
    ASSERT_EQ(game.screens.frontend->menu.page, menu::MenuPage::Summary);
    press(Key::Enter);

    for (std::size_t race = 0; race < levels.size(); ++race) {
        SCOPED_TRACE(race);
        ASSERT_TRUE(game.screens.cup.has_value());
        ASSERT_TRUE(game.screens.race().has_value()) << "no TRACK MISSING: the sample has the cup's level";
        EXPECT_EQ(game.screens.race()->scene_id, levels[race]);
        EXPECT_EQ(game.screens.race()->settings.laps, content::cup0_tracks[race].laps);
        run_until_the_field_is_out();
        player().finish_time = 30.0;  // ahead of every bot
        game.update(engine);
        press(Key::Enter);
        ASSERT_EQ(game.screens.cup->state, CupState::Table);
        press(Key::Enter);  // all points at once
        EXPECT_EQ(game.screens.cup->rows[0].points, 10u * (race + 1));
        press(Key::Enter);
    }
    EXPECT_FALSE(game.screens.cup.has_value());
    ASSERT_TRUE(game.screens.podium.has_value()) << "first in the table after the fourth race: the podium";
    for (int i = 0; i < 2400 && game.screens.podium; ++i) game.update(engine);
    EXPECT_FALSE(game.screens.podium.has_value());
    EXPECT_EQ(game.screens.frontend->menu.page, menu::MenuPage::Main);

    // The levels the races left loaded go by their names, not their folders.
    std::vector<std::string> names;
    for (const menu::LevelEntry& track : game.screens.frontend->tracks) names.push_back(track.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Sample Garden", "Sample Toy Room", "Sample Neighbourhood",
                                               "Sample Market"}));
}

TEST_F(ChampionshipOnSample, TheRaceMenuGivesUpATryOrEndsTheChampionship) {
    load_sample();
    ASSERT_TRUE(game.screens.frontend.has_value());
    game.screens.cup = Cup::start(0, "rc_sedan", "ANNA", {}, game.screens.frontend->cars, 5);
    game.screens.cup->tracks = {{"garden1", 1}, {"toy1", 1}};
    start_race(game.flow(), engine);
    run_until_the_field_is_out();

    press(Key::Escape);
    ASSERT_TRUE(game.screens.race_menu().has_value());
    EXPECT_EQ(game.screens.race_menu()->kind, menu::RaceMenuKind::Championship);
    EXPECT_TRUE(engine.paused());
    press(Key::ArrowDown);
    press(Key::Enter);  // "Give Up Try": the same race again, one try used
    EXPECT_FALSE(game.screens.race_menu().has_value());
    ASSERT_TRUE(game.screens.cup.has_value());
    EXPECT_EQ(game.screens.cup->tries, 2u);
    EXPECT_EQ(game.screens.cup->race, 0u);
    ASSERT_TRUE(game.screens.race().has_value());
    EXPECT_EQ(game.screens.race()->scene_id, garden);
    run_until_the_field_is_out();

    // Finished: the confirm records the race once, and no menu opens on it.
    player().finish_time = 30.0;
    game.update(engine);
    press(Key::Enter);
    EXPECT_FALSE(game.screens.race_menu().has_value());
    ASSERT_EQ(game.screens.cup->state, CupState::Table);
    EXPECT_EQ(game.screens.cup->rows[0].places, (std::vector<std::uint32_t>{1}));
    press(Key::Enter);  // all points at once
    EXPECT_EQ(game.screens.cup->rows[0].points, 10u) << "recorded once";

    press(Key::Enter);  // race 2
    ASSERT_TRUE(game.screens.race().has_value());
    EXPECT_EQ(game.screens.race()->scene_id, toy);
    run_until_the_field_is_out();
    press(Key::Escape);
    press(Key::ArrowUp);  // round to the last: "End Championship"
    press(Key::Enter);
    EXPECT_FALSE(game.screens.cup.has_value());
    EXPECT_FALSE(game.screens.race().has_value());
    EXPECT_FALSE(game.screens.podium.has_value()) << "ended without a place";
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(game.screens.frontend->menu.page, menu::MenuPage::Main);
}

}  // namespace
}  // namespace tavik_quil::cup
