// The menu's input step over the real Menu: the car-chosen page's time, the
// name page's letters, list cursors over disabled entries, the track page's
// variants, the message box, the settings rows' values and antialiasing steps,
// and car and letter indices that must never wrap past their lists.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/manual_clock.hpp"
#include "game/menu/menu_script.hpp"
#include "input/input_state.hpp"
#include "menu/name_entry.hpp"

namespace tavik_quil::menu {
namespace {

using testing::MenuDriver;
using P = MenuPage;

TEST(MenuInput, CarChosenTakesEnterOnlyAfterItsFirstSecondAndAHalf) {
    struct Case {
        float wait;
        const char* word;
        bool goes_on;
    };
    // Enter is refused at 1.0 s and taken at 2.0 s. With no key at all the page still holds at 4.4
    // s and moves on by itself at 4.5 s.
    const Case cases[] = {{1.0f, "enter", false}, {2.0f, "enter", true}, {4.4f, "wait", false}, {4.5f, "wait", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wait) + " " + c.word);
        MenuDriver driver;
        driver.menu.page = P::CarChosen;
        driver.menu.mode = GameMode::SingleRace;
        // Set one frame short, because the frame under test adds its own 1/60 s: for 4.5 the page
        // starts at about 4.483 and the frame brings it to the limit.
        driver.menu.page_time = c.wait - 1.0f / 60.0f;
        driver.frame(c.word);
        EXPECT_EQ(driver.menu.page, c.goes_on ? P::SelectTrack : P::CarChosen);
    }
}

struct NameCase {
    const char* what;
    std::string start;
    // The letter cursor: 0 is A, and past the letters it also reaches the bang, DEL and END.
    std::uint64_t letter;
    std::vector<std::string> words;
    std::string name;
    std::uint64_t letter_after;
    // Stated only by the cases that leave the name page.
    MenuPage page = P::EnterName;
};

TEST(MenuInput, TheNamePageTakesAndDeletesLetters) {
    // A name holds at most 14 letters. The one that fills it moves the cursor to END, and on a
    // full name Right shows END too instead of stepping on from letter 3. The cursor follows a
    // typed letter, so "a" sends it to 0, but a digit leaves it at 5. The cursor wraps both ways
    // between A and END.
    const NameCase cases[] = {
        {"a typed letter goes in as a capital and moves the cursor", "", 5, {"type:a"}, "A", 0},
        {"a typed digit goes in and leaves the cursor", "", 5, {"type:7"}, "7", 5},
        {"a typed space and bang", "", 0, {"type:x !"}, "X !", letter_bang},
        {"14 letters take no more and Right shows END", "ABCDEFGHIJKLMN", 3, {"type:Z", "right"}, "ABCDEFGHIJKLMN",
         letter_end},
        {"Up takes the letter under the cursor", "AB", 2, {"up"}, "ABC", 2},
        {"the 14th letter by Up moves to END", "ABCDEFGHIJKLM", 2, {"up"}, "ABCDEFGHIJKLMC", letter_end},
        {"Up on DEL deletes", "AB", letter_delete, {"up"}, "A", letter_delete},
        {"Up on END does nothing", "AB", letter_end, {"up"}, "AB", letter_end},
        {"Left from A gives END", "", 0, {"left"}, "", letter_end},
        {"Right from END gives A", "", letter_end, {"right"}, "", 0},
        {"Down deletes", "AB", 0, {"down"}, "A", 0},
        {"Back on a name deletes one letter", "AB", 0, {"back"}, "A", 0},
        {"Back on an empty name goes back a page", "", 0, {"back"}, "", 0, P::SelectMode},
        {"Enter goes on to the cars", "AB", 0, {"enter"}, "AB", 0, P::SelectCar},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        MenuDriver driver;
        // The page is set directly and not entered from another, so the starting name counts as
        // being edited: Up adds C to "AB". Reached from the mode page, the first letter would
        // replace it.
        driver.menu.page = P::EnterName;
        driver.menu.mode = GameMode::SingleRace;
        driver.menu.name = c.start;
        driver.menu.letter = c.letter;
        driver.run(c.words);
        EXPECT_EQ(driver.menu.name, c.name);
        EXPECT_EQ(driver.menu.letter, c.letter_after);
        EXPECT_EQ(driver.menu.page, c.page);
    }
}

// Entered from the mode page with a remembered name: typing replaces it, a
// deletion first keeps editing it, and Enter takes no empty name.
TEST(MenuInput, TheRememberedNameIsReplacedByTypingAndAnEmptyNameIsNotTaken) {
    struct Case {
        const char* what;
        std::string remembered;
        std::vector<std::string> words;
        std::string name;
        MenuPage page;
    };
    // In the first case the first "b" clears the old name, and the next two build "BOB" anew;
    // without the replacement it would read "BOBBOB". After a deletion nothing is replaced any
    // more: "BOB" becomes "BO" and then "BOS".
    const Case cases[] = {
        {"typing the same name again", "BOB", {"enter", "type:b", "type:o", "type:b"}, "BOB", P::EnterName},
        {"Up on a letter starts a new name", "BOB", {"enter", "up"}, "A", P::EnterName},
        {"a deletion first edits the remembered name", "BOB", {"enter", "down", "type:s"}, "BOS", P::EnterName},
        {"Enter keeps the remembered name", "BOB", {"enter", "enter"}, "BOB", P::SelectCar},
        {"Enter on an empty name stays", "", {"enter", "enter"}, "", P::EnterName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuDriver driver;
        // Starts one page earlier, so the first Enter of every script opens the name page the
        // usual way, which is what makes the old name replaceable.
        driver.menu.page = P::SelectMode;
        driver.menu.mode = GameMode::SingleRace;
        driver.menu.name = c.remembered;
        driver.run(c.words);
        EXPECT_EQ(driver.menu.name, c.name);
        EXPECT_EQ(driver.menu.page, c.page);
    }
}

TEST(MenuInput, TypingOnTheTitleGoesToMainAndElsewhereTypesNothing) {
    MenuDriver driver;
    // On the title a letter counts as a key press that leads on. It must not also be kept as the
    // start of a name.
    driver.frame("type:Q");
    EXPECT_EQ(driver.menu.page, P::Main);
    EXPECT_TRUE(driver.menu.name.empty());
    // On Main the same letter has no meaning; neither the page nor the cursor may move.
    driver.frame("type:Q");
    EXPECT_EQ(driver.menu.page, P::Main);
    EXPECT_EQ(driver.menu.cursor_of(P::Main), 0u);
}

TEST(MenuInput, ListCursorsSkipDisabledEntriesAndWrap) {
    MenuDriver driver;
    driver.menu.page = P::SelectCup;  // only the first cup is open
    // A cursor on a closed cup, as a menu might be left with. A frame without any key is enough to
    // bring it back to the first open one.
    driver.menu.cursors[static_cast<std::size_t>(P::SelectCup)] = 2;
    driver.frame("wait");
    EXPECT_EQ(driver.menu.cursor_of(P::SelectCup), 0u);
    // With a single open cup every step wraps round to it again, so the search for the next
    // enabled entry has to end where it began.
    for (const char* word : {"down", "up", "down", "down"}) {
        driver.frame(word);
        EXPECT_EQ(driver.menu.cursor_of(P::SelectCup), 0u) << word;
    }

    driver.menu.page = P::Options;  // "View Credits" is disabled
    // From 0, Up wraps to the end of the list and passes over the disabled row 4 to land on 3;
    // Down then wraps back to 0.
    driver.frame("up");
    EXPECT_EQ(driver.menu.cursor_of(P::Options), 3u);
    driver.frame("down");
    EXPECT_EQ(driver.menu.cursor_of(P::Options), 0u);
    driver.menu.cursors[static_cast<std::size_t>(P::Options)] = 4;
    driver.frame("enter");  // clamped onto an enabled entry first: the first one
    EXPECT_EQ(driver.menu.page, P::GameSettings);
}

TEST(MenuInput, TheTrackPageSkipsVariantsATrackLacks) {
    MenuDriver driver;
    driver.menu.page = P::SelectTrack;
    driver.menu.mode = GameMode::SingleRace;
    // Numbers the variants 0 normal, 1 reversed, 2 mirrored and 3 both, the order in which Down
    // goes through them.
    const auto variant = [&] { return 2 * int(driver.menu.mirrored) + int(driver.menu.reversed); };
    driver.frame("down");
    EXPECT_EQ(variant(), 1);
    // From 1 through 2 and 3, then round to 0.
    driver.run({"down", "down", "down"});
    EXPECT_EQ(variant(), 0);
    driver.frame("up");
    EXPECT_EQ(variant(), 3);
    // Leaves the first track with both flags set. The second has no such variant, so the flags
    // fall back to normal with the move.
    driver.frame("right");  // the second track: only normal and mirrored
    EXPECT_EQ(variant(), 0);
    EXPECT_EQ(driver.sounds.back(), "tvstatic");
    // Passes over the missing reversed variant, from 0 to 2; the next Down passes over 3 and wraps
    // to 0.
    driver.frame("down");
    EXPECT_EQ(variant(), 2);
    driver.frame("down");
    EXPECT_EQ(variant(), 0);
    driver.frame("up");
    EXPECT_EQ(variant(), 2);

    // The track cursor still stands on the second track, which is now past the end of the list.
    driver.tracks.resize(1);
    driver.tracks[0].reversed = driver.tracks[0].mirrored = driver.tracks[0].reversed_mirrored = std::nullopt;
    // The last Up left variant 2. Cleared here, so that what follows starts from the normal
    // variant.
    driver.menu.mirrored = false;
    const std::size_t sounds = driver.sounds.size();
    driver.run({"down", "up"});  // the cursor past the list goes to 0; only "Normal" there
    EXPECT_EQ(driver.menu.track_cursor[0], 0u);
    EXPECT_EQ(variant(), 0);
    // With one variant there is nothing to change to, so Down and Up make no sound either.
    EXPECT_EQ(driver.sounds.size(), sounds);
}

TEST(MenuInput, TheMessageBoxTakesEveryInputUntilItIsClosed) {
    MenuDriver driver;
    driver.menu.page = P::Main;
    driver.menu.message = {"Converted", "all is well"};
    // Left, Right and a typed letter are tried as well as the cursor keys. None of them closes the
    // box, moves the cursor beneath it or makes a sound.
    driver.run({"down", "up", "left", "right", "type:A"});
    EXPECT_EQ(driver.menu.cursor_of(P::Main), 0u);
    EXPECT_FALSE(driver.menu.message.empty());
    EXPECT_TRUE(driver.sounds.empty());
    driver.frame("enter");
    EXPECT_TRUE(driver.menu.message.empty());
    // Enter is used up by the box; it does not also choose "Start Race", where the cursor stands.
    EXPECT_EQ(driver.menu.page, P::Main);
    EXPECT_EQ(driver.sounds, (std::vector<std::string>{"menunext"}));
}

TEST(MenuInput, AntialiasingStepsThroughTheCountsTheAdapterOffers) {
    struct Case {
        // The highest count on offer; with 0 the row can show nothing but "Off".
        std::uint32_t max;
        std::uint32_t msaa;
        std::vector<std::string> shown_by_right;  // after each Right, then Enter twice
        std::vector<std::string> shown_by_enter;
    };
    // Right stops at the highest count, while Enter wraps from it to "Off". With at most 4 from
    // "Off", Right shows 2x and 4x, then Enter shows "Off" and 2x. A setting that is not on offer,
    // 8 where the most is 2, counts as the first place, so Right leads to 2x.
    const Case cases[] = {
        {0, 8, {"Off", "Off"}, {"Off", "Off"}},
        {2, 8, {"2x", "2x"}, {"Off", "2x"}},
        {4, 1, {"2x", "4x"}, {"Off", "2x"}},
        {8, 3, {"2x", "4x"}, {"8x", "Off"}},  // 3 is no count: the first place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        // One driver for both halves: Enter goes on from where the presses of Right ended.
        MenuDriver driver;
        driver.menu.page = P::VideoSettings;
        driver.menu.cursors[static_cast<std::size_t>(P::VideoSettings)] = 2;
        driver.menu.max_msaa = c.max;
        driver.menu.video.msaa = c.msaa;
        std::vector<std::string> by_right;
        for (std::size_t i = 0; i < c.shown_by_right.size(); ++i) {
            driver.frame("right");
            by_right.push_back(driver.menu.value_text(2));
        }
        EXPECT_EQ(by_right, c.shown_by_right);
        std::vector<std::string> by_enter;
        for (std::size_t i = 0; i < c.shown_by_enter.size(); ++i) {
            driver.frame("enter");
            by_enter.push_back(driver.menu.value_text(2));
        }
        EXPECT_EQ(by_enter, c.shown_by_enter);
    }
    // Called directly for the way down: a step below 8 is 4, and the steps end at 1, the count
    // shown as "Off".
    EXPECT_EQ(stepped_samples(8, 8, false, false), 4u);
    EXPECT_EQ(stepped_samples(1, 8, false, false), 1u);
}

// Left and Right step the value of the row under the cursor, the one its label
// names and its value shows, and no other row's.
TEST(MenuInput, EachSettingsRowStepsTheValueItShows) {
    struct Case {
        MenuPage page;
        const char* label;
        // Where Left has only two values to choose from it switches to the other one, so Right
        // brings back the default there just as it does for a number.
        const char* after_left;  // from the defaults; Right steps it back
    };
    const Case cases[] = {
        {P::GameSettings, "Number of Cars", "7"},     {P::GameSettings, "Number of Laps", "2"},
        {P::GameSettings, "Difficulty", "Medium"},    {P::GameSettings, "Pick ups", "Off"},
        {P::GameSettings, "Speed Units", "mph"},      {P::AudioSettings, "Master Volume", " 9"},
        {P::AudioSettings, "Music Volume", " 9"},     {P::AudioSettings, "Effects Volume", " 9"},
        {P::VideoSettings, "Fullscreen", "On"},       {P::VideoSettings, "Show FPS", "Off"},
        {P::VideoSettings, "Antialiasing", "4x"},     {P::VideoSettings, "Shadows", "Low"},
        {P::BattleSettings, "Opponents", "2"},        {P::BattleSettings, "Difficulty", "Medium"},
        {P::BattleSettings, "Pick ups", "Off"},       {P::BattleSettings, "Stars", "All"},
        {P::BattleSettings, "Take Over", "Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MenuDriver driver;
        driver.menu.page = c.page;
        const std::vector<MenuEntry> rows = driver.menu.entries();
        // Found by its label, so the table does not depend on the order of the rows. "Difficulty"
        // and "Pick ups" occur on two pages, which is why each case names its page too.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const MenuEntry& e) { return e.label == c.label; });
        ASSERT_NE(row, rows.end());
        const auto at = static_cast<std::size_t>(row - rows.begin());
        driver.menu.cursors[static_cast<std::size_t>(c.page)] = at;
        // The texts of all rows before the press, to show afterwards that only the row under the
        // cursor changed.
        std::vector<std::string> before;
        for (std::size_t i = 0; i < rows.size(); ++i) before.push_back(driver.menu.value_text(i));

        driver.frame("left");
        EXPECT_EQ(driver.menu.value_text(at), c.after_left);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i != at) {
                EXPECT_EQ(driver.menu.value_text(i), before[i]) << rows[i].label << " changed too";
            }
        }
        driver.frame("right");
        EXPECT_EQ(driver.menu.value_text(at), before[at]);
    }
}

TEST(MenuInput, ResetToDefaultsKeepsFullscreen) {
    MenuDriver driver;
    driver.menu.page = P::VideoSettings;
    driver.menu.cursors[static_cast<std::size_t>(P::VideoSettings)] = 4;
    // All of these differ from the defaults: fullscreen, the third, is off by default. It is still
    // on after the reset, while antialiasing goes from 2 to 8, the shadows from Off to Medium and
    // the fourth value from false to true.
    driver.menu.video = {2, ShadowQuality::Off, true, false};
    driver.frame("enter");
    EXPECT_EQ(driver.menu.video, (VideoOptions{8, ShadowQuality::Medium, true, true, true, true}))
        << "the defaults are the player's choice, on a software renderer too";
}

TEST(MenuInput, ACarIndexPastTheListIsCarZeroAndLeftFromZeroIsTheLast) {
    MenuDriver driver;
    driver.menu.page = P::SelectCar;
    driver.menu.mode = GameMode::SingleRace;
    driver.menu.car = 17;  // from a save of a bigger car list
    // A frame without a key already brings the index into the list of three, before anything can
    // use it to look up a car.
    driver.frame("wait");
    EXPECT_EQ(driver.menu.car, 0u);
    driver.frame("left");
    EXPECT_EQ(driver.menu.car, 2u);
    driver.frame("right");
    EXPECT_EQ(driver.menu.car, 0u);
    // Two sounds for the two key presses; correcting the index made none.
    EXPECT_EQ(driver.sounds, (std::vector<std::string>{"boxslide", "boxslide"}));
}

TEST(MenuInput, NameKeysTypeAgainOnlyAtTheRepeatInterval) {
    tavik::input::testing::ManualClock clock;
    tavik::input::InputState input;
    std::vector<std::string> typed;
    // Forty frames of 16 ms are 640 ms, enough for two repeats of a held key; a third at the same
    // interval would fall after the end.
    for (int frame = 1; frame <= 40; ++frame) {
        // Advanced before the keys change, so frame n runs at 16 * n ms and B goes down at 16 ms.
        clock.advance(16);
        if (frame == 1) {
            input.keyboard.set_key(tavik::input::Key::B, true, std::nullopt);
            input.keyboard.set_key(tavik::input::Key::Key0, true, std::nullopt);
        }
        if (frame == 2) input.keyboard.set_key(tavik::input::Key::Key0, false, std::nullopt);
        if (frame == 5) input.keyboard.set_key(tavik::input::Key::Space, true, std::nullopt);
        if (frame == 6) input.keyboard.set_key(tavik::input::Key::Space, false, std::nullopt);
        // Read after the frame's key changes and before end_frame closes the frame. Only frames
        // that type something are noted, each with its number.
        if (std::string keys = name_keys(input.keyboard); !keys.empty()) {
            typed.push_back(std::to_string(frame) + ":" + keys);
        }
        input.end_frame();
    }
    // The taps as they end; B held from frame 1 repeats at 256 and 512 ms.
    EXPECT_EQ(typed, (std::vector<std::string>{"2:0", "6: ", "17:B", "33:B"}));
}

}  // namespace
}  // namespace tavik_quil::menu
