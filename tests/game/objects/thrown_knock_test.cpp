// The converted sample's nhood1 holds an object thrower: a car passing its
// trigger on the first straight has it drop a beach ball on the road ahead.
// In a race through the game's own frame the player's car, driven round by a
// bot's driver, runs into the ball, and the ball knocks where it is struck.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/app.hpp"
#include "app/level_setup.hpp"
#include "level/level_scan.hpp"
#include "game/cars/car_sounds_fixture.hpp"
#include "game/race/garden_level.hpp"

namespace tavik_quil {
namespace {

class ThrownBallOnNhood : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        state.write()->sound_playback = std::make_unique<testing::RecordingPlayback>(played);
        scene_id = load_level("nhood1");
        game.app_name = "thrown-knock-test";  // the save is not read: nothing is stored
        // Loaded inactive, as the menus load their levels: its contents are set up, no race starts.
        if (auto scene = engine.scene(scene_id)) (*scene)->active = false;
        game.scene_loaded(engine, scene_id);
    }
    void TearDown() override {
        game.stop(engine);
        GardenLevel::TearDown();
    }
    std::vector<testing::PlayedSound> knocks() const {
        std::vector<testing::PlayedSound> found;
        for (const testing::PlayedSound& sound : played)
            if (sound.name == "beachball") found.push_back(sound);
        return found;
    }
    // Where the thrown ball's body is, once it is out.
    std::optional<glm::vec3> thrown_ball() const {
        std::optional<glm::vec3> at;
        for (const auto& level : game.level.throwers.levels)
            for (const auto& thrower : level.throwers)
                if (!thrower->alive.empty())
                    app::walk_nodes({thrower->alive.front()}, [&](const tavik::NodeItem& node) {
                        auto locked = node.read();
                        if (!at && locked->settings.physics.body_type == tavik::BodyType::Dynamic)
                            at = glm::vec3(locked->world_transform()[3]);
                    });
        return at;
    }

    std::vector<testing::PlayedSound> played;
    std::uint32_t scene_id = 0;
    app::App game;
};

TEST_F(ThrownBallOnNhood, ThePlayersCarRunsIntoTheBallThrownAheadOfItAndTheBallKnocks) {
    ASSERT_EQ(game.level.throwers.levels.size(), 1u) << "nhood1's thrower and its trigger";
    app::RaceRequest request;
    request.car = "rc_sedan";
    request.player_name = "Player";
    request.settings.laps = 1;
    request.settings.cars = 1;
    request.settings.pickups = false;
    request.scene_id = scene_id;
    ASSERT_TRUE(app::level_setup(game.flow(), engine, request));
    BotDriver driver = bot::driver_from_draws({0.5f, 0.5f, 0.5f, 0.0f}, Difficulty::Hard);

    // Until the first knock: where the ball was the frame before it.
    std::optional<glm::vec3> ball;
    for (int frame = 0; frame < 60 * 20 && knocks().empty(); ++frame) {
        ball = thrown_ball();
        drive_player(*game.screens.race(), scene_id, driver);
        game.update(engine);
        // The engine's frame places what was spawned; the file is read at once here.
        engine.wait_for_spawns();
        engine.finish_spawns();
        step_scene(scene_id);
    }
    ASSERT_TRUE(ball.has_value()) << "the car passed the trigger and the ball was thrown";
    EXPECT_LT(ball->y, 0.35f) << "it fell onto the road, a body of its own";
    const std::vector<testing::PlayedSound> heard = knocks();
    ASSERT_EQ(heard.size(), 1u) << "the ball knocked once when struck";
    EXPECT_TRUE(heard[0].spatial);
    EXPECT_LT(glm::distance(heard[0].position, *ball), 1.0f) << "where the ball lay";
    EXPECT_GT(heard[0].volume, 0.0f);
    // The car struck it, not the road it was dropped on.
    const Racer& player = game.screens.race()->racers[game.screens.race()->player_racers().front()];
    EXPECT_LT(glm::distance(glm::vec3(player.node.read()->world_transform()[3]), *ball), 1.5f);
}

}  // namespace
}  // namespace tavik_quil
