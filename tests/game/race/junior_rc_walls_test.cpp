// The Junior RC help on the converted sample's garden1 level, through the
// game's own frame: a player who only holds the throttle is turned along the
// track at the walls and laps without being put back, and a car put back
// onto the track faces the way the track runs.

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "app/app.hpp"
#include "app/level_visit.hpp"
#include "app/level_setup.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/race/garden_level.hpp"
#include "race/race_step.hpp"
#include "race/racer.hpp"

namespace tavik_quil {
namespace {

class JuniorRcWalls : public testing::GardenLevel, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        scene_id = load_level(GetParam());
        app::RaceRequest r;
        r.car = "rc_sedan";  // the level's start car: the player drives it
        r.player_name = "Player";
        r.settings.laps = 3;
        r.settings.cars = 1;
        r.settings.pickups = false;
        r.settings.mode = PhysicsMode::JuniorRc;
        r.scene_id = scene_id;
        ASSERT_TRUE(app::level_setup(game.flow(), engine, r));
        ASSERT_TRUE(game.screens.race().has_value());
        ASSERT_EQ(game.screens.race()->player_racers().size(), 1u);
    }

    const Racer& player() const { return game.screens.race()->racers[game.screens.race()->player_racers().front()]; }
    std::optional<CarPose> pose() {
        auto scene = engine.scene(scene_id);
        return race::car_geometry((*scene)->controllers, player());
    }
    void run_frames(int count) {
        for (int i = 0; i < count; ++i) {
            game.update(engine);
            step_scene(scene_id);
            engine.input()->end_frame();
        }
    }
    void hold_throttle() {
        auto& pad = frame_context.input.gamepads.try_emplace(1, tavik::input::Gamepad::create(1, 1, "script")).first->second;
        pad.set_axis_value(tavik::input::GamepadAxis::RightTrigger, 1.0f, std::nullopt);
    }
    // How well the car's nose follows the track where the car is: 1 along it,
    // -1 against it. In a corner the way on counts as well as the way in.
    float along_track() {
        const std::optional<CarPose> car = pose();
        const TrackData& track = game.screens.race()->track;
        const std::optional<AiLocation> at = track.locate(car ? car->position : glm::vec3(0.0f), std::nullopt);
        if (!car || !at) return -2.0f;
        const std::size_t after = track.ai_nodes[at->to].next.front();
        return std::max(glm::dot(car->forward, track.ai_direction(at->from, at->to)),
                        glm::dot(car->forward, track.ai_direction(at->to, after)));
    }

    app::App game;
    std::uint32_t scene_id = 0;
};

// The throttle alone, from the grid: the help turns the car at each corner's
// walls, so it goes round the board twice within 30 seconds and is never put back.
TEST_P(JuniorRcWalls, TheHelpTurnsAPlayerWhoOnlyHoldsTheThrottleAtEveryCorner) {
    const tavik::testing_support::LogWatch log;
    hold_throttle();
    run_frames(60 * 35);
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "race: go"));
    EXPECT_GE(player().laps, 2u) << "the car is stuck at a wall";
    for (const tavik::LogRecord& record : log.since())
        EXPECT_EQ(record.message.find("put back onto the track"), std::string::npos) << record.message;
}

// A car turned round on each side of the board and put back by its
// player's reset key stands facing along the track.
TEST_P(JuniorRcWalls, ACarPutBackFacesTheWayTheTrackRuns) {
    run_frames(10);
    game.screens.visit->race->countdown = 0.0;
    const TrackData& track = game.screens.race()->track;
    for (std::size_t node = 0; node < track.ai_nodes.size(); ++node) {
        SCOPED_TRACE(node);
        const std::size_t next = track.ai_nodes[node].next.front();
        const glm::vec3 middle = (track.ai_nodes[node].midpoint() + track.ai_nodes[next].midpoint()) * 0.5f;
        {
            auto scene = engine.scene(scene_id);
            ASSERT_TRUE(race::place_car(**scene, player().node_id, middle + glm::vec3(0, 0.3f, 0),
                                        -track.ai_direction(node, next)));
        }
        run_frames(30);
        const std::optional<CarPose> turned = pose();
        ASSERT_TRUE(turned.has_value());
        EXPECT_LT(glm::dot(turned->forward, track.ai_direction(node, next)), -0.9f) << "the car stands turned round";
        const tavik::testing_support::LogWatch log;
        for (const bool down : {true, false}) {
            engine.input()->keyboard.set_key(tavik::input::Key::Backspace, down, std::nullopt);
            run_frames(1);
        }
        ASSERT_TRUE(log.saw(tavik::LogLevel::Info, "race: Player put back onto the track (by the player)"));
        run_frames(30);
        EXPECT_GT(along_track(), 0.9f) << "the car put back does not face along the track";
    }
}

// The loop both ways round.
INSTANTIATE_TEST_SUITE_P(Garden, JuniorRcWalls, ::testing::Values("garden1", "garden1_reversed"));

}  // namespace
}  // namespace tavik_quil
