// The screens through the App's frame: each change of screen leaves the one
// that was up and enters the next once, in order (the log's "screen: leave"
// and "screen: enter" lines), from the setup to the menus, from the menus
// through loading to a race and back, and the key that changed the screen is
// not read again by the screen it brought up.

#include "app/screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/input/manual_clock.hpp"
#include "game/app/node_fixture.hpp"
#include "game/menu/menu_script.hpp"
#include "game/race/garden_level.hpp"
#include "game/setup/setup_fixture.hpp"
#include "input/input_state.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

using P = menu::MenuPage;
using tavik::input::Key;
using tavik::testing_support::LogWatch;

// The leave and enter lines since `log` began, without their "screen: ".
std::vector<std::string> screen_changes(const LogWatch& log) {
    std::vector<std::string> changes;
    for (const tavik::LogRecord& record : log.since()) {
        if (record.message.starts_with("screen: ")) changes.push_back(record.message.substr(8));
    }
    return changes;
}

// Records the requests; the load ends when the test says so.
class PendingSceneLoader final : public tavik::SceneFileLoader {
public:
    void load_scene_async(tavik::State& /*state*/, tavik::SceneLoadRequest request, std::string /*job*/) override {
        requests.push_back(request);
    }
    std::vector<tavik::SceneLoadRequest> requests;
};

// The converted sample's front end and garden1, driven one key tap at a time.
class ScreensOnTheSample : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        garden = load_level("garden1");
        front = load_front_end();
        game.app_name = "screen-test";  // the save is not read: nothing is stored
    }
    void TearDown() override {
        game.stop(engine);
        GardenLevel::TearDown();
    }
    void frame() {
        game.update(engine);
        engine.input()->end_frame();
        step_scene(garden);
    }
    void tap(Key key) {
        engine.input()->keyboard.set_key(key, true, std::nullopt);
        frame();
        engine.input()->keyboard.set_key(key, false, std::nullopt);
        frame();
    }
    void pick(std::string_view label) {
        const auto at_cursor = [&] { return menu::testing::row_at_cursor(game.screens.frontend->menu); };
        ASSERT_TRUE(menu::testing::move_to_row(label, game.screens.frontend->menu.entries().size(), at_cursor, [&] {
            tap(Key::ArrowDown);
        })) << label;
        tap(Key::Enter);
    }
    // From Main to the track page of a single race with the first car; `last` is the track's Enter.
    void single_race_on_garden(const std::function<void()>& before_last = {}) {
        pick("Start Race");
        pick("Single Race");
        tap(Key::Enter);
        ASSERT_EQ(game.screens.frontend->menu.page, P::EnterName);
        tap(Key::A);
        tap(Key::Enter);
        ASSERT_EQ(game.screens.frontend->menu.page, P::SelectCar);
        tap(Key::Enter);
        for (int i = 0; i < 4 * 60 + 40; ++i) game.update(engine);  // the chosen car's page runs its time
        ASSERT_EQ(game.screens.frontend->menu.page, P::SelectTrack);
        if (before_last) before_last();
        tap(Key::Enter);
    }
    void until_the_race() {
        for (int i = 0; i < 30 && game.screens.current != Screen::Race; ++i) frame();
        ASSERT_EQ(game.screens.current, Screen::Race);
    }

    std::uint32_t garden = 0;
    std::uint32_t front = 0;
    App game;
};

// The first race's level loads on the loading screen; the race menu's "Main
// Menu" leaves the race for the menus, and the same level, loaded by now, is
// set up at once the second time.
TEST_F(ScreensOnTheSample, MenusLoadingRaceMainMenuAndTheSameLevelAgain) {
    const LogWatch log;
    game.scene_loaded(engine, front);
    ASSERT_EQ(game.screens.current, Screen::Menus);
    frame();
    tap(Key::Enter);  // the title
    PendingSceneLoader* loader = nullptr;
    single_race_on_garden([&] {
        // garden1 is not loaded yet: the engine's load of it waits for the test.
        auto owned = std::make_unique<PendingSceneLoader>();
        loader = owned.get();
        auto s = state.write();
        s->scene_loader = std::move(owned);
        s->find_scene(garden)->load_state = tavik::Scene::NotLoaded;
    });
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(loader->requests.size(), 1u);
    EXPECT_EQ(game.screens.current, Screen::Loading);
    ASSERT_TRUE(game.screens.frontend->race_request.has_value());
    EXPECT_FALSE(game.screens.race.has_value());

    state.write()->scene_load_finished(garden);
    game.scene_loaded(engine, garden);
    EXPECT_EQ(game.screens.current, Screen::Loading) << "set up; its field comes in with the race";
    EXPECT_FALSE(game.screens.frontend->race_request.has_value());
    until_the_race();
    ASSERT_TRUE(game.screens.race.has_value());
    EXPECT_FALSE(game.screens.race->opponents.empty());

    tap(Key::Escape);
    ASSERT_TRUE(game.screens.race_menu.has_value());
    ASSERT_TRUE(menu::testing::move_to_row(
        "Main Menu", game.screens.race_menu->items.size(),
        [&] { return game.screens.race_menu->items[game.screens.race_menu->cursor].label; },
        [&] { tap(Key::ArrowDown); }));
    tap(Key::Enter);
    EXPECT_EQ(game.screens.current, Screen::Menus);
    EXPECT_FALSE(game.screens.race.has_value()) << "its opponents go with it";
    EXPECT_EQ(game.screens.frontend->menu.page, P::Main);
    EXPECT_TRUE(engine.find_scene("frontend")->active);

    single_race_on_garden();
    EXPECT_EQ(loader->requests.size(), 1u) << "loaded already: no second load";
    ASSERT_TRUE(game.screens.race.has_value());
    EXPECT_EQ(game.screens.race->scene_id, garden);
    until_the_race();

    const std::vector<std::string> expected{
        "leave none",    "enter menus", "leave menus",   "enter loading", "leave loading", "enter race",
        "leave race",    "enter menus", "leave menus",   "enter loading", "leave loading", "enter race"};
    EXPECT_EQ(screen_changes(log), expected);
}

// The front end and small levels of the test's own, one key tap at a time.
class ScreensOnSmallScenes : public ::testing::Test {
protected:
    void SetUp() override { tavik::console_log::set_console_enabled(false); }
    void TearDown() override {
        app.stop(engine);
        tavik::console_log::set_console_enabled(true);
    }
    std::uint32_t add_scene(const std::string& name, const std::vector<tavik::NodeItem>& nodes, bool active = false) {
        auto s = state.write();
        tavik::Scene& scene = s->add_scene(name);
        scene.active = active;
        scene.cameras.emplace_back("camera");
        for (const tavik::NodeItem& node : nodes) scene.nodes.push_back(node);
        return scene.id;
    }
    void tap(Key key) {
        engine.input()->keyboard.set_key(key, true, std::nullopt);
        app.update(engine);
        engine.input()->end_frame();
        clock.advance(16);
        engine.input()->keyboard.set_key(key, false, std::nullopt);
        app.update(engine);
        engine.input()->end_frame();
        clock.advance(16);
    }
    void pick(std::string_view label) {
        const auto at_cursor = [&] { return menu::testing::row_at_cursor(app.screens.frontend->menu); };
        ASSERT_TRUE(menu::testing::move_to_row(label, app.screens.frontend->menu.entries().size(), at_cursor, [&] {
            tap(Key::ArrowDown);
        })) << label;
        tap(Key::Enter);
    }

    tavik::input::testing::ManualClock clock;
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    App app;
};

// In the showroom, Escape, down to "Main Menu" and Enter: the menus come back
// on Main, and that Enter does not also choose Main's row under the cursor.
TEST_F(ScreensOnSmallScenes, TheEnterThatLeavesTheShowroomIsNotTheMenusToo) {
    const std::uint32_t front = add_scene("frontend", {testing::node_with("stand")}, true);
    add_scene("cars", {});
    app.app_name = "screen-test";  // the save is not read: nothing is stored
    const LogWatch log;
    app.scene_loaded(engine, front);
    tap(Key::Enter);  // the title
    pick("Start Race");
    pick("Car Showroom");
    ASSERT_EQ(app.screens.current, Screen::LevelRun);
    ASSERT_TRUE(app.screens.level_run && app.screens.level_run->is_showroom);

    tap(Key::Escape);
    ASSERT_TRUE(app.screens.race_menu.has_value());
    ASSERT_TRUE(menu::testing::move_to_row(
        "Main Menu", app.screens.race_menu->items.size(),
        [&] { return app.screens.race_menu->items[app.screens.race_menu->cursor].label; },
        [&] { tap(Key::ArrowDown); }));
    tap(Key::Enter);

    EXPECT_EQ(app.screens.current, Screen::Menus);
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main) << "Main's \"Start Race\" was not chosen by the same Enter";
    EXPECT_EQ(menu::testing::row_at_cursor(app.screens.frontend->menu), "Start Race");
    EXPECT_FALSE(app.screens.level_run.has_value());
    EXPECT_FALSE(app.screens.race_menu.has_value());
    const std::vector<std::string> expected{"leave none",    "enter menus",     "leave menus",
                                            "enter loading", "leave loading",   "enter level run",
                                            "leave level run", "enter menus"};
    EXPECT_EQ(screen_changes(log), expected);
    // The next Enter is the menus' own.
    tap(Key::Enter);
    EXPECT_EQ(app.screens.frontend->menu.page, P::SelectRace);
}

// The first-run setup on the boot scene hands over to the front end: the
// setup's leave, then the menus' enter, once each; whether the front end still
// had to load or was loaded already.
class SetupHandOver : public testing::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        write_converted(project);  // up to date: the setup ends in its first frame
        state.write()->project_path = (project / "proj.project").string();
    }
    void TearDown() override {
        app.stop(engine);
        SetupTest::TearDown();
    }
    // The front-end scene loaded, with a camera and a node to stand on.
    void finish_loading(std::uint32_t frontend) {
        auto s = state.write();
        tavik::Scene* scene = s->find_scene(frontend);
        scene->load_state = tavik::Scene::Loaded;
        scene->cameras.emplace_back("camera");
        scene->nodes.push_back(testing::node_with("stand"));
    }
    App app;
};

TEST_F(SetupHandOver, AFrontEndStillToLoadTakesOverWhenItHasLoaded) {
    const std::uint32_t frontend = add_scene("frontend");
    app.app_name = "screen-test";  // the save is not read: nothing is stored
    const LogWatch log;
    app.scene_loaded(engine, boot);
    ASSERT_EQ(app.screens.current, Screen::FirstRunSetup);
    ASSERT_TRUE(app.screens.setup_run);
    app.update(engine);
    EXPECT_EQ(app.screens.current, Screen::FirstRunSetup) << "the setup waits for the front end";
    EXPECT_TRUE(engine.scenes()[1].active);

    finish_loading(frontend);
    app.scene_loaded(engine, frontend);
    EXPECT_EQ(app.screens.current, Screen::Menus);
    EXPECT_FALSE(app.screens.setup_run);
    ASSERT_TRUE(app.screens.frontend.has_value());
    EXPECT_EQ(app.screens.frontend->scene_id, frontend);
    // A boot scene loaded again is only a scene: no second setup.
    app.scene_loaded(engine, boot);
    EXPECT_EQ(app.screens.current, Screen::Menus);
    const std::vector<std::string> expected{"leave none", "enter first-run setup", "leave first-run setup",
                                            "enter menus"};
    EXPECT_EQ(screen_changes(log), expected);
}

TEST_F(SetupHandOver, AFrontEndLoadedAlreadyTakesOverInTheSetupsLastFrame) {
    const std::uint32_t frontend = add_scene("frontend", true);
    finish_loading(frontend);
    app.app_name = "screen-test";  // the save is not read: nothing is stored
    app.scene_loaded(engine, frontend);  // loaded in the background, not yet active
    EXPECT_FALSE(app.screens.frontend.has_value());
    const LogWatch log;
    app.scene_loaded(engine, boot);
    app.update(engine);
    EXPECT_EQ(app.screens.current, Screen::Menus);
    EXPECT_FALSE(app.screens.setup_run);
    ASSERT_TRUE(app.screens.frontend.has_value());
    EXPECT_EQ(app.screens.frontend->scene_id, frontend);
    const std::vector<std::string> expected{"leave none", "enter first-run setup", "leave first-run setup",
                                            "enter menus"};
    EXPECT_EQ(screen_changes(log), expected);
}

// The boot scene that never loads starts the setup without it; a front end
// without its camera then leaves nothing up, and the setup does not start
// again in every frame after.
TEST_F(SetupHandOver, ASetupThatFoundNoFrontEndToShowRunsOnce) {
    const std::uint32_t frontend = add_scene("frontend", true);
    {
        auto s = state.write();
        s->find_scene(boot)->load_state = tavik::Scene::NotLoaded;
        s->find_scene(frontend)->active = true;
    }
    app.app_name = "screen-test";  // the save is not read: nothing is stored
    app.scene_loaded(engine, frontend);
    const LogWatch log;
    for (int frame = 0; frame < 4; ++frame) app.update(engine);
    EXPECT_EQ(app.screens.current, Screen::None);
    EXPECT_FALSE(app.screens.frontend.has_value());
    const std::vector<std::string> expected{"leave none", "enter first-run setup", "leave first-run setup",
                                            "enter none"};
    EXPECT_EQ(screen_changes(log), expected);
}

}  // namespace
}  // namespace tavik_quil::app
