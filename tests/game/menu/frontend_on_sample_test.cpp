// The 3D front end on the converted sample's front-end scene through the
// App's menu frame: each page moves the camera to its station, and the car
// chosen on the car page is shown on the car-chosen page and goes after it.

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/frontend_frame.hpp"
#include "game/race/garden_level.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil {
namespace {

using P = menu::MenuPage;

class FrontendOnSample : public testing::GardenLevel {
protected:
    std::uint32_t front_end() {
        const std::uint32_t id = load_front_end();
        game.app_name = "frontend-sample-test";  // the save is not read: nothing is stored
        game.scene_loaded(engine, id);
        return id;
    }
    tavik::CameraData camera() {
        auto scene = engine.scene(game.screens.frontend->scene_id);
        return (*scene)->cameras.front().data;
    }
    std::size_t shown_cars() {
        std::size_t count = 0;
        auto scene = engine.scene(game.screens.frontend->scene_id);
        app::walk_nodes((*scene)->nodes, [&](const tavik::NodeItem& node) {
            count += node.read()->tags.contains("dravon_shown_car");
        });
        return count;
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) app::menu_frame(game.flow(), engine, dt);
    }

    app::App game;
};

TEST_F(FrontendOnSample, EachPageMovesTheCameraToItsStationAndTheChosenCarComesAndGoes) {
    front_end();
    ASSERT_TRUE(game.screens.frontend.has_value());
    menu::CarInfo sedan;
    sedan.folder = "rc_sedan";
    sedan.name = "Sample Sedan";
    sedan.number = 0;
    game.screens.frontend->cars = {sedan};

    const std::pair<P, std::size_t> pages[] = {
        {P::Title, 0}, {P::Main, 1}, {P::SelectCar, 2}, {P::EnterName, 12}, {P::Options, 11}, {P::Summary, 17}};
    for (const auto& [page, station] : pages) {
        SCOPED_TRACE(static_cast<int>(page));
        game.screens.frontend->menu.set_page(page);
        frames(60);
        const app::CameraStation goal = app::front_end_camera(station);
        EXPECT_NEAR(glm::length(camera().eye_pos - goal.eye), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::dot(camera().dir, glm::normalize(goal.look)), 1.0f, 1e-4f);
    }
    EXPECT_EQ(shown_cars(), 0u);

    game.screens.frontend->menu.set_page(P::CarChosen);
    game.screens.frontend->menu.mode = menu::GameMode::SingleRace;
    frames(1, 0.016f);
    EXPECT_EQ(shown_cars(), 1u);
    frames(1, 0.016f);
    EXPECT_EQ(shown_cars(), 1u);  // spawned once
    frames(60);                   // the page runs its time and goes on to the tracks
    EXPECT_EQ(game.screens.frontend->menu.page, P::SelectTrack);
    EXPECT_EQ(shown_cars(), 0u);
}

}  // namespace
}  // namespace tavik_quil
