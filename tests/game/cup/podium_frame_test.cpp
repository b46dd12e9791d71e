// The podium in the game's frame, on the converted sample's front-end scene:
// it runs in place of the menus with the front-end camera on its stations,
// and once it is over its cars leave the scene and the menus run again.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.hpp"
#include "app/frame_plan.hpp"
#include "app/front_end.hpp"
#include "game/race/garden_level.hpp"

namespace tavik_quil {
namespace {

class PodiumFrame : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        const std::uint32_t id = load_front_end();
        game.app_name = "podium-frame-test";  // the save is not read: nothing is stored
        game.scene_loaded(engine, id);
        // The menus' and the podium's steps of the game's frame.
        const app::Frame registered = app::frame_plan();
        for (const app::FrameStep& step : registered.steps()) {
            if (step.slot == app::FrameSlot::FrontEnd) frame.add(step);
        }
    }
    // Frames of 0.125 s (a frame factor of 7.5).
    void run(int frames) {
        for (int i = 0; i < frames; ++i) frame.run(game, engine, 7.5f);
    }
    tavik::CameraData camera() {
        auto scene = engine.scene(game.screens.frontend->scene_id);
        return (*scene)->cameras.front().data;
    }
    std::size_t podium_cars() {
        auto scene = engine.scene(game.screens.frontend->scene_id);
        return static_cast<std::size_t>(std::count_if((*scene)->nodes.begin(), (*scene)->nodes.end(),
                                                      [](const tavik::NodeItem& node) {
                                                          return node.read()->name.starts_with("podium_");
                                                      }));
    }

    podium::Podium second_place() {
        podium::PodiumStart start;
        start.scene_id = game.screens.frontend->scene_id;
        start.assets = game.screens.frontend->asset_folder;
        start.player_car = "trolley";
        start.finishers = {{"rc_sedan", "Ann"}, {"trolley", "Bob"}, {"rc_sedan", "Cy"}};
        start.place = 2;
        start.seed = 5;
        return podium::Podium::start(std::move(start));
    }

    app::App game;
    app::Frame frame;
};

TEST_F(PodiumFrame, RunsInPlaceOfTheMenusOnItsCameraStationsUntilItIsOverThenTheMenusComeBack) {
    ASSERT_TRUE(game.screens.frontend.has_value());
    game.screens.podium = second_place();
    game.screens.current = app::Screen::Podium;  // as the championship's end leaves it
    game.screens.frontend->menu.set_page(menu::MenuPage::Main);
    const float page_time = game.screens.frontend->menu.page_time;

    run(24);  // 3 s: the third drops
    EXPECT_EQ(podium_cars(), 1u);
    EXPECT_FLOAT_EQ(game.screens.frontend->menu.page_time, page_time);  // the menu stands still
    run(12);  // 1.5 s on: the camera is on the third's station
    const app::CameraStation third = app::front_end_camera(podium::slot_station(2));
    run(8);
    EXPECT_LT(glm::length(camera().eye_pos - third.eye), 0.5f);

    run(123);  // the second and the winner, then 3 s of showing: 20.875 s in all
    ASSERT_TRUE(game.screens.podium.has_value());
    EXPECT_EQ(podium_cars(), 3u);
    run(1);  // 21 s
    EXPECT_FALSE(game.screens.podium.has_value());
    EXPECT_EQ(podium_cars(), 0u);
    run(1);
    EXPECT_GT(game.screens.frontend->menu.page_time, page_time);  // the menus run again
}

TEST_F(PodiumFrame, TheGamesStopTakesThePodiumAndItsCarsOut) {
    ASSERT_TRUE(game.screens.frontend.has_value());
    const std::uint32_t scene_id = game.screens.frontend->scene_id;
    game.screens.podium = second_place();
    game.screens.current = app::Screen::Podium;  // as the championship's end leaves it
    run(24);
    ASSERT_EQ(podium_cars(), 1u);
    game.stop(engine);
    EXPECT_FALSE(game.screens.podium.has_value());
    auto scene = engine.scene(scene_id);
    ASSERT_TRUE(scene.has_value());
    EXPECT_TRUE(std::none_of((*scene)->nodes.begin(), (*scene)->nodes.end(), [](const tavik::NodeItem& node) {
        return node.read()->name.starts_with("podium_");
    }));
}

}  // namespace
}  // namespace tavik_quil
