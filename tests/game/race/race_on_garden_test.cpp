// A whole race on the converted sample's garden1 level, run through the
// game's own frame under a fixed frame time: the level set-up, the race
// start with three bots, the countdown and two laps each. The player drives
// the level's start car through a gamepad's sticks, moved by a driver of its
// own the way a player would, so the car follows its own bindings.

#include <gtest/gtest.h>

#include <cmath>

#include "app/app.hpp"
#include "app/level_setup.hpp"
#include "app/front_end.hpp"
#include "app/level_visit.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/race/garden_level.hpp"
#include "race/ai/race_bot.hpp"
#include "race/race_step.hpp"

namespace tavik_quil {
namespace {

class RaceOnGarden : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        scene_id = load_level();
    }
    app::RaceRequest request(std::uint32_t laps) const {
        app::RaceRequest r;
        r.car = "rc_sedan";  // the level's start car: the player drives it
        r.player_name = "Player";
        r.settings.laps = laps;
        r.settings.cars = 4;
        r.settings.pickups = false;
        r.scene_id = scene_id;
        return r;
    }
    // A two-lap race of four cars set up and its field spawned, from a fixed seed.
    void start_race_of_four(app::App& game) {
        ASSERT_TRUE(app::level_setup(game.flow(), engine, request(2)));
        game.screens.visit->race->rng = 20270101u;
        for (int frame = 0; frame < 30 && game.screens.race()->racers.size() < 4; ++frame) {
            game.update(engine);
            step_scene(scene_id);
        }
    }
    std::uint32_t scene_id = 0;
};

TEST_F(RaceOnGarden, ThePlayerAndThreeBotsEachDriveTwoLapsWithoutAPutBack) {
    const tavik::testing_support::LogWatch log;
    app::App game;
    ASSERT_TRUE(app::level_setup(game.flow(), engine, request(2)));
    ASSERT_TRUE(game.screens.race().has_value());
    // The opponents' cars and the bots' factors are drawn from the session's
    // state: a fixed seed makes the run repeat (and gives every bot the sedan).
    game.screens.visit->race->rng = 20270101u;
    BotDriver player_driver = bot::driver_from_draws({0.5f, 0.5f, 0.5f, 0.0f}, Difficulty::Hard);

    constexpr int frame_limit = 60 * 150;
    int frame = 0;
    const auto everyone_done = [&] {
        return game.screens.race()->racers.size() == 4 &&
               std::all_of(game.screens.race()->racers.begin(), game.screens.race()->racers.end(),
                           [](const Racer& racer) { return racer.finish_time.has_value(); });
    };
    while (frame < frame_limit && !everyone_done()) {
        drive_player(*game.screens.race(), scene_id, player_driver);
        game.update(engine);
        step_scene(scene_id);
        ++frame;
    }
    ASSERT_EQ(game.screens.race()->racers.size(), 4u);
    for (const Racer& racer : game.screens.race()->racers) {
        EXPECT_EQ(racer.laps, 2u) << racer.name;
        EXPECT_TRUE(racer.finish_time.has_value()) << racer.name;
    }
    for (const tavik::LogRecord& record : log.since()) {
        EXPECT_EQ(record.message.find("put back onto the track"), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find("made no progress"), std::string::npos) << record.message;
    }
    EXPECT_TRUE(game.screens.race()->over);
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "race: go"));
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "race: over - Enter opens the Race Over menu"));
}

// The split view (V) shows every car in a grid of cells and gives the
// player's camera back its own viewport; the watch key (B) hands the
// camera from car to car and back to the own car.
TEST_F(RaceOnGarden, TheSplitViewAndTheWatchKeyMoveTheCameras) {
    const tavik::testing_support::LogWatch log;
    app::App game;
    ASSERT_NO_FATAL_FAILURE(start_race_of_four(game));
    ASSERT_EQ(game.screens.race()->racers.size(), 4u);
    RaceSession& race = *game.screens.visit->race;
    pad::MenuControls split;
    split[pad::Control::SplitView] = true;
    pad::MenuControls watch;
    watch[pad::Control::Watch] = true;
    const auto press = [&](const pad::MenuControls& keys) {
        auto scene = engine.scene(scene_id);
        race::update_race(race, **scene, keys, {}, 1.0f / 60.0f);
    };
    std::size_t cameras_before = 0;
    {
        auto scene = engine.scene(scene_id);
        cameras_before = (*scene)->cameras.size();
    }

    press(split);
    ASSERT_EQ(race.split_cells.size(), 4u);
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "race: split view of 4 cars - V goes back"));
    {
        auto scene = engine.scene(scene_id);
        EXPECT_EQ((*scene)->cameras.size(), cameras_before + 3);
        ASSERT_TRUE(race.camera_name.has_value());
        const tavik::Camera* own = (*scene)->find_camera(*race.camera_name);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->data.viewport, (tavik::CameraViewport{0.0f, 0.5f, 0.5f, 0.5f})) << "2 x 2 on a wide window";
        const tavik::Camera* fourth = (*scene)->find_camera("Dravon view 3");
        ASSERT_NE(fourth, nullptr);
        EXPECT_EQ(fourth->data.viewport, (tavik::CameraViewport{0.5f, 0.0f, 0.5f, 0.5f}));
    }
    press(watch);
    EXPECT_FALSE(race.watched.has_value()) << "no watching in the split view";

    press(split);
    EXPECT_TRUE(race.split_cells.empty());
    {
        auto scene = engine.scene(scene_id);
        EXPECT_EQ((*scene)->cameras.size(), cameras_before);
        EXPECT_EQ((*scene)->find_camera(*race.camera_name)->data.viewport, *race.saved_viewport);
    }

    const std::vector<std::size_t> bots = race::other_racers(race.racers);
    ASSERT_EQ(bots.size(), 3u);
    for (const std::size_t bot : bots) {
        press(watch);
        EXPECT_EQ(race.watched, bot);
    }
    {
        auto scene = engine.scene(scene_id);
        const auto* watched = race::find_car_controller((*scene)->controllers, race.racers[bots.back()].node_id);
        ASSERT_NE(watched, nullptr);
        EXPECT_EQ(watched->record.cam_name, *race.camera_name) << "the watched car drives the player's camera";
    }
    press(watch);
    EXPECT_FALSE(race.watched.has_value());
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "race: back in the own car"));
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "- B for the next car"));
}

// Two players on their own key sets: the left-hand set's reset key (E) puts
// back the first player's car only, the right-hand set's (Backspace) the
// second's only.
TEST_F(RaceOnGarden, EachPlayersResetKeyPutsBackOnlyThatPlayersCar) {
    const tavik::testing_support::LogWatch log;
    app::App game;
    app::RaceRequest split = request(2);
    split.players = {{"Ann", "trolley", pad::Wasd{}}, {"Bo", "rc_sedan", pad::Arrows{}}};
    split.settings.cars = 2;
    ASSERT_TRUE(app::level_setup(game.flow(), engine, split));
    for (int frame = 0; frame < 10; ++frame) {
        game.update(engine);
        step_scene(scene_id);
    }
    ASSERT_EQ(game.screens.race()->player_racers().size(), 2u);
    game.screens.visit->race->countdown = 0.0;
    const auto put_backs = [&](const std::string& name) {
        std::size_t count = 0;
        for (const tavik::LogRecord& record : log.since())
            count += record.message == "race: " + name + " put back onto the track (by the player)";
        return count;
    };
    const auto tap = [&](tavik::input::Key key) {
        for (const bool down : {true, false}) {
            engine.input()->keyboard.set_key(key, down, std::nullopt);
            game.update(engine);
            step_scene(scene_id);
            engine.input()->end_frame();
        }
    };
    tap(tavik::input::Key::E);
    EXPECT_EQ(put_backs("Ann"), 1u);
    EXPECT_EQ(put_backs("Bo"), 0u);
    tap(tavik::input::Key::Backspace);
    EXPECT_EQ(put_backs("Ann"), 1u);
    EXPECT_EQ(put_backs("Bo"), 1u);
}

// A bot is never dropped onto another car (a queue of stalled bots sent to
// one point would land on each other and end on their sides); the player's
// put-back always goes.
TEST_F(RaceOnGarden, ABotWaitsToBePutBackWhereAnotherCarStands) {
    const tavik::testing_support::LogWatch log;
    app::App game;
    ASSERT_NO_FATAL_FAILURE(start_race_of_four(game));
    RaceSession& race = *game.screens.visit->race;
    ASSERT_EQ(race.racers.size(), 4u);
    const std::size_t player = race.player_racers().front();
    const std::size_t bot = player == 0 ? 1 : 0;
    const auto place = [&](std::size_t racer) { return glm::vec3(race.racers[racer].node.read()->world_transform()[3]); };
    const glm::vec3 bot_before = place(bot);
    const glm::vec3 player_at = place(player);
    const glm::vec3 heading{0.0f, 0.0f, -1.0f};
    auto scene = engine.scene(scene_id);

    for (const glm::vec3 offset : {glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 2.0f)}) {
        race::put_back(race.racers, **scene, bot, player_at + offset, heading, "no progress");
        EXPECT_EQ(place(bot), bot_before) << "within 4.5 m of the player's car";
    }
    EXPECT_FALSE(log.saw(tavik::LogLevel::Info, "put back onto the track (no progress)"));

    const glm::vec3 free_place = player_at + glm::vec3(0.0f, 0.0f, 8.0f);
    race::put_back(race.racers, **scene, bot, free_place, heading, "no progress");
    EXPECT_NEAR(glm::distance(glm::vec2(place(bot).x, place(bot).z), glm::vec2(free_place.x, free_place.z)), 0.0f, 1e-3f);
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "put back onto the track (no progress)"));

    race::put_back(race.racers, **scene, player, free_place, heading, "by the player");
    EXPECT_NEAR(glm::distance(glm::vec2(place(player).x, place(player).z), glm::vec2(free_place.x, free_place.z)), 0.0f,
                1e-3f)
        << "the player's put-back goes though the bot stands there";
}

// A split screen's spare cell shows a bot once; leaving the race takes that
// camera out again, gives the cars their chassis settings back and lets
// every car follow its own bindings.
TEST_F(RaceOnGarden, ASpareCellShowsABotUntilTheRaceIsLeft) {
    app::App game;
    app::RaceRequest simulation = request(2);
    simulation.settings.mode = PhysicsMode::Simulation;
    ASSERT_TRUE(app::level_setup(game.flow(), engine, simulation));
    game.screens.visit->race->rng = 20270101u;
    for (int frame = 0; frame < 30 && game.screens.race()->racers.size() < 4; ++frame) {
        game.update(engine);
        step_scene(scene_id);
    }
    ASSERT_EQ(game.screens.race()->racers.size(), 4u);
    RaceSession& race = *game.screens.visit->race;
    std::size_t cameras_before = 0;
    {
        auto scene = engine.scene(scene_id);
        cameras_before = (*scene)->cameras.size();
        const tavik::Camera* own = (*scene)->find_camera("");
        ASSERT_NE(own, nullptr);
        race.screen_cells.push_back({0, own->id, {0.0f, 0.0f, 0.5f, 1.0f}});
    }
    race.free_cells = {{0.5f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.5f}};
    race.countdown = 0.0;
    for (int frame = 0; frame < 2; ++frame) {
        auto scene = engine.scene(scene_id);
        race::update_race(race, **scene, {}, {}, 1.0f / 60.0f);
    }
    ASSERT_EQ(race.kept_cameras.size(), 2u) << "two spare cells, three bots";
    EXPECT_TRUE(race.free_cells.empty());
    EXPECT_EQ(race.screen_cells.size(), 3u);
    ASSERT_EQ(race.control_changes.size(), 1u) << "the Simulation player's chassis, once";
    const float wall_slide_before = race.control_changes.front().wall_slide;
    EXPECT_GT(wall_slide_before, 0.0f);
    {
        auto scene = engine.scene(scene_id);
        EXPECT_EQ((*scene)->cameras.size(), cameras_before + 2);
        ASSERT_NE((*scene)->find_camera("Dravon cell 1"), nullptr);
        EXPECT_EQ((*scene)->find_camera("Dravon cell 1")->data.viewport, (tavik::CameraViewport{0.5f, 0.5f, 0.5f, 0.5f}));
        EXPECT_EQ(race::find_car_controller((*scene)->controllers, race.racers[0].node_id)->record.chassis.wall_slide,
                  0.0f);
    }
    const std::uint32_t player_car = race.racers[0].node_id;
    app::change_screen(game.flow(), engine, app::Screen::None);
    ASSERT_FALSE(game.screens.race().has_value());
    auto scene = engine.scene(scene_id);
    EXPECT_EQ((*scene)->cameras.size(), cameras_before);
    EXPECT_EQ((*scene)->find_camera("Dravon cell 1"), nullptr);
    EXPECT_EQ(race::find_car_controller((*scene)->controllers, player_car)->record.chassis.wall_slide,
              wall_slide_before);
}

}  // namespace
}  // namespace tavik_quil
