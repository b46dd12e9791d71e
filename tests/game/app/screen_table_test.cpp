// The screens through the App's frame: each change of screen leaves the one
// that was up and enters the next once, in order (the log's "screen: leave"
// and "screen: enter" lines), from the setup to the menus, from the menus
// through loading to a race and back, and the key that changed the screen is
// not read again by the screen it brought up; and the table of changes, one
// from each screen to each, on small scenes.

#include "app/screen.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "cup/podium.hpp"
#include "race/pad.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/input/manual_clock.hpp"
#include "game/helper/game_keys.hpp"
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
        testing::tap_key(engine, key, [&] { frame(); });
    }
    void pick(std::string_view label) { testing::pick_row(game, label, [&](Key key) { tap(key); }); }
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
    EXPECT_FALSE(game.screens.race().has_value());

    state.write()->scene_load_finished(garden);
    game.scene_loaded(engine, garden);
    EXPECT_EQ(game.screens.current, Screen::Loading) << "set up; its field comes in with the race";
    EXPECT_FALSE(game.screens.frontend->race_request.has_value());
    until_the_race();
    ASSERT_TRUE(game.screens.race().has_value());
    EXPECT_FALSE(game.screens.race()->opponents.empty());

    tap(Key::Escape);
    ASSERT_TRUE(game.screens.race_menu().has_value());
    ASSERT_TRUE(menu::testing::move_to_row(
        "Main Menu", game.screens.race_menu()->items.size(),
        [&] { return game.screens.race_menu()->items[game.screens.race_menu()->cursor].label; },
        [&] { tap(Key::ArrowDown); }));
    tap(Key::Enter);
    EXPECT_EQ(game.screens.current, Screen::Menus);
    EXPECT_FALSE(game.screens.race().has_value()) << "its opponents go with it";
    EXPECT_EQ(game.screens.frontend->menu.page, P::Main);
    EXPECT_TRUE(engine.find_scene("frontend")->active);

    single_race_on_garden();
    EXPECT_EQ(loader->requests.size(), 1u) << "loaded already: no second load";
    ASSERT_TRUE(game.screens.race().has_value());
    EXPECT_EQ(game.screens.race()->scene_id, garden);
    until_the_race();

    const std::vector<std::string> expected{
        "leave none",    "enter menus", "leave menus",   "enter loading", "leave loading", "enter race",
        "leave race",    "enter menus", "leave menus",   "enter loading", "leave loading", "enter race"};
    EXPECT_EQ(screen_changes(log), expected);
}

// A small scene of `nodes` with a camera, loaded, active or not.
std::uint32_t add_small_scene(const tavik::Shared<tavik::State>& state, const std::string& name,
                              const std::vector<tavik::NodeItem>& nodes, bool active) {
    auto s = state.write();
    tavik::Scene& scene = s->add_scene(name);
    scene.active = active;
    scene.cameras.emplace_back("camera");
    for (const tavik::NodeItem& node : nodes) scene.nodes.push_back(node);
    return scene.id;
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
        return add_small_scene(state, name, nodes, active);
    }
    void tap(Key key) {
        testing::tap_key(engine, key, [&] {
            app.update(engine);
            engine.input()->end_frame();
            clock.advance(16);
        });
    }
    void pick(std::string_view label) { testing::pick_row(app, label, [&](Key key) { tap(key); }); }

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
    ASSERT_TRUE(app.screens.level_run() && app.screens.level_run()->is_showroom);

    tap(Key::Escape);
    ASSERT_TRUE(app.screens.race_menu().has_value());
    ASSERT_TRUE(menu::testing::move_to_row(
        "Main Menu", app.screens.race_menu()->items.size(),
        [&] { return app.screens.race_menu()->items[app.screens.race_menu()->cursor].label; },
        [&] { tap(Key::ArrowDown); }));
    tap(Key::Enter);

    EXPECT_EQ(app.screens.current, Screen::Menus);
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main) << "Main's \"Start Race\" was not chosen by the same Enter";
    EXPECT_EQ(menu::testing::row_at_cursor(app.screens.frontend->menu), "Start Race");
    EXPECT_FALSE(app.screens.level_run().has_value());
    EXPECT_FALSE(app.screens.race_menu().has_value());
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

// One change of screen from each screen to each, on a small front end and a
// small level: whether the level's visit is left (the node its run hid shows
// again and the visit is gone), the music stops, the front end's scene shows,
// and the presses of the frame are spent.
struct ChangeCase {
    Screen from;
    Screen to;
    Screen up;
    bool level_left;
    bool music_stopped;
    bool front_end_shown;
    bool presses_spent;
};

constexpr Screen all_screens[] = {Screen::None,    Screen::FirstRunSetup, Screen::Menus,      Screen::Loading,
                                  Screen::LevelRun, Screen::Race,         Screen::CupResults, Screen::Podium};

// The game with its front end up and a level beside it, brought to a screen.
struct ScreenStage {
    ScreenStage() {
        front = add_scene("frontend", {testing::node_with("stand")}, true);
        level = add_scene("level", {hidden});
        game.app_name = "screen-table-test";  // the save is not read: nothing is stored
        game.scene_loaded(engine, front);
    }
    ~ScreenStage() { game.stop(engine); }
    std::uint32_t add_scene(const std::string& name, const std::vector<tavik::NodeItem>& nodes, bool active = false) {
        return add_small_scene(state, name, nodes, active);
    }
    void reach(Screen screen) {
        switch (screen) {
            case Screen::None:
            case Screen::FirstRunSetup:
            case Screen::Menus: change_screen(game.flow(), engine, screen); break;
            case Screen::Loading: enter_level(game.flow(), engine, level); break;
            case Screen::LevelRun:
            case Screen::Race:
                enter_level(game.flow(), engine, level);
                change_screen(game.flow(), engine, screen);
                break;
            case Screen::CupResults:
                enter_level(game.flow(), engine, level);
                change_screen(game.flow(), engine, Screen::Race);
                change_screen(game.flow(), engine, Screen::CupResults);
                break;
            case Screen::Podium:
                enter_podium(game.flow(), engine, podium::PodiumStart{front, "", "", {}, 1, 0, false, 1});
                break;
        }
    }
    // What a change of screen may undo: the visit's run has hidden a node, music
    // plays, the level's scene is the active one and a key was pressed this frame.
    void set_out() {
        if (game.screens.visit) {
            hidden.write()->settings.visible = false;
            game.screens.visit->run.emplace();
            game.screens.visit->run->scene_id = level;
            game.screens.visit->run->hidden_nodes = {hidden};
        }
        game.level.music.emplace();
        engine.set_active_scene(level);
        game.pads.any[pad::Control::Confirm] = true;
    }
    bool front_end_active() {
        for (const tavik::SceneInfo& info : engine.scenes())
            if (info.id == front) return info.active;
        return false;
    }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    App game;
    tavik::NodeItem hidden = testing::node_with("hidden pickup");
    std::uint32_t front = 0;
    std::uint32_t level = 0;
};

TEST(ChangeScreen, EachPairOfScreensLeavesTheLevelStopsTheMusicShowsTheFrontEndAndSpendsThePresses) {
    using S = Screen;
    constexpr bool Y = true;
    constexpr bool N = false;
    // A level's screen other than the loading screen goes on with the level of
    // the screen before it or is not entered; the loading screen is entered on
    // a level (enter_level), leaving any visit that has set something up.
    const ChangeCase cases[] = {
        // from, to, the screen up after, level left, music stopped, front end shown, presses spent
        {S::None, S::None, S::None, N, N, N, N},
        {S::None, S::FirstRunSetup, S::FirstRunSetup, N, N, N, Y},
        {S::None, S::Menus, S::Menus, N, N, N, Y},
        {S::None, S::Loading, S::Loading, N, N, N, Y},
        {S::None, S::LevelRun, S::None, N, N, N, N},
        {S::None, S::Race, S::None, N, N, N, N},
        {S::None, S::CupResults, S::None, N, N, N, N},
        {S::None, S::Podium, S::Podium, N, N, N, Y},
        {S::FirstRunSetup, S::None, S::None, N, N, N, Y},
        {S::FirstRunSetup, S::FirstRunSetup, S::FirstRunSetup, N, N, N, N},
        {S::FirstRunSetup, S::Menus, S::Menus, N, N, N, Y},
        {S::FirstRunSetup, S::Loading, S::Loading, N, N, N, Y},
        {S::FirstRunSetup, S::LevelRun, S::FirstRunSetup, N, N, N, N},
        {S::FirstRunSetup, S::Race, S::FirstRunSetup, N, N, N, N},
        {S::FirstRunSetup, S::CupResults, S::FirstRunSetup, N, N, N, N},
        {S::FirstRunSetup, S::Podium, S::Podium, N, N, N, Y},
        {S::Menus, S::None, S::None, N, N, N, Y},
        {S::Menus, S::FirstRunSetup, S::FirstRunSetup, N, N, N, Y},
        {S::Menus, S::Menus, S::Menus, N, N, N, N},
        {S::Menus, S::Loading, S::Loading, N, N, N, Y},
        {S::Menus, S::LevelRun, S::Menus, N, N, N, N},
        {S::Menus, S::Race, S::Menus, N, N, N, N},
        {S::Menus, S::CupResults, S::Menus, N, N, N, N},
        {S::Menus, S::Podium, S::Podium, N, N, N, Y},
        {S::Loading, S::None, S::None, Y, Y, N, Y},
        {S::Loading, S::FirstRunSetup, S::FirstRunSetup, Y, Y, N, Y},
        {S::Loading, S::Menus, S::Menus, Y, Y, Y, Y},
        {S::Loading, S::Loading, S::Loading, Y, Y, N, Y},
        {S::Loading, S::LevelRun, S::LevelRun, N, N, N, Y},
        {S::Loading, S::Race, S::Race, N, N, N, Y},
        {S::Loading, S::CupResults, S::Loading, N, N, N, N},
        {S::Loading, S::Podium, S::Podium, Y, Y, N, Y},
        {S::LevelRun, S::None, S::None, Y, Y, N, Y},
        {S::LevelRun, S::FirstRunSetup, S::FirstRunSetup, Y, Y, N, Y},
        {S::LevelRun, S::Menus, S::Menus, Y, Y, Y, Y},
        {S::LevelRun, S::Loading, S::Loading, Y, Y, N, Y},
        {S::LevelRun, S::LevelRun, S::LevelRun, N, N, N, N},
        {S::LevelRun, S::Race, S::LevelRun, N, N, N, N},
        {S::LevelRun, S::CupResults, S::LevelRun, N, N, N, N},
        {S::LevelRun, S::Podium, S::Podium, Y, Y, N, Y},
        {S::Race, S::None, S::None, Y, Y, N, Y},
        {S::Race, S::FirstRunSetup, S::FirstRunSetup, Y, Y, N, Y},
        {S::Race, S::Menus, S::Menus, Y, Y, Y, Y},
        {S::Race, S::Loading, S::Loading, Y, Y, N, Y},
        {S::Race, S::LevelRun, S::Race, N, N, N, N},
        {S::Race, S::Race, S::Race, N, N, N, N},
        {S::Race, S::CupResults, S::CupResults, N, N, N, Y},
        {S::Race, S::Podium, S::Podium, Y, Y, N, Y},
        {S::CupResults, S::None, S::None, Y, Y, N, Y},
        {S::CupResults, S::FirstRunSetup, S::FirstRunSetup, Y, Y, N, Y},
        {S::CupResults, S::Menus, S::Menus, Y, Y, Y, Y},
        {S::CupResults, S::Loading, S::Loading, Y, Y, N, Y},
        {S::CupResults, S::LevelRun, S::CupResults, N, N, N, N},
        {S::CupResults, S::Race, S::CupResults, N, N, N, N},
        {S::CupResults, S::CupResults, S::CupResults, N, N, N, N},
        {S::CupResults, S::Podium, S::Podium, Y, Y, N, Y},
        {S::Podium, S::None, S::None, N, N, N, Y},
        {S::Podium, S::FirstRunSetup, S::FirstRunSetup, N, N, N, Y},
        {S::Podium, S::Menus, S::Menus, N, N, N, Y},
        {S::Podium, S::Loading, S::Loading, N, N, N, Y},
        {S::Podium, S::LevelRun, S::Podium, N, N, N, N},
        {S::Podium, S::Race, S::Podium, N, N, N, N},
        {S::Podium, S::CupResults, S::Podium, N, N, N, N},
        {S::Podium, S::Podium, S::Podium, N, N, N, N},
    };
    ASSERT_EQ(std::size(cases), std::size(all_screens) * std::size(all_screens));
    tavik::console_log::set_console_enabled(false);
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(std::string(screen_name(c.from)) + " -> " + std::string(screen_name(c.to)));
        ScreenStage stage;
        stage.reach(c.from);
        ASSERT_EQ(stage.game.screens.current, c.from);
        stage.set_out();
        const bool was_visiting = stage.game.screens.visit.has_value();

        if (c.to == S::Loading) {
            enter_level(stage.game.flow(), stage.engine, stage.level);
        } else {
            change_screen(stage.game.flow(), stage.engine, c.to);
        }

        EXPECT_EQ(stage.game.screens.current, c.up);
        EXPECT_EQ(stage.game.screens.visit.has_value(), holds_level(c.up)) << "a visit exactly on a level";
        EXPECT_EQ(was_visiting && stage.hidden.read()->settings.visible, c.level_left);
        if (c.level_left) {
            EXPECT_FALSE(stage.game.screens.level_run().has_value()) << "a new visit, if any";
        }
        EXPECT_EQ(!stage.game.level.music.has_value(), c.music_stopped);
        EXPECT_EQ(stage.front_end_active(), c.front_end_shown);
        EXPECT_EQ(!stage.game.pads.any[pad::Control::Confirm], c.presses_spent);
    }
    tavik::console_log::set_console_enabled(true);
}

}  // namespace
}  // namespace tavik_quil::app
