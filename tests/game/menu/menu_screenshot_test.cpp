// The front end on the converted sample through the real engine and App: its
// front-end scene comes up with the title page (the logo and "Press Enter"),
// and after Enter the main page lists its five entries. The pictures are
// screenshots of the started engine (software GL under xvfb-run).

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app.hpp"
#include "engine/interface/started_shell.hpp"
#include "game/helper/shell_screenshot.hpp"
#include "game/helper/front_end_picture.hpp"
#include "input/input_state.hpp"
#include "menu/menu_pages.hpp"
#include "menu/race_menu.hpp"

namespace tavik_quil {
namespace {

constexpr int width = 640;
constexpr int height = 480;

class MenuOnSample : public testing::FrontEndPicture {
protected:
    MenuOnSample() : FrontEndPicture("menu_screenshot") {}
    void SetUp() override {
        FrontEndPicture::SetUp();
        logo_folder = folder / "logo";
        // The logo is the shipped project's own picture. Only the logo is taken from there: a game
        // started from the source tree converts into that folder, and its files (the project's own
        // font among them) would stand in front of the sample's.
        const std::filesystem::path shipped_logo =
            std::filesystem::path(TAVIK_SOURCE_DIR) / "data/projects/tavik-quil/project" / menu::logo_file;
        std::filesystem::create_directories(logo_folder);
        std::filesystem::copy_file(shipped_logo, logo_folder / menu::logo_file,
                                   std::filesystem::copy_options::overwrite_existing);
        tavik::resources::add_folder(logo_folder.string());
    }
    void TearDown() override {
        tavik::resources::remove_folder(logo_folder.string());
        FrontEndPicture::TearDown();
    }
    std::filesystem::path logo_folder;
};

TEST_F(MenuOnSample, TheTitleShowsTheLogoAndPressEnterAndEnterOpensMain) {
    // The prompt blinks by the frame time: a fixed one keeps it lit in the frames read here.
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    tavik::Engine& shell_engine = shell.app->engine();
    load_front_end(shell_engine);
    // The game's own App, made by its factory in the first frame, takes the loaded front end.
    shell.app->frame_step();
    auto* made = dynamic_cast<const app::App*>(shell.app->game_app());
    ASSERT_NE(made, nullptr);
    app::App& game = const_cast<app::App&>(*made);
    ASSERT_TRUE(game.frontend.has_value());
    EXPECT_EQ(game.frontend->menu.page, menu::MenuPage::Title);

    const testing::ShellShot title = testing::shell_screenshot(*shell.app, width, height);
    std::optional<app::Frontend> hidden = std::move(game.frontend);
    game.frontend.reset();
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);
    game.frontend = std::move(hidden);

    // The logo: 480 by 112 at (80, 120); "Press Enter": 11 cells of 8 by 16 at (276, 380).
    EXPECT_GT(title.changed(plain, 80, 120, 560, 232), 480 * 112 / 10);
    const int prompt = title.changed(plain, 276, 380, 364, 396);
    EXPECT_GT(prompt, 60);
    EXPECT_EQ(title.changed(plain, 0, 400, 560, 460), 0);  // nothing else but the corner's frame rate

    shell_engine.input()->keyboard.set_key(tavik::input::Key::Enter, true, std::nullopt);
    shell.app->frame_step();
    shell_engine.input()->keyboard.set_key(tavik::input::Key::Enter, false, std::nullopt);
    shell.app->frame_step();
    EXPECT_EQ(game.frontend->menu.page, menu::MenuPage::Main);
    game.frontend->menu.page_time = 1.0f;  // faded in
    const testing::ShellShot main = testing::shell_screenshot(*shell.app, width, height);
    // The camera has moved on towards the main page's station: the room behind is seen from there.
    hidden = std::move(game.frontend);
    game.frontend.reset();
    const testing::ShellShot plain_main = testing::shell_screenshot(*shell.app, width, height);
    game.frontend = std::move(hidden);

    // Five entries, each a row of 12 units from y 280, in a centred list; no prompt any more.
    for (int i = 0; i < 5; ++i) {
        EXPECT_GT(main.changed(plain_main, 240, 280 + 16 * i, 400, 292 + 16 * i), 40) << "entry " << i;
    }
    EXPECT_GT(main.changed(plain_main, 120, 48, 520, 141), 400 * 93 / 10);  // the logo, higher and smaller
    EXPECT_EQ(main.changed(plain_main, 276, 380, 364, 396), 0);
}

TEST_F(MenuOnSample, WhileARaceLoadsTheSummaryReplacesThePage) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    const std::uint32_t front_end = load_front_end(shell.app->engine());
    shell.app->frame_step();
    auto* made = dynamic_cast<const app::App*>(shell.app->game_app());
    ASSERT_NE(made, nullptr);
    app::App& game = const_cast<app::App&>(*made);
    ASSERT_TRUE(game.frontend.has_value());
    const testing::ShellShot title = testing::shell_screenshot(*shell.app, width, height);

    app::RaceRequest request;
    request.scene_id = front_end;
    request.car = "rc_sedan";
    game.frontend->race_request = request;
    game.screen = app::Screen::Loading;  // as the request's start leaves it
    const testing::ShellShot loading = testing::shell_screenshot(*shell.app, width, height);

    const auto cyan = [](glm::ivec3 c) { return c.r < 40 && c.g > 200 && c.b > 200; };
    const auto panel = [](glm::ivec3 c) { return c.r < 20 && c.g < 20 && c.b > 10 && c.b < 30; };
    // The rows' values from x 328: the mode, the players and the car, 24 units apart from y 150.
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(loading.count(328, 150 + 24 * row, 96, 16, cyan), 20) << "row " << row;
        EXPECT_EQ(title.count(328, 150 + 24 * row, 96, 16, cyan), 0) << "row " << row;
    }
    EXPECT_EQ(loading.count(328, 150 + 24 * 3, 96, 16, cyan), 0);
    // The bottom panel under the hint; nothing loads, so no bar.
    EXPECT_GT(loading.count(20, 438, 100, 30, panel), 2500);
    EXPECT_EQ(loading.count(14, 438, 612, 30, [](glm::ivec3 c) { return c.b > 120 && c.r < 40; }), 0);
}

TEST_F(MenuOnSample, TheRaceMenuPanelStandsCentredWithItsCursorOrange) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    load_front_end(shell.app->engine());
    shell.app->frame_step();
    auto* made = dynamic_cast<const app::App*>(shell.app->game_app());
    ASSERT_NE(made, nullptr);
    app::App& game = const_cast<app::App&>(*made);
    ASSERT_TRUE(game.frontend.has_value());
    stop_the_wind_up_car(game, shell.app->engine());
    // A star hunt without stars keeps the menu open and draws only its hint at the bottom.
    game.level_run.emplace();
    game.level_run->stars.emplace();
    game.screen = app::Screen::LevelRun;  // as the level set-up leaves it
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);

    game.race_menu = menu::RaceMenu::open(menu::RaceMenuKind::StarHunt, game.frontend->asset_folder, true);
    game.race_menu->cursor = 1;
    const testing::ShellShot shown = testing::shell_screenshot(*shell.app, width, height);
    ASSERT_TRUE(game.race_menu->font.has_value()) << "the sample's font page";

    // "Stunt Arena" (11) in glyphs twice as wide: the panel is 216 by 108 units at (212, 164);
    // the title from y 176, the items from 212, 16 apart.
    EXPECT_GT(shown.changed(plain, 212, 164, 428, 272), 216 * 108 / 4);
    EXPECT_EQ(shown.changed(plain, 0, 276, 640, 420), 0) << "nothing below the panel";
    EXPECT_EQ(shown.changed(plain, 0, 164, 208, 272), 0) << "nothing beside it";
    const auto orange = [](glm::ivec3 c) { return c.r > 200 && c.g > 70 && c.g < 170 && c.b < 90; };
    EXPECT_GT(shown.count(260, 228, 120, 12, orange), 20) << "\"Restart\" under the cursor";
    EXPECT_EQ(shown.count(260, 212, 120, 12, orange), 0) << "\"Resume\"";
}

}  // namespace
}  // namespace tavik_quil
