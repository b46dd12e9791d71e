// The race bot on the converted garden level with the real car build: under a
// fixed frame time of 1/60 s it drives two laps round the level's AI nodes
// without once asking to be put back.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/race/garden_level.hpp"
#include "race/ai/race_bot.hpp"
#include "race/field.hpp"
#include "race/grid.hpp"
#include "race/race_start.hpp"
#include "race/racer.hpp"

namespace tavik_quil {
namespace {

class GardenLaps : public testing::GardenLevel {};

TEST_F(GardenLaps, OneBotDrivesTwoLapsWithoutAPutBack) {
    const std::uint32_t scene_id = load_level();
    std::optional<TrackData> track;
    std::vector<StartSlot> grid;
    {
        auto scene = engine.scene(scene_id);
        track = track::load_track_data((*scene)->nodes);
        const tavik::NodeItem start_car = race::find_start_car((*scene)->nodes);
        grid = field::read_grid(start_car);
        // The bot has the road to itself: the start car stands on the start node.
        auto start = field::detach_car_controller(**scene, start_car);
        ASSERT_TRUE(start.has_value());
        start->controller->detach(**scene);
        const std::uint32_t start_id = start_car.read()->id;
        (*scene)->delete_node(start_id, false, false, false, false);
    }
    ASSERT_TRUE(track.has_value());
    ASSERT_FALSE(grid.empty());
    const std::size_t ring = track->ai_nodes.size();
    ASSERT_GE(ring, 3u);

    auto car = field::spawn_racer(engine, scene_id, "assets", "rc_sedan", "rc_sedan_bot1", grid[0], std::nullopt,
                                  std::nullopt);
    ASSERT_TRUE(car.ok()) << car.error().to_string();
    std::uint32_t rng = 1;
    Racer racer(car->node, bot::driver_factors(rng, Difficulty::Hard), 0, track->start_node);
    BotDriver& driver = std::get<BotDriver>(racer.driver);

    constexpr float dt = 1.0f / 60.0f;
    constexpr int most_frames = 60 * 90;
    std::optional<std::size_t> segment;
    std::size_t segments = 0;
    std::vector<std::string> put_backs;
    int frame = 0;
    for (; frame < most_frames && segments < 2 * ring; ++frame) {
        {
            auto scene = engine.scene(scene_id);
            const auto pose = race::car_geometry((*scene)->controllers, racer);
            ASSERT_TRUE(pose.has_value());
            const BotCommand command = bot::drive(driver, *track, *pose, dt);
            if (const auto* reset = std::get_if<CarReset>(&command)) {
                put_backs.push_back(fmt::format("{} at frame {}", reset->reason, frame));
                race::place_car(**scene, racer.node_id, reset->position, reset->direction);
            } else {
                race::set_car_controls((*scene)->controllers, racer.node_id, std::get<tavik::VehicleDriveInput>(command));
            }
            // Laps by the AI segments passed: each step from one node's segment to the next one's.
            if (driver.location) {
                const std::size_t from = driver.location->from;
                if (segment && from == (*segment + 1) % ring) ++segments;
                if (!segment || from == (*segment + 1) % ring) segment = from;
            }
        }
        step_scene(scene_id);
    }
    EXPECT_TRUE(put_backs.empty()) << fmt::format("{}", fmt::join(put_backs, "; "));
    EXPECT_GE(segments, 2 * ring) << "after " << frame << " frames";
    RecordProperty("frames", frame);
}

}  // namespace
}  // namespace tavik_quil
