// The in-race menu: its items for every kind with and without a front end,
// the cursor going round, what Enter, Escape and Back choose, a menu without
// items, and the panel as the overlay records it.

#include "menu/race_menu.hpp"

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"
#include "game/menu/menu_script.hpp"
#include "menu/menu_draw.hpp"

namespace tavik_quil::menu {
namespace {

using tavik_quil::testing::glyphs_of;
using tavik_quil::testing::line_at;
using tavik_quil::testing::plain_overlay;
using K = RaceMenuKind;

// Collects the names of a step's sounds in the order they were queued. It also checks that each
// one plays at speed 2, so a test that compares names through this helper checks the speed too.
// The check doesn't stop the loop, so a wrong speed still gives the full list.
std::vector<std::string> sound_names(const RaceMenuStep& step) {
    std::vector<std::string> names;
    for (const RaceMenuSound& sound : step.sounds) {
        EXPECT_FLOAT_EQ(sound.speed, 2.0f) << sound.name;
        names.push_back(sound.name);
    }
    return names;
}

TEST(RaceMenu, EachKindListsItsItemsAndOnlyWithAFrontEndTheWaysToTheMenus) {
    struct Case {
        K kind;
        bool front_end;
        std::vector<RaceMenuItem> items;
        std::string_view title;
    };
    // The number beside a label is the choice the item stands for, not its row: "Main Menu" is 3
    // whether it comes fourth in a running race or second in the showroom. The championship lists
    // the same three items with and without a front end.
    const std::vector<Case> cases = {
        {K::RaceRunning, true, {{"Continue", 0}, {"Restart Race", 1}, {"Next Track", 2}, {"Main Menu", 3}}, "Paused"},
        {K::RaceRunning, false, {{"Continue", 0}, {"Restart Race", 1}}, "Paused"},
        {K::RaceOver, true, {{"Restart Race", 1}, {"Next Track", 2}, {"Main Menu", 3}}, "Race Over"},
        {K::RaceOver, false, {{"Restart Race", 1}}, "Race Over"},
        {K::StarHunt, true, {{"Resume", 0}, {"Restart", 1}, {"Main Menu", 3}}, "Stunt Arena"},
        {K::StarHunt, false, {{"Resume", 0}, {"Restart", 1}}, "Stunt Arena"},
        {K::Championship, true, {{"Continue Championship", 0}, {"Give Up Try", 4}, {"End Championship", 3}}, "Paused"},
        {K::Championship, false, {{"Continue Championship", 0}, {"Give Up Try", 4}, {"End Championship", 3}}, "Paused"},
        {K::Showroom, true, {{"Resume", 0}, {"Main Menu", 3}}, "Car Showroom"},
        {K::Showroom, false, {{"Resume", 0}}, "Car Showroom"},
    };
    for (const Case& c : cases) {
        const RaceMenu menu = RaceMenu::open(c.kind, "assets", c.front_end);
        EXPECT_EQ(menu.items, c.items) << static_cast<int>(c.kind) << " front end " << c.front_end;
        EXPECT_EQ(menu.title(), c.title);
        EXPECT_EQ(menu.cursor, 0u);
        EXPECT_EQ(menu.folder, "assets");
    }
}

TEST(RaceMenu, TheCursorGoesRoundTheItemsAndEnterChoosesTheOneUnderIt) {
    RaceMenu menu = RaceMenu::open(K::RaceRunning, "assets", true);
    // The cursor starts at 0 and there are four items, so one step up must land on 3 and not run
    // below zero. Moving plays a sound but chooses nothing.
    RaceMenuStep step = menu.handle_input(testing::input_of("up"));
    EXPECT_EQ(menu.cursor, 3u) << "up on the first goes to the last";
    EXPECT_EQ(step.choice, no_race_menu_choice);
    EXPECT_EQ(sound_names(step), std::vector<std::string>{"menuupdown"});
    menu.handle_input(testing::input_of("down"));
    EXPECT_EQ(menu.cursor, 0u) << "down on the last goes to the first";

    // From row 0, down leads to 1 and up would lead to 3, so the row reached tells which of the
    // two keys was followed.
    MenuInput both = testing::input_of("down");
    both.up = true;
    menu.handle_input(both);
    EXPECT_EQ(menu.cursor, 1u) << "down wins";

    step = menu.handle_input(testing::input_of("enter"));
    EXPECT_EQ(step.choice, 1u);
    EXPECT_EQ(sound_names(step), std::vector<std::string>{"menunext"});

    // Only the second confirm flag is set here. The cursor is still on 1 because choosing an item
    // doesn't move it, so the same choice is expected again.
    MenuInput pad_confirm;
    pad_confirm.confirm2 = true;
    EXPECT_EQ(menu.handle_input(pad_confirm).choice, 1u) << "the gamepad's confirm chooses as well";

    step = menu.handle_input(MenuInput{});
    EXPECT_EQ(step.choice, no_race_menu_choice);
    EXPECT_TRUE(step.sounds.empty());
}

TEST(RaceMenu, EscapeAndBackResumeButTheRaceOverMenuIgnoresThem) {
    for (const char* word : {"escape", "back"}) {
        RaceMenu paused = RaceMenu::open(K::RaceRunning, "assets", true);
        // The cursor is put on "Next Track" (2), so that getting Resume back proves these keys
        // don't simply choose the item under the cursor.
        paused.cursor = 2;
        const RaceMenuStep step = paused.handle_input(testing::input_of(word));
        EXPECT_EQ(step.choice, static_cast<std::uint8_t>(RaceMenuChoice::Resume)) << word;
        EXPECT_EQ(sound_names(step), std::vector<std::string>{"menuprev"});

        RaceMenu over = RaceMenu::open(K::RaceOver, "assets", true);
        const RaceMenuStep ignored = over.handle_input(testing::input_of(word));
        EXPECT_EQ(ignored.choice, no_race_menu_choice) << word;
        EXPECT_TRUE(ignored.sounds.empty());
    }
    // Down moves from "Restart Race" to "Next Track", which is row 1 but choice 2. The differing
    // numbers show that Enter hands back the item's own number and not the cursor.
    RaceMenu over = RaceMenu::open(K::RaceOver, "assets", true);
    over.handle_input(testing::input_of("down"));
    EXPECT_EQ(over.handle_input(testing::input_of("enter")).choice, 2u) << "only an item leaves it";
}

TEST(RaceMenu, WithoutItemsTheArrowsDoNothingAndEnterChoosesNothing) {
    // A default-constructed menu has no items. Going round a list of length zero has no row to
    // land on, so the arrows must leave the cursor at 0 and stay silent instead of wrapping.
    RaceMenu empty;
    for (const char* word : {"up", "down"}) {
        const RaceMenuStep step = empty.handle_input(testing::input_of(word));
        EXPECT_EQ(empty.cursor, 0u) << word;
        EXPECT_TRUE(step.sounds.empty()) << word;
    }
    const RaceMenuStep step = empty.handle_input(testing::input_of("enter"));
    EXPECT_EQ(step.choice, no_race_menu_choice);
    EXPECT_TRUE(step.sounds.empty());

    // The showroom without a front end has the single item "Resume", so row 5 doesn't exist. Enter
    // has to compare the cursor with the length of the list before reading an item.
    RaceMenu past = RaceMenu::open(K::Showroom, "assets", false);
    past.cursor = 5;  // an item list that shrank under the cursor
    EXPECT_EQ(past.handle_input(testing::input_of("enter")).choice, no_race_menu_choice);
}

TEST(RaceMenu, ThePanelIsCentredWithTheTitleAboveTheItemsAndTheCursorOrange) {
    RaceMenu menu = RaceMenu::open(K::RaceRunning, "assets", true);
    menu.cursor = 1;
    // "Restart Race" (12) is longer than twice "Paused" (6): 96 + 40 wide, four items.
    const VirtualRect panel = race_menu_panel(menu);
    // Item letters are 8 wide, so 12 * 8 + 40 = 136, and centring on a 640 wide screen gives x =
    // (640 - 136) / 2 = 252. The height is 60 plus 16 for each of the four rows.
    EXPECT_FLOAT_EQ(panel.width, 136.0f);
    EXPECT_FLOAT_EQ(panel.height, 124.0f);
    EXPECT_FLOAT_EQ(panel.x, 252.0f);
    EXPECT_FLOAT_EQ(panel.y, 164.0f);

    Overlay2d overlay = plain_overlay();
    menu.draw(overlay);
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(line_at(glyphs, 176.0f), "Paused");
    const char* labels[] = {"Continue", "Restart Race", "Next Track", "Main Menu"};
    for (int i = 0; i < 4; ++i) {
        // The rows hang from the panel's top at 164: the title is 12 below it, the first item 48
        // below it, and further items follow 16 apart.
        const float y = 212.0f + 16.0f * static_cast<float>(i);
        EXPECT_EQ(line_at(glyphs, y), labels[i]);
        for (const auto& g : glyphs) {
            // The inner loop runs over the glyphs of the whole panel for each label, so those on
            // other rows, the title's among them, are passed over before colour and width are
            // checked.
            if (std::abs(g.min.y - y) > 0.01f) continue;
            EXPECT_EQ(g.colour, i == 1 ? colour::orange : colour::white) << labels[i];
            EXPECT_FLOAT_EQ(g.max.x - g.min.x, 8.0f);
        }
    }
    // "Paused" is 6 * 16 = 96 wide, half of which is 48 left of the middle. Reading the front
    // glyph relies on the title being drawn before the items.
    EXPECT_FLOAT_EQ(glyphs.front().min.x, 320.0f - 48.0f) << "the title's glyphs are 16 wide";
    EXPECT_FALSE(overlay.shapes().empty()) << "the panel";
}

TEST(RaceMenu, TheRaceOverPanelSitsAboveTheBottomAndATitleLongerThanTheItemsWidensIt) {
    const RaceMenu over = RaceMenu::open(K::RaceOver, "assets", true);
    const VirtualRect panel = race_menu_panel(over);
    EXPECT_FLOAT_EQ(panel.y, 480.0f - (48.0f + 32.0f) - 56.0f);
    // Nine title letters at 16 make 144, more than the 96 of "Restart Race", so here the title
    // sets the width: 144 + 40 = 184.
    EXPECT_FLOAT_EQ(panel.width, 8.0f * 18.0f + 40.0f) << "twice \"Race Over\"";

    const RaceMenu showroom = RaceMenu::open(K::Showroom, "assets", false);
    // One row gives 60 + 16 = 76, the same rule that gives 124 for four rows.
    EXPECT_FLOAT_EQ(race_menu_panel(showroom).height, 76.0f);
}

}  // namespace
}  // namespace tavik_quil::menu
