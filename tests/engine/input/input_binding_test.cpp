/*
 * Checks how an InputBinding, a list of keys, pad buttons and pad axis directions, turns the state
 * held in InputState into a push from 0 to 1 or into a click. The tests set keys and pads
 * directly, then ask value or is_clicked with a GamepadSelect that picks the pads that count.
 * is_clicked uses up the clicks it covers, so the order of queries within a test matters.
 */
#include "input/input_binding.hpp"

#include <gtest/gtest.h>

#include "engine/input/manual_clock.hpp"

namespace tavik::input {
namespace {

using testing::ManualClock;

constexpr WindowId window = 1;

// Returns a reference into input.gamepads. emplace leaves an existing entry alone, so a second
// call for the same player would return the old pad with only its connected flag changed. create
// gets two different numbers, for example 102 and 2 for player 2.
Gamepad& add_pad(InputState& input, std::uint64_t player, bool connected = true) {
    Gamepad& pad = input.gamepads.emplace(player, Gamepad::create(100 + player, player, "pad")).first->second;
    pad.connected = connected;
    return pad;
}

const InputBinding key_and_stick{{Key::W, GamepadAxisSource{GamepadAxis::LeftStickY, AxisDirection::Positive}}};

TEST(InputBindingTest, KeyAndStickGiveTheLargerPushWithItsAnalogFlag) {
    ManualClock clock;
    InputState input;
    Gamepad& pad = add_pad(input, 1);
    pad.set_axis_value(GamepadAxis::LeftStickY, 0.5f, window);
    input.keyboard.set_key(Key::W, true, window);
    // The key gives 1.0 and the stick 0.5. The larger one wins, nothing is added up, and the
    // analog flag comes from the winner: false while W is down, true once only the stick is left.
    const BindingValue held = key_and_stick.value(input, GamepadSelect::any());
    EXPECT_FALSE(held.analog);
    EXPECT_FLOAT_EQ(held.value, 1.0f);

    input.keyboard.set_key(Key::W, false, window);
    const BindingValue stick = key_and_stick.value(input, GamepadSelect::any());
    EXPECT_TRUE(stick.analog);
    EXPECT_FLOAT_EQ(stick.value, 0.5f);
}

TEST(InputBindingTest, PadValuesPassAStrictThresholdAndClampAtOne) {
    struct Case {
        float raw;
        AxisDirection direction;
        float expected;
        bool analog;
    };
    // 0.12 itself gives 0, while 0.13 passes unchanged, so the value is not rescaled from the
    // threshold. The direction decides the sign: -0.8 is nothing for Positive and 0.8 for
    // Negative. A value that does not pass leaves analog false.
    const Case cases[] = {
        {0.10f, AxisDirection::Positive, 0.0f, false}, {0.12f, AxisDirection::Positive, 0.0f, false},
        {0.13f, AxisDirection::Positive, 0.13f, true}, {1.3f, AxisDirection::Positive, 1.0f, true},
        {-0.8f, AxisDirection::Positive, 0.0f, false}, {-0.8f, AxisDirection::Negative, 0.8f, true},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        InputState input;
        add_pad(input, 1).set_axis_value(GamepadAxis::RightStickX, c.raw, window);
        const InputBinding binding{{GamepadAxisSource{GamepadAxis::RightStickX, c.direction}}};
        const BindingValue got = binding.value(input, GamepadSelect::any());
        EXPECT_FLOAT_EQ(got.value, c.expected) << c.raw;
        EXPECT_EQ(got.analog, c.analog) << c.raw;
    }
}

TEST(InputBindingTest, TriggerButtonValueIsNotAnalog) {
    ManualClock clock;
    InputState input;
    // A trigger set to 0.6 as a button keeps its partial value, but analog belongs to axis sources
    // and stays false.
    add_pad(input, 1).set_button_value(GamepadButton::RightTrigger, 0.6f, window);
    const InputBinding throttle{{GamepadButton::RightTrigger}};
    const BindingValue got = throttle.value(input, GamepadSelect::any());
    EXPECT_FLOAT_EQ(got.value, 0.6f);
    EXPECT_FALSE(got.analog);
}

TEST(InputBindingTest, SelectionAndConnectionDecideWhichPadsCount) {
    ManualClock clock;
    InputState input;
    add_pad(input, 1).set_button_state(GamepadButton::South, true, window);
    // Player 2 is connected but holds nothing, so selecting it gives 0 although player 1 presses
    // South.
    add_pad(input, 2);
    add_pad(input, 3, false).set_button_state(GamepadButton::East, true, window);
    const InputBinding south{{GamepadButton::South}};
    const InputBinding east{{GamepadButton::East}};
    EXPECT_FLOAT_EQ(south.value(input, GamepadSelect::none()).value, 0.0f);
    EXPECT_FLOAT_EQ(south.value(input, GamepadSelect::any()).value, 1.0f);
    EXPECT_FLOAT_EQ(south.value(input, GamepadSelect::for_player(2)).value, 0.0f);
    EXPECT_FLOAT_EQ(south.value(input, GamepadSelect::for_player(1)).value, 1.0f);
    EXPECT_FLOAT_EQ(east.value(input, GamepadSelect::any()).value, 0.0f) << "a kept, disconnected pad is skipped";
    // A binding without sources has nothing to compare and yields 0.
    EXPECT_FLOAT_EQ(InputBinding{}.value(input, GamepadSelect::any()).value, 0.0f);
}

TEST(InputBindingTest, AutoReleasedKeysNeverCountAsHeld) {
    ManualClock clock;
    InputState input;
    // Set before the press, so the 0 below comes from this flag and not from a key that was never
    // pressed.
    input.keyboard.key(Key::A).auto_release = true;
    input.keyboard.set_key(Key::A, true, window);
    EXPECT_FLOAT_EQ(InputBinding{{Key::A}}.value(input, GamepadSelect::none()).value, 0.0f);
}

TEST(InputBindingTest, ClickPollsEverySourceAndConsumesAllClicks) {
    ManualClock clock;
    InputState input;
    Gamepad& one = add_pad(input, 1);
    Gamepad& two = add_pad(input, 2);
    // A click needs a press followed by a release, so both pads, and Enter below, have one click
    // waiting.
    for (Gamepad* pad : {&one, &two}) {
        pad->set_button_state(GamepadButton::South, true, window);
        pad->set_button_state(GamepadButton::South, false, window);
    }
    input.keyboard.set_key(Key::Enter, true, window);
    input.keyboard.set_key(Key::Enter, false, window);
    const InputBinding confirm{{Key::Enter, GamepadButton::South}};
    // The query must not stop at the first source that reports a click. If it stopped at Enter,
    // the clicks on the pads would remain and the next query would be true again.
    EXPECT_TRUE(confirm.is_clicked(input, GamepadSelect::any()));
    EXPECT_FALSE(confirm.is_clicked(input, GamepadSelect::any())) << "both pads' clicks and the key's consumed";
    EXPECT_FALSE(one.is_button_clicked(GamepadButton::South));
    EXPECT_FALSE(two.is_button_clicked(GamepadButton::South));
}

TEST(InputBindingTest, UnselectedPadKeepsItsClick) {
    ManualClock clock;
    InputState input;
    Gamepad& one = add_pad(input, 1);
    one.set_button_state(GamepadButton::Start, true, window);
    one.set_button_state(GamepadButton::Start, false, window);
    const InputBinding pause{{GamepadButton::Start}};
    // No pad exists for player 2, so this returns false. It must also leave player 1's click in
    // place, which the next query then finds.
    EXPECT_FALSE(pause.is_clicked(input, GamepadSelect::for_player(2)));
    EXPECT_TRUE(pause.is_clicked(input, GamepadSelect::for_player(1)));
}

TEST(InputBindingTest, StickSpringingBackClicksOnlyTheSideItWasPushedTo) {
    ManualClock clock;
    InputState input;
    Gamepad& pad = add_pad(input, 1);
    const InputBinding left{{GamepadAxisSource{GamepadAxis::LeftStickX, AxisDirection::Negative}}};
    const InputBinding right{{GamepadAxisSource{GamepadAxis::LeftStickX, AxisDirection::Positive}}};

    pad.set_axis_value(GamepadAxis::LeftStickX, 1.0f, window);
    clock.advance(80);
    pad.set_axis_value(GamepadAxis::LeftStickX, 0.0f, window);  // springs back to rest
    // The wrong side is asked first, since a query that consumed the click before checking its
    // side would make the next line fail.
    EXPECT_FALSE(left.is_clicked(input, GamepadSelect::any())) << "a right push must not click left";
    EXPECT_TRUE(right.is_clicked(input, GamepadSelect::any())) << "nor may the left query eat the right click";
    input.end_frame();

    pad.set_axis_value(GamepadAxis::LeftStickX, -1.0f, window);
    // The axis ends at +0.05, but the push was to -1.0. Going by the sign at the moment of release
    // would pick the wrong side, so the click has to follow the sign of the push.
    pad.set_axis_value(GamepadAxis::LeftStickX, 0.05f, window);  // overshoots past the centre
    EXPECT_FALSE(right.is_clicked(input, GamepadSelect::any()));
    EXPECT_TRUE(left.is_clicked(input, GamepadSelect::any()));
}

TEST(InputBindingTest, StickNoiseNeverClicks) {
    ManualClock clock;
    InputState input;
    Gamepad& pad = add_pad(input, 1);
    const InputBinding both{{GamepadAxisSource{GamepadAxis::LeftStickX, AxisDirection::Negative},
                             GamepadAxisSource{GamepadAxis::LeftStickX, AxisDirection::Positive}}};
    // The values change sign and pass through 0, so a rule that took any sign change or return to
    // 0 for a release would report clicks here.
    for (float noise : {0.02f, -0.04f, 0.0f, 0.03f}) {
        clock.advance(700);
        pad.set_axis_value(GamepadAxis::LeftStickX, noise, window);
        EXPECT_FALSE(both.is_clicked(input, GamepadSelect::any())) << noise;
    }
}

}  // namespace
}  // namespace tavik::input
