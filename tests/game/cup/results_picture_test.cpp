// The championship's table on the screen: the converted sample's front end in
// the started engine (software GL under xvfb-run) with a cup showing its
// results, read back from screenshots: nothing before the championship has its
// results screens, then the panel with its red edge, the green places and
// yellow points where the table puts them, and nothing changed outside the
// table and its texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app.hpp"
#include "engine/interface/started_shell.hpp"
#include "game/helper/shell_screenshot.hpp"
#include "game/helper/front_end_picture.hpp"

namespace tavik_quil {
namespace {

constexpr int width = 640;
constexpr int height = 480;

class CupResultsPicture : public testing::FrontEndPicture {
protected:
    CupResultsPicture() : FrontEndPicture("cup_results_picture") {}
};

TEST_F(CupResultsPicture, TheTableShowsOnItsPanelAndNothingElseChanges) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    load_front_end(shell.app->engine());
    app::App* started = started_game(shell);
    ASSERT_NE(started, nullptr) << "the game's App with its front end";
    app::App& game = *started;
    stop_the_wind_up_car(game, shell.app->engine());
    // The menus stand still on Main with the camera at its station, no frame rate in the corner.
    game.screens.frontend->menu.video.show_fps = false;
    game.screens.frontend->menu.set_page(menu::MenuPage::Main);
    game.screens.frontend->menu.page_time = 10.0f;
    game.screens.frontend->scene.eye.reset();
    for (int i = 0; i < 3; ++i) shell.app->frame_step();
    // The results screen, as a cup race's result brings it up: no menu page under it.
    game.screens.current = app::Screen::CupResults;
    shell.app->frame_step();
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);

    // The first race counted: eight rows, each with its place and points.
    cup::Cup table = cup::Cup::start(0, "rc_sedan", "ANNA", {}, game.screens.frontend->cars, 3);
    table.rows.resize(8);
    for (std::size_t i = 0; i < 8; ++i) {
        cup::CupRow& row = table.rows[i];
        row.name = "CAR" + std::to_string(i);
        row.places = {static_cast<std::uint32_t>(i + 1)};
        row.points = cup::points_for_place(static_cast<std::uint32_t>(i + 1));
    }
    table.order = {0, 1, 2, 3, 4, 5, 6, 7};
    table.state = cup::CupState::Table;
    game.screens.cup = std::move(table);
    // A championship without its results screens (not started from the menus) draws no table.
    shell.app->frame_step();
    const testing::ShellShot unopened = testing::shell_screenshot(*shell.app, width, height);
    EXPECT_EQ(unopened.changed(plain, 0, 0, width, height), 0);

    game.screens.cup_results.emplace(game.screens.frontend->asset_folder);
    shell.app->frame_step();
    const testing::ShellShot shown = testing::shell_screenshot(*shell.app, width, height);
    ASSERT_FALSE(game.screens.cup_results->font_failed());

    // The panel spans x 184 to 456 and y 164 to 348; the texts lie between y 100 and 376.
    EXPECT_EQ(shown.changed(plain, 0, 0, width, 98), 0);
    EXPECT_EQ(shown.changed(plain, 0, 378, width, height), 0);
    EXPECT_EQ(shown.changed(plain, 0, 98, 182, 378), 0);
    EXPECT_EQ(shown.changed(plain, 458, 98, width, 378), 0);
    EXPECT_GT(shown.changed(plain, 190, 170, 450, 340), 260 * 170 * 9 / 10);
    const auto red = [](glm::ivec3 c) { return c.r > 150 && c.g < 80 && c.b < 80; };
    EXPECT_GT(shown.count(184, 170, 2, 170, red), 170);
    // The places from x 344, the points from x 404, one row every 16 from y 208.
    const auto green = [](glm::ivec3 c) { return c.g > 180 && c.r < 100 && c.b < 100; };
    const auto yellow = [](glm::ivec3 c) { return c.r > 180 && c.g > 180 && c.b < 100; };
    EXPECT_GT(shown.count(344, 208, 24, 128, green), 100);
    EXPECT_GT(shown.count(404, 208, 16, 128, yellow), 80);
    EXPECT_EQ(shown.count(190, 208, 150, 128, green), 0);
    EXPECT_EQ(plain.count(344, 208, 24, 128, green), 0);
}

}  // namespace
}  // namespace tavik_quil
