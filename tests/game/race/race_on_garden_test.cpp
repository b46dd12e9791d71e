// A whole race on the converted sample's garden1 level, run through the
// game's own frame under a fixed frame time: the level set-up, the race
// start with three bots, the countdown and two laps each. The player's car
// is driven through a gamepad's sticks by a driver of its own, the way a
// player would, so its car follows its own bindings.

#include <gtest/gtest.h>

#include <cmath>

#include "app/app.hpp"
#include "app/level_setup.hpp"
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
        r.car = "trolley";  // not the start car: the player gets a car of its own
        r.player_name = "Player";
        r.settings.laps = laps;
        r.settings.cars = 4;
        r.settings.pickups = false;
        r.scene_id = scene_id;
        return r;
    }
    // The player's sticks: throttle and brake on the triggers, steering on the left stick.
    void drive_player(app::App& game, BotDriver& driver) {
        const RaceSession& race = *game.race;
        const auto players = race.player_racers();
        if (players.empty()) return;
        std::optional<CarPose> pose;
        {
            auto scene = engine.scene(scene_id);
            pose = race::car_geometry((*scene)->controllers, race.racers[players.front()]);
        }
        tavik::VehicleDriveInput input;
        if (pose && race.countdown <= 0.0) {
            const BotCommand command = bot::drive(driver, race.track, *pose, 1.0f / 60.0f);
            if (const auto* drive = std::get_if<tavik::VehicleDriveInput>(&command)) input = *drive;
        }
        // The cars read the input of the frame the scene is stepped with.
        auto& pad = frame_context.input.gamepads.try_emplace(1, tavik::input::Gamepad::create(1, 1, "script")).first->second;
        using tavik::input::GamepadAxis;
        pad.set_axis_value(GamepadAxis::RightTrigger, input.throttle, std::nullopt);
        pad.set_axis_value(GamepadAxis::LeftTrigger, input.brake, std::nullopt);
        pad.set_axis_value(GamepadAxis::LeftStickX, -input.steer, std::nullopt);
    }

    std::uint32_t scene_id = 0;
};

TEST_F(RaceOnGarden, ThePlayerAndThreeBotsEachDriveTwoLapsWithoutAPutBack) {
    const tavik::testing_support::LogWatch log;
    app::App game;
    ASSERT_TRUE(app::level_setup(game, engine, request(2)));
    ASSERT_TRUE(game.race.has_value());
    BotDriver player_driver = bot::driver_from_draws({0.5f, 0.5f, 0.5f, 0.0f}, Difficulty::Hard);

    constexpr int frame_limit = 60 * 150;
    int frame = 0;
    const auto everyone_done = [&] {
        return game.race->racers.size() == 4 &&
               std::all_of(game.race->racers.begin(), game.race->racers.end(),
                           [](const Racer& racer) { return racer.finish_time.has_value(); });
    };
    while (frame < frame_limit && !everyone_done()) {
        drive_player(game, player_driver);
        game.update(engine);
        step_scene(scene_id);
        ++frame;
    }
    ASSERT_EQ(game.race->racers.size(), 4u);
    for (const Racer& racer : game.race->racers) {
        EXPECT_EQ(racer.laps, 2u) << racer.name;
        EXPECT_TRUE(racer.finish_time.has_value()) << racer.name;
    }
    for (const tavik::LogRecord& record : log.since()) {
        EXPECT_EQ(record.message.find("put back onto the track"), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find("made no progress"), std::string::npos) << record.message;
    }
    EXPECT_TRUE(game.race->over);
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "race: go"));
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "race: over - Enter starts it again"));
}

}  // namespace
}  // namespace tavik_quil
