// The podium's text box on the screen: the converted sample's front end in the
// started engine (software GL under xvfb-run) with a podium in place of the
// menus, read back from screenshots: the box, its red edge and its yellow
// lines where the box belongs, nothing else changed, and no box once the
// first car dropped.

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

class PodiumPicture : public testing::FrontEndPicture {
protected:
    PodiumPicture() : FrontEndPicture("podium_picture") {}
    static podium::Podium podium_of(const app::Frontend& front, std::size_t place) {
        podium::PodiumStart start;
        start.scene_id = front.scene_id;
        start.assets = front.asset_folder;
        start.player_car = "trolley";
        start.finishers = {{"rc_sedan", "Ann"}, {"trolley", "Bob"}, {"rc_sedan", "Cy"}};
        start.place = place;
        start.cup_index = 3;
        start.cup_won = place == 1;
        start.seed = 3;
        return podium::Podium::start(std::move(start));
    }
};

TEST_F(PodiumPicture, TheTextBoxShowsTheLinesInYellowOnItsBoxAndNothingElseChanges) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    tavik::Engine& shell_engine = shell.app->engine();
    load_front_end(shell_engine);
    app::App* started = started_game(shell);
    ASSERT_NE(started, nullptr) << "the game's App with its front end";
    app::App& game = *started;

    // Fourth place has no lines: the same podium camera without the box.
    game.screens.podium = podium_of(*game.screens.frontend, 4);
    game.screens.current = app::Screen::Podium;
    game.screens.frontend->scene.eye.reset();  // the camera goes straight to the podium's station
    shell.app->frame_step();
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);

    game.screens.podium = podium_of(*game.screens.frontend, 1);
    ASSERT_EQ(game.screens.podium->lines().size(), 3u);
    const testing::ShellShot boxed = testing::shell_screenshot(*shell.app, width, height);

    // The longest line has 28 glyphs of 12: the box spans x 132 to 508 and y 186 to 290.
    EXPECT_EQ(boxed.changed(plain, 0, 0, width, 184), 0);
    EXPECT_EQ(boxed.changed(plain, 0, 292, width, height), 0);
    EXPECT_EQ(boxed.changed(plain, 0, 184, 130, 292), 0);
    EXPECT_EQ(boxed.changed(plain, 510, 184, width, 292), 0);
    // The fill between the edge and the text, the red edge, the yellow lines.
    EXPECT_GT(boxed.changed(plain, 136, 196, 150, 280), 14 * 84 * 9 / 10);
    const auto red = [](glm::ivec3 c) { return c.r > 120 && c.g < 90 && c.b < 90; };
    EXPECT_GT(boxed.count(132, 196, 2, 84, red), 84);
    const auto yellow = [](glm::ivec3 c) { return c.r > 180 && c.g > 180 && c.b < 100; };
    EXPECT_GT(boxed.count(242, 198, 156, 24, yellow), 100);  // "YOU CAME 1st!"
    EXPECT_GT(boxed.count(152, 226, 336, 24, yellow), 200);  // "Well done, you have mastered"
    EXPECT_EQ(plain.count(132, 186, 376, 104, yellow), 0);

    // The box goes when the first car drops; without the cars the picture is the plain one again.
    game.screens.podium->update(shell_engine, game.level.particles, 3.0f);
    ASSERT_EQ(game.screens.podium->timeline().stage, podium::PodiumStage::Placing);
    game.screens.podium->leave(shell_engine, game.level.particles);
    const testing::ShellShot placing = testing::shell_screenshot(*shell.app, width, height);
    EXPECT_EQ(placing.changed(plain, 0, 0, width, height), 0);
}

}  // namespace
}  // namespace tavik_quil
