// A level opened on its own rather than from the menus (a level project, the
// power-up test scene as the active scene) races on the converted sample in
// the real App: its start car against the bots, and on the power-up test
// scene the playground with its notice and no countdown. The menus' levels
// load inactive and wait for their request.

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "game/race/garden_level.hpp"

namespace tavik_quil::app {
namespace {

class PlainRace : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        app.app_name = "plain-race-test";  // the save is not read: nothing is stored
    }
    void run_until_field(std::uint32_t scene_id) {
        for (int i = 0; i < 20 && app.screens.current != Screen::Race; ++i) {
            app.update(engine);
            step_scene(scene_id);
        }
        ASSERT_EQ(app.screens.current, Screen::Race);
    }

    App app;
};

TEST_F(PlainRace, ALevelOpenedOnItsOwnRacesItsStartCarAgainstTheBots) {
    const std::uint32_t id = load_level("garden1");
    app.scene_loaded(engine, id);
    ASSERT_TRUE(app.screens.race().has_value());
    EXPECT_FALSE(app.screens.race()->settings.playground);
    EXPECT_EQ(app.screens.race()->settings.cars, 8u);
    EXPECT_GT(app.screens.race()->countdown, 0.0);
    ASSERT_TRUE(app.screens.hud().has_value());
    EXPECT_FALSE(app.screens.hud()->notice.has_value());
    run_until_field(id);
    ASSERT_EQ(app.screens.race()->player_racers().size(), 1u);
    EXPECT_GT(app.screens.race()->racers.size(), 1u) << "bots join the start car";
}

// The HUD's status line names the project as the menus do, without the blanks around its name and version.
TEST_F(PlainRace, TheHudsStatusLineIsTheTrimmedProjectNameAndVersion) {
    {
        auto s = state.write();
        s->project.name = "  Garden Cup\t";
        s->project.version = " 1.2 ";
    }
    const std::uint32_t id = load_level("garden1");
    app.scene_loaded(engine, id);
    app.update(engine);
    ASSERT_TRUE(app.screens.hud().has_value());
    EXPECT_EQ(app.screens.hud()->status_line, "Garden Cup v1.2");
}

TEST_F(PlainRace, ThePowerUpTestSceneIsThePlaygroundWithItsKeysOnTheHud) {
    const std::uint32_t id = load_level("powerup_test");
    app.scene_loaded(engine, id);
    ASSERT_TRUE(app.screens.race().has_value());
    EXPECT_TRUE(app.screens.race()->settings.playground);
    EXPECT_TRUE(app.screens.race()->settings.pickups);
    EXPECT_EQ(app.screens.race()->settings.cars, 6u);
    EXPECT_EQ(app.screens.race()->countdown, 0.0);
    ASSERT_TRUE(app.screens.hud().has_value());
    EXPECT_EQ(app.screens.hud()->notice, "1-0, -: power-ups (endless)\nBksp: reset   P: menu");
    EXPECT_EQ(app.screens.hud()->notice_time, 10.0f);
    run_until_field(id);
    EXPECT_GT(app.screens.race()->racers.size(), 1u);
    EXPECT_LE(app.screens.race()->racers.size(), 6u);
}

TEST_F(PlainRace, ALevelLoadedInactiveAsTheMenusLoadThemGetsNoRace) {
    const std::uint32_t id = load_level("garden1");
    if (auto scene = engine.scene(id)) (*scene)->active = false;
    app.scene_loaded(engine, id);
    EXPECT_FALSE(app.screens.race().has_value());
}

}  // namespace
}  // namespace tavik_quil::app
