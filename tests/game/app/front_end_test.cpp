// The front end and the changes of screen with the real App on small scenes:
// entering the front end, the menus' frame on the keyboard, race requests for
// loaded and unknown scenes, going back to the menu and the camera stations.

#include "app/front_end.hpp"
#include "app/level_request.hpp"

#include <gtest/gtest.h>

#include "game/helper/game_keys.hpp"
#include "game/app/visit_fixture.hpp"

#include <glm/geometric.hpp>

#include "app/app.hpp"
#include "app/frontend_frame.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/input/manual_clock.hpp"
#include "game/app/node_fixture.hpp"
#include "interface/engine.hpp"
#include "state/project/loader.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

using tavik::NodeItem;
using tavik::testing_support::LogWatch;
using P = menu::MenuPage;

// The console's log output is one switch for the whole process, so it is turned back on after each
// test. LogWatch still sees the lines while it is off.
class Screens : public ::testing::Test {
protected:
    void SetUp() override { tavik::console_log::set_console_enabled(false); }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }

    // Every scene gets a camera, because the front end does not come up on a scene without one.
    // `active` sets this scene's flag only and clears no other's, so a test passes true for one
    // scene at most and changes scenes through the engine or the app.
    std::uint32_t add_scene(const std::string& name, const std::vector<NodeItem>& nodes, bool active = false) {
        auto s = state.write();
        tavik::Scene& scene = s->add_scene(name);
        scene.active = active;
        scene.cameras.emplace_back("camera");
        for (const NodeItem& node : nodes) scene.nodes.push_back(node);
        return scene.id;
    }
    // The first active scene in the engine's list, or nothing when none is active.
    std::optional<std::uint32_t> active_scene() {
        for (const auto& info : engine.scenes())
            if (info.active) return info.id;
        return std::nullopt;
    }
    // The front end up on an active "frontend" scene, as its load brings it.
    std::uint32_t front_end() {
        // The scene is active before the app hears that it was loaded, and its id is returned so
        // that a test can check later that the game came back to it.
        const std::uint32_t id = add_scene("frontend", {testing::node_with("stand")}, true);
        app.app_name = "screens-test";  // the save is not read: nothing is stored
        app.scene_loaded(engine, id);
        return id;
    }
    // The callback is one whole frame: the app reads the keys, then end_frame closes the input's
    // frame, then the clock moves on 16 ms, about a frame at 60 Hz. With end_frame ahead of the
    // update the key's press could be over before the menus saw it.
    void press(tavik::input::Key key) {
        testing::tap_key(engine, key, [&] {
            app.update(engine);
            engine.input()->end_frame();
            clock.advance(16);
        });
    }

    // Built before the engine and destroyed after it, so the hand-driven time is there for the
    // engine's whole life.
    tavik::input::testing::ManualClock clock;
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    App app;
};

TEST_F(Screens, TheFrontEndSceneBringsTheMenusOnTheirTitleAndEnterGoesToMain) {
    front_end();
    ASSERT_TRUE(app.screens.frontend.has_value());
    EXPECT_EQ(app.screens.frontend->menu.page, P::Title);
    press(tavik::input::Key::Enter);
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main);
    press(tavik::input::Key::ArrowDown);
    // The cursor counts from 0, so one ArrowDown takes it from the first row to the second, index
    // 1.
    EXPECT_EQ(app.screens.frontend->menu.cursor_of(P::Main), 1u);
    EXPECT_TRUE(app.screens.frontend->menu.actions.empty());  // the frame carried them out
}

TEST_F(Screens, AFrontEndSceneWithoutACameraIsLoggedAndBringsNoMenus) {
    const std::uint32_t id = add_scene("frontend", {}, true);
    // add_scene always puts a camera in, so it is taken out again here.
    state.write()->find_scene(id)->cameras.clear();
    const LogWatch watch;
    // Called directly and not through scene_loaded, to see the result it returns along with the
    // log line.
    EXPECT_FALSE(enter_front_end(app.flow(), engine, id));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "menu: the frontend scene has no camera"));
    EXPECT_FALSE(app.screens.frontend.has_value());
}

TEST_F(Screens, ALevelSceneBringsNoFrontEnd) {
    // This scene is active and loaded just as the front end's is, so those two alone must not
    // bring up the menus.
    const std::uint32_t id = add_scene("garden1", {testing::node_with("track", {dravon_extras::level})}, true);
    app.app_name = "screens-test";
    app.scene_loaded(engine, id);
    EXPECT_FALSE(app.screens.frontend.has_value());
}

TEST_F(Screens, ARequestForALoadedSceneIsSetUpInThatFrame) {
    front_end();
    const std::uint32_t level = add_scene("garden1", {testing::node_with("track", {dravon_extras::level})});
    // Any page but Main will do: the check for Main further down then shows that the menus were
    // really sent back.
    app.screens.frontend->menu.page = P::SelectTrack;
    RaceRequest request;
    request.scene_id = level;
    start_request(app.flow(), engine, request);
    EXPECT_FALSE(app.screens.frontend->race_request.has_value());
    // It ran on the level (now active); with no car there nothing was playable and the menus came back
    // saying so.
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main);
    EXPECT_FALSE(app.screens.race().has_value());
    EXPECT_FALSE(app.screens.level_run().has_value());
    EXPECT_EQ(app.screens.current, Screen::Menus);
    // The message is a heading and then the reason, which names the scene.
    EXPECT_EQ(app.screens.frontend->menu.message,
              (std::vector<std::string>{"Can not race on the level", "garden1 has no car to race"}));
}

TEST_F(Screens, AnUnknownSceneIsLoggedAndDropped) {
    front_end();
    const LogWatch watch;
    RaceRequest request;
    // The front end is the only scene here, so no scene has this id.
    request.scene_id = 4711;
    start_request(app.flow(), engine, request);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "menu: scene 4711 can not be loaded"));
    EXPECT_FALSE(app.screens.frontend->race_request.has_value());
    // A dropped request must leave no trace in the level's records either.
    EXPECT_TRUE(app.level.level_scenes.empty());
}

TEST_F(Screens, OfTwoStartActionsTheLaterWins) {
    const std::uint32_t front = front_end();
    const std::uint32_t first = add_scene("garden1", {});
    const std::uint32_t second = add_scene("toy1", {});
    const LogWatch watch;
    std::vector<menu::MenuAction> actions;
    actions.emplace_back(menu::action::StartRace{{}, "A", "rally", {}, first});
    actions.emplace_back(menu::action::StartRace{{}, "B", "rally", {}, second});
    // Both starts go in as one batch, and the earlier one must not even begin: its log line is
    // checked to be absent.
    dispatch_menu_actions(app.flow(), engine, std::move(actions));
    // The space after the id closes the number, so that scene 2 is not found in a line about scene
    // 23.
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, fmt::format("menu: race on scene {} ", second)));
    EXPECT_FALSE(watch.saw(tavik::LogLevel::Info, fmt::format("menu: race on scene {} ", first)));
    EXPECT_EQ(active_scene(), front);  // nothing playable there: back on the front end
}

TEST_F(Screens, AMissingShowroomSceneIsLoggedAndTheMenuStays) {
    front_end();
    app.screens.frontend->menu.page = P::SelectRace;
    const LogWatch watch;
    std::vector<menu::MenuAction> actions;
    actions.emplace_back(menu::action::CarShowroom{});
    dispatch_menu_actions(app.flow(), engine, std::move(actions));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "menu: no cars scene in the project - convert the cars"));
    EXPECT_EQ(app.screens.frontend->menu.page, P::SelectRace);

    const std::uint32_t cars = add_scene("Cars", {});  // found ignoring case
    // The list was given away with std::move by the first dispatch, so it is filled anew.
    actions.emplace_back(menu::action::CarShowroom{});
    dispatch_menu_actions(app.flow(), engine, std::move(actions));
    ASSERT_TRUE(app.screens.level_run().has_value());
    // The showroom is a level run with a flag of its own and not a race, hence the check on
    // level_run().
    EXPECT_TRUE(app.screens.level_run()->is_showroom);
    EXPECT_EQ(active_scene(), cars);
}

// Records the requests; the load never ends unless the test files it.
class PendingSceneLoader final : public tavik::SceneFileLoader {
public:
    void load_scene_async(tavik::State& /*state*/, tavik::SceneLoadRequest request, std::string /*job*/) override {
        requests.push_back(request);
    }
    std::vector<tavik::SceneLoadRequest> requests;
};

// Screens' own scenes are loaded already and a request for one is set up at once. The scenes here
// still have to be loaded, so a request stays in race_request, and with it the loading screen,
// until the load ends, fails or is left.
class LoadingScreen : public Screens {
protected:
    // A level the project lists, not loaded, read from `file`.
    std::uint32_t listed_level(const std::string& name, const std::string& file) {
        auto s = state.write();
        tavik::Scene& scene = s->add_scene(name);
        // Set before anything asks for the scene: the state and the file together make
        // start_request go to the scene loader.
        scene.load_state = tavik::Scene::NotLoaded;
        scene.file = tavik::ResourceFile{file, "", ""};
        return scene.id;
    }
    // Runs what waits in the state's execution queue, on the test's own thread. A test chooses
    // with it when the loader's results arrive, apart from the app's frames.
    void drain() {
        auto s = state.write();
        s->execution_queue.drain(*s);
    }
    void request(std::uint32_t scene_id) {
        RaceRequest r;
        r.scene_id = scene_id;
        r.car = "rally";
        start_request(app.flow(), engine, r);
    }
};

TEST_F(LoadingScreen, ASceneWhoseFileIsMissingTakesThePlayerBackToTheMenuWithAMessage) {
    front_end();
    // The engine's own loader, its worker run at once.
    state.write()->scene_loader = std::make_unique<tavik::ProjectLoader>(
        tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
    // The folder does not exist, so the real loader fails. Its worker runs in place, so there is
    // no thread to wait for.
    const std::uint32_t level = listed_level("arena1", "no_such_folder/arena1.scene");
    app.screens.frontend->menu.page = P::SelectTrack;
    const LogWatch watch;
    request(level);
    ASSERT_TRUE(app.screens.frontend->race_request.has_value()) << "the loading screen is up";
    drain();
    EXPECT_FALSE(watch.saw(tavik::LogLevel::Success, "scene: arena1 loaded"));
    // The drain only brings in the loader's result; it is the app's next frame that sees the
    // failed load, gives up the request and puts up the message.
    app.update(engine);
    EXPECT_FALSE(app.screens.frontend->race_request.has_value());
    EXPECT_FALSE(app.screens.race().has_value());
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main);
    EXPECT_EQ(app.screens.frontend->menu.message,
              (std::vector<std::string>{"Can not load the level", "arena1 is missing or broken"}));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "menu: scene arena1 could not be loaded - back to the menu"));
    EXPECT_EQ(app.screens.current, Screen::Menus);
    // Enter takes the message away and the menus run again.
    press(tavik::input::Key::Enter);
    EXPECT_TRUE(app.screens.frontend->menu.message.empty());
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main);
}

TEST_F(LoadingScreen, EscapeLeavesALoadThatDoesNotEndAndItsLateEndStartsNothing) {
    const std::uint32_t front = front_end();
    auto owned = std::make_unique<PendingSceneLoader>();
    // Taken before the ownership moves into the state. The pointer holds for as long as the state
    // keeps this loader, which is to the end of the test.
    PendingSceneLoader* loader = owned.get();
    state.write()->scene_loader = std::move(owned);
    const std::uint32_t level = listed_level("garden1", "garden1.scene");
    app.screens.frontend->menu.page = P::SelectTrack;
    request(level);
    ASSERT_EQ(loader->requests.size(), 1u);
    // Frames alone must not end the wait: after five of them without a result the request is still
    // there.
    for (int i = 0; i < 5; ++i) app.update(engine);
    ASSERT_TRUE(app.screens.frontend->race_request.has_value()) << "still loading";

    press(tavik::input::Key::Escape);
    EXPECT_FALSE(app.screens.frontend->race_request.has_value());
    // The Escape left the loading screen only: no message, Main stays (it would have asked to quit).
    EXPECT_TRUE(app.screens.frontend->menu.message.empty());
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main);
    EXPECT_EQ(active_scene(), front);

    // The load ends after all: the menus stay.
    {
        // The nodes go in before the load is reported finished, as whoever hears of its end may
        // look at them. The block gives up the write access before the app is called, which works
        // on the same state.
        auto s = state.write();
        s->find_scene(level)->nodes.push_back(testing::node_with("track", {dravon_extras::level}));
        s->scene_load_finished(level);
    }
    // The request was dropped with Escape, so nothing waits for this scene any more, and its
    // arrival must neither start a race nor take the active scene from the front end.
    app.scene_loaded(engine, level);
    app.update(engine);
    EXPECT_FALSE(app.screens.race().has_value());
    EXPECT_FALSE(app.screens.level_run().has_value());
    EXPECT_EQ(active_scene(), front);
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main);
}

TEST_F(Screens, AKindWhoseContentWasNotConvertedSaysSoWhenChosen) {
    front_end();
    // No car and no level of the project was converted.
    press(tavik::input::Key::Enter);
    // The first Enter leaves the title for Main, this one takes Main's first row to Select Race.
    press(tavik::input::Key::Enter);
    ASSERT_EQ(app.screens.frontend->menu.page, P::SelectRace);
    // A reference to the menu's own map, so the checks after the update further down see its new
    // contents without fetching it again.
    const std::map<menu::GameMode, std::vector<std::string>>& unplayable = app.screens.frontend->menu.unplayable;
    const std::pair<menu::GameMode, const char*> expected[] = {
        {menu::GameMode::Clockwork, "No wind-up car was converted"},
        {menu::GameMode::BattleTag, "No battle arena was converted"},
        {menu::GameMode::Stunts, "No stunt level was converted"},
        {menu::GameMode::CarShowroom, "No car showroom was converted"},
        {menu::GameMode::PowerUpTest, "No power-up test level was converted"},
        {menu::GameMode::PhysicsTest, "No physics test level was converted"}};
    for (const auto& [mode, line] : expected) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(unplayable.contains(mode));
        // Each entry is already the message to show: the mode's name as the heading, then the
        // reason.
        EXPECT_EQ(unplayable.at(mode), (std::vector<std::string>{std::string(menu::game_mode_name(mode)), line}));
    }
    // Single Race stays on offer although the project has neither a car nor a track.
    EXPECT_FALSE(unplayable.contains(menu::GameMode::SingleRace));

    // Clockwork Battle, the third row, shows its message and starts nothing.
    press(tavik::input::Key::ArrowDown);
    press(tavik::input::Key::ArrowDown);
    press(tavik::input::Key::Enter);
    // The message covers the page without leaving it, so the Enter that follows only takes it away
    // and the cursor keeps its row.
    EXPECT_EQ(app.screens.frontend->menu.message, unplayable.at(menu::GameMode::Clockwork));
    EXPECT_EQ(app.screens.frontend->menu.page, P::SelectRace);
    press(tavik::input::Key::Enter);
    EXPECT_TRUE(app.screens.frontend->menu.message.empty());

    // Once the wind-up car and the stunt level are there, both are offered again.
    menu::CarInfo wind_up;
    // The wind-up car is known by its folder; the rest of its entry can stay empty.
    wind_up.folder = std::string(content::clockwork_car_folder);
    app.screens.frontend->cars.push_back(wind_up);
    {
        auto s = state.write();
        tavik::Scene& stunts = s->add_scene("stunts");
        stunts.load_state = tavik::Scene::Loaded;
    }
    // The car and the scene were added behind the menus' back. The flag makes the next update work
    // out again which modes can be played; the power-up test still has no level and keeps its
    // entry.
    app.screens.frontend->scenes_changed = true;
    app.update(engine);
    EXPECT_FALSE(unplayable.contains(menu::GameMode::Clockwork));
    EXPECT_FALSE(unplayable.contains(menu::GameMode::Stunts));
    EXPECT_TRUE(unplayable.contains(menu::GameMode::PowerUpTest));
    // The cursor still stands on the third row, so the same Enter that brought the message before
    // now goes on into Clockwork Battle.
    press(tavik::input::Key::Enter);
    EXPECT_EQ(app.screens.frontend->menu.page, P::SelectMode);
}

TEST_F(Screens, BackToTheMenuShowsWhatTheRaceHidAndLandsOnMain) {
    const std::uint32_t front = front_end();
    const NodeItem pickup = testing::object_node("pickup", 50);
    const NodeItem star = testing::object_node("star", 50);
    // Hidden by hand, as a race leaves what was picked up. The scene outlives the race, so without
    // the way back showing them again they would be missing the next time it is driven.
    pickup.write()->settings.visible = false;
    star.write()->settings.visible = false;
    const std::uint32_t level = add_scene("garden1", {pickup, star});
    engine.set_active_scene(level);
    testing::visit_of(app).race.emplace();
    app.screens.visit->race->scene_id = level;
    app.screens.visit->race->pickup_nodes = {pickup};
    app.screens.visit->race->practice_stars = {Star{star, true}};
    app.screens.frontend->menu.page = P::SelectTrack;
    // The way back may start from a paused game, and the menus must not inherit that pause.
    engine.set_game_paused(true);
    app.screens.current = Screen::Race;  // the race's records above as it left them

    // The nodes have to be shown before the race is dropped: its lists are the only record of what
    // was hidden.
    back_to_menu(app.flow(), engine);
    EXPECT_TRUE(pickup.read()->settings.visible);
    EXPECT_TRUE(star.read()->settings.visible);
    EXPECT_FALSE(app.screens.race().has_value()) << "the lists went with the race";
    EXPECT_EQ(app.screens.frontend->menu.page, P::Main);
    EXPECT_EQ(active_scene(), front);
    EXPECT_FALSE(engine.paused());
}

// A station past the end is held to the last one, so 30 gives the same eye and look as 23.
TEST(FrontEndCamera, StationsPastTheLastAreTheLastAndTheCarStationsStepBack) {
    const CameraStation last = front_end_camera(23);
    const CameraStation past = front_end_camera(30);
    EXPECT_EQ(past.eye, last.eye);
    EXPECT_EQ(past.look, last.look);

    const CameraStation main = front_end_camera(1);
    EXPECT_NEAR(main.eye.x, 0.935f, 1e-5f);
    EXPECT_NEAR(main.eye.y, 1.029f, 1e-5f);
    EXPECT_NEAR(main.eye.z, 19.267f, 1e-4f);
    EXPECT_NEAR(main.look.z, -9.81f, 1e-4f);

    // Station 2 stands 2.4 m further from its target than the table's eye, the target 0.9 m higher.
    const glm::vec3 eye2(8.635f, 10.925f, -5.125f);
    // The table's eye and target lie about 10.0 m apart: the differences 6.277, -5.306 and -5.697
    // have squares that add up to about 100.
    const glm::vec3 target2(14.912f, 5.619f, -10.822f);
    const CameraStation cars = front_end_camera(2);
    EXPECT_NEAR(glm::length(cars.eye - eye2), 2.4f, 1e-4f);
    // `look` is the way from the eye to the target and not a point, so the target is the sum of
    // the two.
    EXPECT_NEAR((cars.eye + cars.look).y, target2.y + 0.9f, 1e-4f);
    // Station 3 uses the same pair with a smaller step back of 1.2 m, so its look is about 11.2 m
    // long.
    EXPECT_NEAR(glm::length(front_end_camera(3).look), glm::length(target2 - eye2) + 1.2f, 1e-4f);
}

}  // namespace
}  // namespace tavik_quil::app
