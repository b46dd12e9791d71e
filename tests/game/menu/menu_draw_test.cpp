// The menu pages as the overlay records them, read back glyph by glyph: the
// title page in and out of its blink, Main's entries, the game settings'
// values, the car page's bars and the championship's summary of the chosen cup.

#include "menu/menu_draw.hpp"

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"
#include "game/menu/menu_script.hpp"
#include "menu/labels.hpp"

namespace tavik_quil::menu {
namespace {

using tavik_quil::testing::glyphs_of;
using tavik_quil::testing::line_at;
using tavik_quil::testing::words_at;
using P = MenuPage;

// A canvas of 640 by 480 units at scale 1, so the positions the tests read back are the menu's own
// coordinates. The texture handles are four different numbers, and no texture stands behind them
// as far as the tests care: they read only vertices and glyphs.
Overlay2d menu_overlay() {
    return Overlay2d({{0, 0}, {640, 480}}, 1.0f, 0.0f,
                     {{tavik::gpu::TextureHandle{11}, {}},
                      {tavik::gpu::TextureHandle{22}, {}},
                      {tavik::gpu::TextureHandle{33}, {}},
                      {tavik::gpu::TextureHandle{44}, {}}});
}

struct Drawn {
    Overlay2d overlay = menu_overlay();
    std::vector<tavik_quil::testing::ShownGlyph> glyphs;
};

// Records one page into a fresh overlay, then reads its glyphs. The reading has to follow
// draw_menu, since before it the overlay holds nothing. With the default spans the page sees no
// cars and no tracks; both spans only view the caller's lists, which must live through the call.
Drawn draw(const Menu& menu, std::span<const CarInfo> cars = {}, std::span<const LevelEntry> tracks = {}) {
    Drawn drawn;
    MenuCanvas canvas{drawn.overlay, true, true};
    draw_menu(canvas, menu, cars, tracks);
    drawn.glyphs = glyphs_of(drawn.overlay);
    return drawn;
}

TEST(MenuDraw, TheTitleShowsTheLogoAndBlinksPressEnter) {
    Menu menu;
    menu.blink_time = 0.2f;
    const Drawn on = draw(menu);
    EXPECT_EQ(line_at(on.glyphs, 380.0f), "Press Enter");
    // Eleven letters of 8 units are 88 wide, and (640 - 88) / 2 = 276 centres them.
    EXPECT_FLOAT_EQ(on.glyphs.front().min.x, 276.0f);
    // An ASSERT, because the next lines index the quad's corners. Centred, 480 of 640 units leave
    // 80 on the left; the height follows from the picture's aspect, about 112, so the last corner
    // lies near y 232.
    ASSERT_EQ(on.overlay.pages()[2].vertices.size(), 4u);  // the logo: 480 wide at 120
    EXPECT_EQ(on.overlay.pages()[2].vertices[0].pos, glm::vec2(80.0f, 120.0f));
    EXPECT_NEAR(on.overlay.pages()[2].vertices[3].pos.y, 120.0f + 480.0f / 4.2845187f, 1e-3f);

    menu.blink_time = 0.7f;  // the second half second: hidden
    const Drawn off = draw(menu);
    EXPECT_TRUE(off.glyphs.empty());
    // Only the words blink; the logo's quad is still there in the hidden half.
    EXPECT_EQ(off.overlay.pages()[2].vertices.size(), 4u);
}

TEST(MenuDraw, MainListsItsFiveEntriesCentredUnderTheLogo) {
    Menu menu;
    menu.page = P::Main;
    menu.page_time = 1.0f;
    // The cursor counts from 0, so this is the second entry, at y 280 + 16 = 296, the row expected
    // in orange below.
    menu.cursors[static_cast<std::size_t>(P::Main)] = 1;
    const Drawn drawn = draw(menu);
    const char* labels[] = {"Start Race", "Best Trial Times", "Progress Table", "Options", "Quit"};
    // The label column is 16 cells wide and centred: it starts at 256.
    for (int i = 0; i < 5; ++i) {
        const float y = 280.0f + 16.0f * static_cast<float>(i);
        EXPECT_EQ(line_at(drawn.glyphs, y), labels[i]);
        // Each label is centred within the column: "Start Race" is 80 wide and starts at 256 +
        // (128 - 80) / 2 = 280, while "Best Trial Times" fills all 16 cells and starts at 256
        // itself.
        const float width = 8.0f * static_cast<float>(std::string_view(labels[i]).size());
        EXPECT_FLOAT_EQ(words_at(drawn.glyphs, y).front().x, 256.0f + (128.0f - width) / 2.0f);
    }
    // Goes through every glyph of the page, so a second highlighted row or any text in a third
    // colour fails as well.
    for (const auto& g : drawn.glyphs) {
        const bool second = std::abs(g.min.y - 296.0f) < 0.01f;
        EXPECT_EQ(g.colour, second ? colour::orange : colour::white);
    }
    EXPECT_EQ(drawn.overlay.pages()[2].vertices.size(), 4u);
}

TEST(MenuDraw, GameSettingsShowTheirValuesTheHighlightedOneInArrows) {
    Menu menu;
    menu.page = P::GameSettings;
    menu.settings.cars = 7;
    menu.settings.laps = 12;
    menu.settings.difficulty = Difficulty::Extreme;
    menu.settings.pickups = false;
    menu.settings.kmh = false;
    // Row 2 is the difficulty, the one value expected between arrows. The other values have a
    // blank in place of each arrow, which keeps them in line with it.
    menu.cursors[static_cast<std::size_t>(P::GameSettings)] = 2;
    const Drawn drawn = draw(menu);
    EXPECT_EQ(line_at(drawn.glyphs, 44.0f), "Game Settings");
    // Labels of 14 cells from x 100; values 16 further right.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Number of Cars", " 7 "}, {"Number of Laps", " 12 "}, {"Difficulty", "< Extreme >"},
        {"Pick ups", " Off "},     {"Speed Units", " mph "}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto words = words_at(drawn.glyphs, 150.0f + 16.0f * static_cast<float>(i));
        ASSERT_FALSE(words.empty());
        EXPECT_FLOAT_EQ(words.front().x, 100.0f);
        // Values start at 100 + 16 * 8 = 228, and the longest label, 14 cells, ends at 212, so x
        // alone separates the two. Blanks are left out of the expected text because the reading
        // yields visible glyphs only: "< Extreme >" is compared as "<Extreme>".
        std::string value;
        for (const auto& g : drawn.glyphs)
            if (std::abs(g.min.y - (150.0f + 16.0f * i)) < 0.01f && g.min.x >= 228.0f) value.push_back(g.code);
        std::string expected;
        for (char c : rows[i].second)
            if (c != ' ') expected.push_back(c);
        EXPECT_EQ(value, expected) << rows[i].first;
    }
}

TEST(MenuDraw, CarBarsRunBetweenTheSmallestAndLargestAndAreFullWhenAllAreAlike) {
    auto cars = testing::three_cars();  // speeds 10, 11, 12; acc all 2; weights 1000, 900, 800
    Menu menu;
    menu.page = P::SelectCar;
    // The middle car, so that its speed and weight lie strictly between the smallest and the
    // largest.
    menu.car = 1;
    const Drawn drawn = draw(menu, cars);
    EXPECT_EQ(line_at(drawn.glyphs, 150.0f), "Car hatch");
    std::vector<float> widths;
    std::vector<Rgba> right_colours;
    // Each bar is four vertices in a row: left top, right top, left bottom, right bottom.
    for (const auto& batch : drawn.overlay.shapes().batches()) {
        const auto& v = batch.vertices;
        // Moves one vertex at a time, as other shapes in the batch may put a bar at any offset.
        // The bound is written i + 3 < size because size - 3 would wrap round for a batch of fewer
        // than three vertices.
        for (std::size_t i = 0; i + 3 < v.size(); ++i) {
            // A bar is known by its red left edge, one colour along each side, a level top and a
            // height of 10. Anything else that matched would break the count of three below.
            if (v[i].rgba != Rgba(255, 48, 32, 255) || v[i + 2].rgba != v[i].rgba || v[i + 1].rgba != v[i + 3].rgba ||
                v[i].pos.x != v[i + 2].pos.x || v[i + 1].pos.y != v[i].pos.y || v[i + 3].pos.y - v[i].pos.y != 10.0f)
                continue;
            widths.push_back(v[i + 1].pos.x - v[i].pos.x);
            right_colours.push_back(v[i + 1].rgba);
        }
    }
    ASSERT_EQ(widths.size(), 3u);
    // (11 - 10) / (12 - 10) is a half, of a full width of 96. The weight gives the same: (900 -
    // 800) / (1000 - 800).
    EXPECT_FLOAT_EQ(widths[0], 48.0f);  // speed half way
    // With all values alike the range is zero and there is no fraction to take; the bar is full
    // instead.
    EXPECT_FLOAT_EQ(widths[1], 96.0f);  // equal accelerations: full
    EXPECT_FLOAT_EQ(widths[2], 48.0f);
    EXPECT_EQ(right_colours[1], Rgba(64, 224, 48, 255));
    // The right edge takes the colour reached at the bar's length: half way from (255, 48, 32) to
    // (64, 224, 48) is (159.5, 136, 40), with the red rounded up.
    EXPECT_EQ(right_colours[0], Rgba(160, 136, 40, 255));
    EXPECT_EQ(line_at(drawn.glyphs, 448.0f), "< 2 / 3 >   Enter: take this car");
}

TEST(MenuDraw, BestTrialTimesListTheVariantsTimesAndDashesForTheRest) {
    const auto tracks = testing::two_tracks();
    Menu menu;
    menu.page = P::BestTrialTimes;
    menu.trial_reversed = true;
    // Times are in seconds: 62.5 reads 01:02:500, and 3599.9994 must stay at 59:59:999 rather than
    // carry over into a full hour.
    menu.save.trial_times["garden1_reversed"] = {{62.5, "rally", "ANNA"}, {3599.9994, "jeep", "BO"}};
    // The normal variant's time, faster than both of the others; it would take the first place if
    // the page ignored trial_reversed.
    menu.save.trial_times["garden1"] = {{10.0, "hatch", "CY"}};
    // A car the car list names shows its name, not its folder.
    insert_labels("jeep", "Jeep Wrangle");
    const Drawn drawn = draw(menu, {}, tracks);
    // The labels belong to no object of this test, so they would still be there for later tests in
    // the same process. They are emptied as soon as the page is drawn.
    store_labels({});
    EXPECT_EQ(line_at(drawn.glyphs, 150.0f), "Garden - Reversed");
    // Places right-aligned in two cells from x 100.
    EXPECT_EQ(line_at(drawn.glyphs, 174.0f), "1. 01:02:500  rally            ANNA");
    // A one-digit place starts one cell in, at 108. Place 10 sits at y 174 + 9 * 16 = 318.
    EXPECT_FLOAT_EQ(words_at(drawn.glyphs, 174.0f).front().x, 108.0f);
    EXPECT_EQ(line_at(drawn.glyphs, 190.0f), "2. 59:59:999  Jeep Wrangle     BO");
    EXPECT_EQ(line_at(drawn.glyphs, 206.0f), "3. --:--:---");
    EXPECT_EQ(line_at(drawn.glyphs, 318.0f), "10. --:--:---");
    EXPECT_EQ(line_at(drawn.glyphs, 460.0f), "Left/Right: track   Up: mirrored   Down: reversed");

    const Drawn none = draw(menu);
    EXPECT_EQ(line_at(none.glyphs, 150.0f), "No tracks - convert the levels first");
}

TEST(MenuDraw, TheProgressTableMarksTheWonVariantsStarsAndCups) {
    const auto tracks = testing::two_tracks();
    Menu menu;
    menu.page = P::ProgressTable;
    menu.save.tracks["garden1_reversed"].won = true;
    menu.save.tracks["toy1"].won = true;
    // An entry that exists but is not won must show the same dash as a variant with no entry at
    // all.
    menu.save.tracks["toy1_mirrored"].won = false;
    menu.save.practice_stars = {"garden1"};
    // Cups count from 0, so 1 is the Silver Cup.
    menu.save.cups_won = {1};
    const Drawn drawn = draw(menu, {}, tracks);
    const auto cells = [&](float y) {
        std::vector<std::string> texts;
        for (const auto& word : words_at(drawn.glyphs, y)) texts.push_back(word.text);
        return texts;
    };
    EXPECT_EQ(cells(128.0f), (std::vector<std::string>{"Norm", "Rev", "Mirr", "Stars"}));
    EXPECT_EQ(cells(144.0f), (std::vector<std::string>{"Garden", "-", "Yes", "-", "Yes"}));
    EXPECT_EQ(cells(160.0f), (std::vector<std::string>{"Toy", "Yes", "-", "-", "-"}));
    EXPECT_EQ(cells(192.0f), (std::vector<std::string>{"Bronze", "Cup", "-"}));
    EXPECT_EQ(cells(208.0f), (std::vector<std::string>{"Silver", "Cup", "Won"}));
    EXPECT_FLOAT_EQ(words_at(drawn.glyphs, 208.0f).back().x, 260.0f);
}

// Splits a row into its words, so a table can be checked without counting the blanks between its
// columns, which line_at keeps.
std::vector<std::string> words_of(const std::vector<tavik_quil::testing::ShownGlyph>& glyphs, float y) {
    std::vector<std::string> texts;
    for (const auto& word : words_at(glyphs, y)) texts.push_back(word.text);
    return texts;
}

TEST(MenuDraw, TheSummaryListsTheChosenCupsRacesAndItsRules) {
    // Chosen on the cup page, as a player does: the first cup, then the last.
    testing::MenuDriver driver;
    driver.menu.page = P::SelectCup;
    driver.frame("enter");
    ASSERT_EQ(driver.menu.page, P::Summary);
    const Drawn first = draw(driver.menu, driver.cars, driver.tracks);
    EXPECT_EQ(line_at(first.glyphs, 44.0f), "Summary");
    EXPECT_EQ(line_at(first.glyphs, 150.0f), "Bronze Cup");
    // Converted tracks by their display names, the others by their folders.
    EXPECT_EQ(words_of(first.glyphs, 174.0f), (std::vector<std::string>{"1.", "Garden", "3", "laps"}));
    EXPECT_EQ(words_of(first.glyphs, 190.0f), (std::vector<std::string>{"2.", "Toy", "4", "laps"}));
    EXPECT_EQ(words_of(first.glyphs, 206.0f), (std::vector<std::string>{"3.", "nhood1", "3", "laps"}));
    EXPECT_EQ(words_of(first.glyphs, 222.0f), (std::vector<std::string>{"4.", "market1", "5", "laps"}));
    EXPECT_EQ(line_at(first.glyphs, 254.0f), "Place 3rd or better in each");
    EXPECT_EQ(line_at(first.glyphs, 270.0f), "race to progress!");
    EXPECT_EQ(line_at(first.glyphs, 302.0f), "Finish top of the table to");
    EXPECT_EQ(line_at(first.glyphs, 318.0f), "access the next challenge!");
    EXPECT_EQ(line_at(first.glyphs, 460.0f), "Enter: start the championship");

    driver.frame("back");
    ASSERT_EQ(driver.menu.page, P::SelectCup);
    // Cup 3 opens once cup 2 is won. The whole run is given because Down skips closed cups, and
    // the three presses below must stop at 1, 2 and 3.
    driver.menu.save.cups_won = {0, 1, 2};  // the cups before it won, so it is open
    driver.run({"down", "down", "down", "enter"});
    ASSERT_EQ(driver.menu.page, P::Summary);
    const Drawn last = draw(driver.menu, driver.cars, driver.tracks);
    EXPECT_EQ(line_at(last.glyphs, 150.0f), "Platinum Cup");
    // The letters before the laps are words of their own, so this row has two more words than a
    // plain one and the next row has one more.
    EXPECT_EQ(words_of(last.glyphs, 206.0f), (std::vector<std::string>{"3.", "lake1", "R", "M", "10", "laps"}));
    EXPECT_EQ(words_of(last.glyphs, 222.0f), (std::vector<std::string>{"4.", "market2", "R", "6", "laps"}));
    // The last cup's closing rule starts one row lower than the first cup's, at 318 instead of
    // 302, and promises a title, as no further cup follows.
    EXPECT_EQ(line_at(last.glyphs, 318.0f), "Finish top of the table and");
    EXPECT_EQ(line_at(last.glyphs, 334.0f), "be crowned \"Dravon Master\"!");
}

TEST(MenuDraw, TheMessageBoxReplacesThePage) {
    Menu menu;
    menu.page = P::Main;
    menu.message = {"Done", "All cars converted"};
    menu.corner_text = "60 fps";
    const Drawn drawn = draw(menu);
    // 280 is the row of Main's first entry, which the box must leave empty.
    EXPECT_TRUE(words_at(drawn.glyphs, 280.0f).empty());
    EXPECT_EQ(line_at(drawn.glyphs, 460.0f), "Enter: continue");
    // The corner text is still drawn while a message is up.
    EXPECT_EQ(line_at(drawn.glyphs, 468.5f), "60 fps");
}

}  // namespace
}  // namespace tavik_quil::menu
