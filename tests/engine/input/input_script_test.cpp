// Input scripts: each kind of event reaches the input state in its frame and in
// its order, and every kind of bad line fails the script naming file, line and fault.

#include "input/input_script.hpp"

#include <gtest/gtest.h>

#include "engine/helper/scratch_folder.hpp"
#include "engine/input/manual_clock.hpp"

namespace tavik::input {
namespace {

TEST(InputScript, EventsReachTheInputStateInTheirFrameAndOrder) {
    // Must exist before input is recorded, since it installs itself as the clock for as long as it
    // lives.
    testing::ManualClock clock;
    auto script = InputScript::parse(R"(# throttle, a tap of Enter, a pad
1 key W down
1 modifier LeftShift down   # held with it
3 key Enter down
3 key Enter up
3 mouse at 10 8
3 mouse Left down

5 pad 2 button South down
5 pad 2 axis LeftStickX -0.5
7 key W up
)",
                                     "drive.input");
    ASSERT_TRUE(script) << script.error().to_string();
    EXPECT_EQ(script->events().size(), 9u);
    EXPECT_EQ(script->events()[2].line, 4u);

    InputState input;
    // The last argument is the window size, which the script's pointer positions need for turning
    // Y around.
    script->apply(1, input, {64, 48});
    EXPECT_TRUE(input.keyboard.key(Key::W).pressed);
    EXPECT_TRUE(input.keyboard.modifier(Modifier::LeftShift).pressed);
    EXPECT_FALSE(input.keyboard.key(Key::Enter).pressed);
    script->apply(2, input, {64, 48});  // nothing happens in frame 2
    EXPECT_TRUE(input.keyboard.key(Key::W).pressed);
    script->apply(3, input, {64, 48});
    // Down then up within the frame: a completed tap, as a player's would be.
    EXPECT_FALSE(input.keyboard.key(Key::Enter).pressed);
    EXPECT_TRUE(input.keyboard.is_key_down(Key::Enter));
    EXPECT_TRUE(input.keyboard.is_key_clicked(Key::Enter));
    EXPECT_TRUE(input.mouse.button(MouseButton::Left).pressed);
    // Rows counted from the top in the script, from the bottom in the input state.
    ASSERT_TRUE(input.mouse.position.has_value());
    // The script says 8 rows from the top of a window 48 high, so Y becomes 48 - 8 = 40. X is
    // taken as it is.
    EXPECT_EQ(*input.mouse.position, glm::vec2(10, 40));
    // A pad comes into being with its first event, so there is none before frame 5.
    EXPECT_TRUE(input.gamepads.empty());
    script->apply(5, input, {64, 48});
    // Pads are looked up by the player number written in the script, here 2.
    ASSERT_EQ(input.gamepads.count(2), 1u);
    const Gamepad& pad = input.gamepads.at(2);
    EXPECT_EQ(pad.player, 2u);
    EXPECT_TRUE(pad.button(GamepadButton::South).pressed);
    EXPECT_FLOAT_EQ(pad.axis_value(GamepadAxis::LeftStickX), -0.5f);
    script->apply(7, input, {64, 48});
    EXPECT_FALSE(input.keyboard.key(Key::W).pressed);
    script->apply(8, input, {64, 48});  // past the end: nothing
    EXPECT_FALSE(input.keyboard.key(Key::W).pressed);
}

// One fault per script, each with the text its message must contain. Cases with two lines put the
// fault on the later one, which shows that the line number is counted and not fixed at 1.
TEST(InputScript, ABadLineFailsTheScriptNamingFileLineAndFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 key W down\n\nW key A down", "s.input:3: a line's first word, the frame number, must be a whole number from 1, not 'W'"},
        {"0 key W down", "s.input:1: a line's first word, the frame number, must be a whole number from 1, not '0'"},
        {"-4 key W down", "not '-4'"},
        {"99999999999999999999999 key W down", "not '99999999999999999999999'"},
        {"5 key W down\n2 key W up", "s.input:2: frame 2 comes before frame 5 of line 1"},
        {"5", "s.input:1: the frame number needs an event after it"},
        {"1 jump", "s.input:1: 'jump' is no event: key, modifier, mouse or pad"},
        {"1 key Jump down", "s.input:1: 'Jump' is no key name"},
        {"1 key w down", "'w' is no key name"},
        {"1 key W", "s.input:1: 'key' needs a name and down or up"},
        {"1 key W sideways", "s.input:1: 'sideways' is neither down nor up"},
        {"1 key W down now", "s.input:1: 'now' after the event is one word too many"},
        {"1 modifier Shift down", "'Shift' is no modifier name"},
        {"1 mouse Thumb down", "'Thumb' is no mouse button name"},
        {"1 mouse at 10", "s.input:1: 'mouse' needs at, then X and Y in window pixels"},
        {"1 mouse at 10 -1", "a pointer position is a number of pixels from 0, not '-1'"},
        {"1 mouse at x 1", "not 'x'"},
        {"1 mouse at 1 2 3", "'3' after the event is one word too many"},
        {"1 pad 1 trigger A down", "s.input:1: 'pad' needs a player number, then button or axis"},
        {"1 pad 0 button South down", "a pad's player number must be a whole number from 1, not '0'"},
        {"1 pad 9 button South down", "s.input:1: a pad's player number goes from 1 to 8, not 9"},
        {"1 pad 8 axis LeftStickX 0\n2 pad 400000 axis LeftStickX 0", "s.input:2: a pad's player number goes from 1 to 8, not 400000"},
        {"1 pad 1 button Jump down", "'Jump' is no gamepad button name"},
        {"1 pad 1 axis LeftStickX", "'pad' needs a player, axis, an axis name and a value"},
        {"1 pad 1 axis Sideways 0.5", "'Sideways' is no gamepad axis name"},
        {"1 pad 1 axis LeftStickX 1.5", "an axis value is a number from -1 to 1, not '1.5'"},
        {"1 pad 1 axis LeftStickX nan", "not 'nan'"},
        {"1 pad 1 axis LeftStickX inf", "not 'inf'"},
        {"1 pad 1 axis LeftStickX 0.5x", "not '0.5x'"},
        {"1 key \xFF\xFE down", "'?" "?' is no key name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto script = InputScript::parse(c.text, "s.input");
        // A script that parses against expectation ends the whole test, because there is no error
        // to read from it. The trace above names the case.
        ASSERT_FALSE(script);
        // Searches for the fragment anywhere in the message and prints the whole message when it
        // is not found.
        EXPECT_NE(script.error().message().find(c.error), std::string::npos) << script.error().message();
    }
    // A long word is shown cut.
    auto long_word = InputScript::parse("1 key " + std::string(500, 'Q') + " down", "s.input");
    ASSERT_FALSE(long_word);
    // The word alone has 500 letters, so a message below 100 characters proves that it was
    // shortened.
    EXPECT_LT(long_word.error().message().size(), 100u);
}

// Goes through real files. The path takes the place that the script name has in the other errors,
// and a file that cannot be opened is reported without a line number.
TEST(InputScript, ReadingAFileNamesItInItsErrors) {
    const auto folder = testing_support::scratch_folder("input_script_test");
    auto missing = read_input_script(folder / "missing.input");
    ASSERT_FALSE(missing);
    // The text after the path is the system's own wording for a file that does not exist.
    EXPECT_EQ(missing.error().message(), (folder / "missing.input").string() + ": No such file or directory");

    // Lines end in CR LF here. The CR must not become part of the last word, or the message would
    // quote more than upp.
    testing_support::write_file(folder / "bad.input", "1 key W down\r\n2 key W upp\r\n");
    auto bad = read_input_script(folder / "bad.input");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), (folder / "bad.input").string() + ":2: 'upp' is neither down nor up");

    // The file starts with a UTF-8 byte order mark, which must not become part of the frame
    // number. The literal is split after the mark because a hex escape takes in all hex digits
    // that follow, and the 1 is one.
    testing_support::write_file(folder / "good.input", "\xEF\xBB\xBF" "1 key W down\r\n2 key W up\r\n");
    auto good = read_input_script(folder / "good.input");
    ASSERT_TRUE(good) << good.error().to_string();
    EXPECT_EQ(good->events().size(), 2u);
}

}  // namespace
}  // namespace tavik::input
