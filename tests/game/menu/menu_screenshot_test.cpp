// The front end on the converted sample through the real engine and App: its
// front-end scene comes up with the title page (the logo and "Press Enter"),
// and after Enter the main page lists its five entries. The pictures are
// screenshots of the started engine (software GL under xvfb-run).

#include <gtest/gtest.h>

#include "game/app/visit_fixture.hpp"
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app.hpp"
#include "cup/cup.hpp"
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
        add_shipped_logo(std::filesystem::path(TAVIK_SOURCE_DIR) / "data/projects/tavik-quil/project");
    }

    using FrontEndPicture::started_game;
    // The game's App once the first frame has made it on the loaded front end, without its wind-up car.
    static app::App* started_game(tavik::testing_support::StartedShell& shell, tavik::Engine& engine) {
        app::App* game = FrontEndPicture::started_game(shell);
        if (game != nullptr) stop_the_wind_up_car(*game, engine);
        return game;
    }
};

bool is_orange(glm::ivec3 c) { return c.r > 200 && c.g > 70 && c.g < 170 && c.b < 90; }
// The panels' red outline.
bool is_stroke(glm::ivec3 c) { return c.r > 140 && c.r < 230 && c.g < 90 && c.b < 90 && c.r > 2 * c.g; }

// The first and last column of the rows [y0, y1) whose pixels pass `test`; (-1, -1) for none.
template <typename Test>
std::pair<int, int> columns_where(const testing::ShellShot& shot, int y0, int y1, Test test) {
    int first = -1, last = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (test(shot.at(x, y))) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(MenuOnSample, TheTitleShowsTheLogoAndPressEnterAndEnterOpensMain) {
    // The prompt blinks by the frame time: a fixed one keeps it lit in the frames read here.
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    tavik::Engine& shell_engine = shell.app->engine();
    load_front_end(shell_engine);
    // The game's own App, made by its factory in the first frame, takes the loaded front end.
    app::App* started = started_game(shell);
    ASSERT_NE(started, nullptr) << "the game's App with its front end";
    app::App& game = *started;
    EXPECT_EQ(game.screens.frontend->menu.page, menu::MenuPage::Title);

    const testing::ShellShot title = testing::shell_screenshot(*shell.app, width, height);
    std::optional<app::Frontend> hidden = std::move(game.screens.frontend);
    game.screens.frontend.reset();
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);
    game.screens.frontend = std::move(hidden);

    // The logo: 480 by 112 at (80, 120); "Press Enter": 11 cells of 8 by 16 at (276, 380).
    EXPECT_GT(title.changed(plain, 80, 120, 560, 232), 480 * 112 / 10);
    const int prompt = title.changed(plain, 276, 380, 364, 396);
    EXPECT_GT(prompt, 60);
    EXPECT_EQ(title.changed(plain, 0, 400, 560, 460), 0);  // nothing else but the corner's frame rate

    shell_engine.input()->keyboard.set_key(tavik::input::Key::Enter, true, std::nullopt);
    shell.app->frame_step();
    shell_engine.input()->keyboard.set_key(tavik::input::Key::Enter, false, std::nullopt);
    shell.app->frame_step();
    EXPECT_EQ(game.screens.frontend->menu.page, menu::MenuPage::Main);
    game.screens.frontend->menu.page_time = 1.0f;  // faded in
    const testing::ShellShot main = testing::shell_screenshot(*shell.app, width, height);
    // The camera has moved on towards the main page's station: the room behind is seen from there.
    hidden = std::move(game.screens.frontend);
    game.screens.frontend.reset();
    const testing::ShellShot plain_main = testing::shell_screenshot(*shell.app, width, height);
    game.screens.frontend = std::move(hidden);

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
    app::App* started = started_game(shell);
    ASSERT_NE(started, nullptr) << "the game's App with its front end";
    app::App& game = *started;
    const testing::ShellShot title = testing::shell_screenshot(*shell.app, width, height);

    app::RaceRequest request;
    request.scene_id = front_end;
    request.car = "rc_sedan";
    game.screens.frontend->race_request = request;
    game.screens.current = app::Screen::Loading;  // as the request's start leaves it
    const testing::ShellShot loading = testing::shell_screenshot(*shell.app, width, height);

    const auto cyan = [](glm::ivec3 c) { return c.r < 40 && c.g > 200 && c.b > 200; };
    const auto panel = [](glm::ivec3 c) { return c.r < 20 && c.g < 20 && c.b > 10 && c.b < 30; };
    // The rows' values from x 328: the mode, the players and the car, 24 units apart from y 150.
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(loading.count(328, 150 + 24 * row, 96, 16, cyan), 20) << "row " << row;
        EXPECT_EQ(title.count(328, 150 + 24 * row, 96, 16, cyan), 0) << "row " << row;
    }
    EXPECT_EQ(loading.count(328, 150 + 24 * 3, 96, 16, cyan), 0);
    // The loading picture behind the rows is dark wherever the values' letters are not, so each
    // letter reads to its foot; the picture's bright parts keep to its top and bottom edges.
    const auto lettering = [](glm::ivec3 c) { return c.r < 40 && c.g > 60 && std::abs(c.g - c.b) < 16; };
    const auto dark = [](glm::ivec3 c) { return c.r < 64 && c.g < 64 && c.b < 64; };
    const int unreadable =
        loading.count(320, 140, 300, 230, [&](glm::ivec3 c) { return !lettering(c) && !dark(c); });
    EXPECT_EQ(unreadable, 0) << "pixels of the value column neither lettering nor dark ground";
    // The bottom panel under the hint; nothing loads, so no bar.
    EXPECT_GT(loading.count(20, 438, 100, 30, panel), 2500);
    EXPECT_EQ(loading.count(14, 438, 612, 30, [](glm::ivec3 c) { return c.b > 120 && c.r < 40; }), 0);
}

// A championship race's summary has the row "Stage:" after the mode, with the
// race's number and the cup's count of races: "1 of 4" on its first race,
// read back cell by cell against the Players row's "1" and the last race's "4 of 4".
TEST_F(MenuOnSample, AChampionshipRacesSummaryShowsItsStage) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    const std::uint32_t front_end = load_front_end(shell.app->engine());
    app::App* game = started_game(shell, shell.app->engine());
    ASSERT_NE(game, nullptr);
    game->screens.frontend->menu.mode = menu::GameMode::Championship;
    game->screens.cup =
        cup::Cup::start(0, "rc_sedan", "P", game->screens.frontend->menu.settings, game->screens.frontend->cars, 7);
    ASSERT_EQ(game->screens.cup->race_count(), 4u);
    app::RaceRequest request;
    request.scene_id = front_end;
    request.car = "rc_sedan";
    game->screens.frontend->race_request = request;
    game->screens.current = app::Screen::Loading;
    const testing::ShellShot first = testing::shell_screenshot(*shell.app, width, height);
    game->screens.cup->race = 3;
    const testing::ShellShot last = testing::shell_screenshot(*shell.app, width, height);

    // The sample's font tells its glyphs apart by their shades: a cell of a cyan value
    // is read back as the green of its pixels, 0 where they are not cyan.
    // The value's cell `cell` (8 by 16 from x 328) in row `row` (24 apart from y 150), whole:
    // the same glyph reads the same in every row, down to its lowest pixels.
    const auto cell_of = [&](const testing::ShellShot& shot, int row, int cell) {
        std::vector<int> green;
        for (int y = 150 + 24 * row; y < 166 + 24 * row; ++y)
            for (int x = 328 + 8 * cell; x < 336 + 8 * cell; ++x) {
                const glm::ivec3 c = shot.at(x, y);
                green.push_back(c.r < 40 && c.g > 60 && std::abs(c.g - c.b) < 16 ? c.g : 0);
            }
        return green;
    };
    const auto lit_count = [](const std::vector<int>& green) {
        return std::count_if(green.begin(), green.end(), [](int g) { return g > 0; });
    };
    // Game Mode, Stage, Players (1), Car: the stage is the second row, its value six cells wide.
    const std::vector<int> one = cell_of(first, 2, 0);
    ASSERT_GT(lit_count(one), 16) << "no \"1\" in the Players row";
    EXPECT_EQ(cell_of(first, 1, 0), one) << "the race's number";
    EXPECT_GT(lit_count(cell_of(first, 1, 2)), 16) << "\"of\"";
    EXPECT_EQ(lit_count(cell_of(first, 1, 4)), 0) << "the space before the count";
    const std::vector<int> four = cell_of(first, 1, 5);
    EXPECT_GT(lit_count(four), 16) << "the cup's count of races";
    EXPECT_NE(four, one);
    EXPECT_EQ(lit_count(cell_of(first, 1, 6)), 0) << "nothing after \"1 of 4\"";
    EXPECT_EQ(cell_of(last, 1, 0), four) << "\"4 of 4\" on the last race";
    EXPECT_EQ(cell_of(last, 1, 5), four);
}

TEST_F(MenuOnSample, TheRaceMenuPanelStandsCentredWithItsCursorOrange) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    load_front_end(shell.app->engine());
    app::App* started = started_game(shell);
    ASSERT_NE(started, nullptr) << "the game's App with its front end";
    app::App& game = *started;
    stop_the_wind_up_car(game, shell.app->engine());
    // A star hunt without stars keeps the menu open and draws only its hint at the bottom.
    testing::visit_of(game).run.emplace();
    game.screens.visit->run->stars.emplace();
    game.screens.current = app::Screen::LevelRun;  // as the level set-up leaves it
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);

    game.screens.visit->race_menu =
        menu::RaceMenu::open(menu::RaceMenuKind::StarHunt, game.screens.frontend->asset_folder, true);
    game.screens.visit->race_menu->cursor = 1;
    const testing::ShellShot shown = testing::shell_screenshot(*shell.app, width, height);
    ASSERT_TRUE(game.screens.race_menu()->font.has_value()) << "the sample's font page";

    // "Stunt Arena" (11) in glyphs twice as wide: the panel is 216 by 108 units at (212, 164);
    // the title from y 176, the items from 212, 16 apart.
    EXPECT_GT(shown.changed(plain, 212, 164, 428, 272), 216 * 108 / 4);
    EXPECT_EQ(shown.changed(plain, 0, 276, 640, 420), 0) << "nothing below the panel";
    EXPECT_EQ(shown.changed(plain, 0, 164, 208, 272), 0) << "nothing beside it";
    const auto orange = [](glm::ivec3 c) { return c.r > 200 && c.g > 70 && c.g < 170 && c.b < 90; };
    EXPECT_GT(shown.count(260, 228, 120, 12, orange), 20) << "\"Restart\" under the cursor";
    EXPECT_EQ(shown.count(260, 212, 120, 12, orange), 0) << "\"Resume\"";
}

// The star hunt's grey "Enter / Esc: menu" at the bottom stands on a dark
// ground, whatever the level behind it shows there.
TEST_F(MenuOnSample, TheStarHuntsMenuKeyStandsOnADarkGround) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    load_front_end(shell.app->engine());
    app::App* game = started_game(shell, shell.app->engine());
    ASSERT_NE(game, nullptr);
    testing::visit_of(*game).run.emplace();
    game->screens.current = app::Screen::LevelRun;
    game->screens.visit->run->stars.emplace();
    const testing::ShellShot shot = testing::shell_screenshot(*shell.app, width, height);

    const auto luma = [&](int x, int y) {
        const glm::ivec3 c = shot.at(x, y);
        return (c.r * 3 + c.g * 6 + c.b) / 10;
    };
    // 17 cells of 8 by 12 from (252, 460); the letters' strokes are grey (136).
    int strokes = 0;
    for (int y = 460; y < 472; ++y)
        for (int x = 252; x < 388; ++x) strokes += std::abs(luma(x, y) - 136) < 24;
    EXPECT_GT(strokes, 80) << "the key's grey letters";
    // The rows just above and below the letters and the columns beside them show only their ground.
    int light = 0, seen = 0;
    for (const int y : {457, 458, 473, 474})
        for (int x = 244; x < 396; ++x, ++seen) light += luma(x, y) > 50;
    for (int y = 460; y < 472; ++y)
        for (const int x : {244, 246, 248, 390, 392, 394}) {
            light += luma(x, y) > 50;
            ++seen;
        }
    EXPECT_LT(light * 10, seen) << light << " of " << seen << " pixels around the key are not dark";
}

// The highlighted value "< 10 >" of Audio Settings stands inside its panel:
// the closing arrow keeps clear of the panel's right outline.
TEST_F(MenuOnSample, TheHighlightedValuesArrowsStayInsideTheListsPanel) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    load_front_end(shell.app->engine());
    app::App* game = started_game(shell, shell.app->engine());
    ASSERT_NE(game, nullptr);
    menu::Menu& shown_menu = game->screens.frontend->menu;
    shown_menu.page = menu::MenuPage::AudioSettings;
    shown_menu.cursors[static_cast<std::size_t>(menu::MenuPage::AudioSettings)] = 0;
    shown_menu.volumes = {10, 7, 7};
    const testing::ShellShot shot = testing::shell_screenshot(*shell.app, width, height);

    // The list from y 150, a row of 16 per entry; below the third the panel holds no text.
    const auto [panel_left, panel_right] = columns_where(shot, 204, 208, is_stroke);
    ASSERT_GT(panel_right, 200) << "no list panel";
    const auto [text_left, text_right] = columns_where(shot, 150, 162, is_orange);
    ASSERT_GT(text_right, 0) << "no highlighted row";
    EXPECT_GT(text_right, panel_right - 48) << "the closing arrow is drawn near the panel's edge";
    EXPECT_LT(text_right, panel_right - 8) << "the closing arrow runs into the panel's outline at " << panel_right;
    EXPECT_GT(text_left, panel_left + 8);
}

// On a window wider than 4:3 the "Really Quit?" title and the Yes/No list
// below it share one centre.
TEST_F(MenuOnSample, ReallyQuitsTitleStandsAboveItsList) {
    constexpr int wide = 800;
    tavik::RunOptions options = tavik::testing_support::picture_run(wide, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    load_front_end(shell.app->engine());
    app::App* game = started_game(shell, shell.app->engine());
    ASSERT_NE(game, nullptr);
    game->screens.frontend->menu.page = menu::MenuPage::ReallyQuit;
    const testing::ShellShot shot = testing::shell_screenshot(*shell.app, wide, height);

    // The title's panel from y 180, 32 high; the list's from y 236 with its entries from 260.
    const auto [title_left, title_right] = columns_where(shot, 194, 198, is_stroke);
    const auto [list_left, list_right] = columns_where(shot, 250, 254, is_stroke);
    ASSERT_GT(title_right - title_left, 200) << "no title panel";
    ASSERT_GT(list_right - list_left, 40) << "no list panel";
    EXPECT_NEAR(title_left + title_right, list_left + list_right, 4)
        << "title " << title_left << ".." << title_right << ", list " << list_left << ".." << list_right;
    EXPECT_NEAR(title_left + title_right, wide, 4) << "the title in the middle of the window";
}

// The Options page's title icon is the sample's cog, drawn 64 by 64 at (24, 24)
// over the icon panel: a bright ring of teeth round a hole that shows the
// panel's dark red, and gaps between the teeth.
TEST_F(MenuOnSample, TheOptionsPageShowsTheCogAsItsTitleIcon) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    tavik::Engine& shell_engine = shell.app->engine();
    load_front_end(shell_engine);
    app::App* started = started_game(shell);
    ASSERT_NE(started, nullptr) << "the game's App with its front end";
    app::App& game = *started;
    const auto press = [&](tavik::input::Key key) {
        shell_engine.input()->keyboard.set_key(key, true, std::nullopt);
        shell.app->frame_step();
        shell_engine.input()->keyboard.set_key(key, false, std::nullopt);
        shell.app->frame_step();
    };
    // Title, then Main's fourth entry.
    press(tavik::input::Key::Enter);
    for (int i = 0; i < 3; ++i) press(tavik::input::Key::ArrowDown);
    press(tavik::input::Key::Enter);
    ASSERT_EQ(game.screens.frontend->menu.page, menu::MenuPage::Options);
    game.screens.frontend->menu.page_time = 1.0f;  // faded in
    const testing::ShellShot shot = testing::shell_screenshot(*shell.app, width, height);

    const auto brightness = [&](float x, float y) {
        const glm::ivec3 c = shot.at(static_cast<int>(x), static_cast<int>(y));
        return c.r + c.g + c.b;
    };
    // The icon's 48 texels span 64 pixels; its middle is at (56, 56).
    constexpr float texel = 64.0f / 48.0f;
    const auto at_radius = [&](float texels, float degrees) {
        const float angle = degrees * 3.14159265f / 180.0f;
        return brightness(56.0f + texels * texel * std::cos(angle), 56.0f + texels * texel * std::sin(angle));
    };
    EXPECT_LT(brightness(56, 56), 200) << "the hole";
    for (int k = 0; k < 8; ++k) {
        const float tooth = 45.0f * static_cast<float>(k);
        SCOPED_TRACE(::testing::Message() << "tooth at " << tooth << " degrees");
        EXPECT_GT(at_radius(10, tooth), 600) << "the body";
        EXPECT_GT(at_radius(17, tooth), 600) << "the tooth";
        EXPECT_LT(at_radius(17, tooth + 22.5f), 300) << "the gap after it";
    }
}

}  // namespace
}  // namespace tavik_quil
