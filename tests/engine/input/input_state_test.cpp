/*
 * Drives the combined input state of keyboard, mouse, touches and gamepads the way a window would:
 * events go in, queries are made, and end_frame closes the frame. Most tests turn on that
 * boundary, which drops unasked clicks, clears movement and wheel sums, removes ended touches and
 * picks the device used last. Press times come from a ManualClock, which each test creates before
 * its first event. release_all is the other way out of a press, and it leaves no click behind.
 */
#include "input/input_state.hpp"

#include <gtest/gtest.h>

#include "engine/input/manual_clock.hpp"

namespace tavik::input {
namespace {

using testing::ManualClock;

// Stands for the window that events come from. Any other number counts as a different window, as
// the drag test with window 7 shows.
constexpr WindowId main_window = 1;

TEST(KeyboardTest, KeyPressedAndReleasedInOneFrameClicksOnceThenIsForgotten) {
    ManualClock clock;
    InputState input;
    input.keyboard.set_key(Key::Space, true, main_window);
    clock.advance(30);
    input.keyboard.set_key(Key::Space, false, main_window);
    // Asking takes the click, so the second query in the same frame gets false.
    EXPECT_TRUE(input.keyboard.is_key_clicked(Key::Space));
    EXPECT_FALSE(input.keyboard.is_key_clicked(Key::Space));

    input.keyboard.set_key(Key::Space, true, main_window);
    input.keyboard.set_key(Key::Space, false, main_window);
    // A click lasts until the end of its frame. Without this rule a later frame could react to a
    // press long past.
    input.end_frame();
    EXPECT_FALSE(input.keyboard.is_key_clicked(Key::Space)) << "nobody asked in its frame";
}

TEST(KeyboardTest, LongHoldStillClicksAndKeyRepeatDoesNot) {
    ManualClock clock;
    InputState input;
    input.keyboard.set_key(Key::Enter, true, main_window);
    // 20 repeats of 35 ms hold the key for 700 ms. That is beyond the 600 ms up to which a press
    // counts as short, and the release must still click.
    for (int repeat = 0; repeat < 20; ++repeat) {
        clock.advance(35);
        input.keyboard.set_key(Key::Enter, true, main_window);  // system key repeat
        // Asked on every pass, since a repeat taken for a new press would show up here as a click.
        EXPECT_FALSE(input.keyboard.is_key_clicked(Key::Enter));
        input.end_frame();
    }
    input.keyboard.set_key(Key::Enter, false, main_window);
    EXPECT_TRUE(input.keyboard.is_key_clicked(Key::Enter));
}

// The report says that shift is down but not on which side, so both sides are set. The other
// modifiers stay up.
TEST(KeyboardTest, ModifierReportsDriveBothSides) {
    ManualClock clock;
    InputState input;
    input.keyboard.set_modifiers({.shift = true}, main_window);
    EXPECT_TRUE(input.keyboard.modifier(Modifier::LeftShift).pressed);
    EXPECT_TRUE(input.keyboard.modifier(Modifier::RightShift).pressed);
    EXPECT_FALSE(input.keyboard.modifier(Modifier::LeftCtrl).pressed);
    // An empty report means that nothing is held, which releases both sides. Each side then has
    // its own click to give.
    input.keyboard.set_modifiers({}, main_window);
    EXPECT_TRUE(input.keyboard.is_modifier_clicked(Modifier::LeftShift));
    EXPECT_TRUE(input.keyboard.is_modifier_clicked(Modifier::RightShift));
}

// Walks the drag through its states. Button events alone do not change the state; it is the next
// movement that looks at the button and takes the step.
TEST(MouseTest, DragMachineFollowsMovementOnly) {
    ManualClock clock;
    InputState input;
    Mouse& mouse = input.mouse;
    mouse.set_position({10, 10}, main_window, 800, 600);
    // Closes the frame so that the first position becomes the frame's starting point and does not
    // count as movement during the press.
    input.end_frame();

    mouse.set_button_state(MouseButton::Left, true, main_window);
    EXPECT_EQ(mouse.drag_state, MouseDrag::Idle) << "a press without movement starts no drag";
    EXPECT_EQ(mouse.last_button, MouseButton::Left);

    // Moves time on so that the stamp of the drag differs from that of the press.
    clock.advance(16);
    mouse.set_position({20, 15}, main_window, 800, 600);
    EXPECT_EQ(mouse.drag_state, MouseDrag::DragStarted);
    // The anchor is where the first movement arrived, not the position (10, 10) at which the
    // button went down.
    EXPECT_EQ(mouse.anchor, std::optional<glm::vec2>(glm::vec2(20, 15)));
    EXPECT_EQ(mouse.gesture_started_ms, clock.now_ms());

    mouse.set_position({30, 15}, main_window, 800, 600);
    EXPECT_EQ(mouse.drag_state, MouseDrag::Dragging);

    mouse.set_button_state(MouseButton::Left, false, main_window);
    // The release itself leaves the drag running until the pointer moves again.
    EXPECT_EQ(mouse.drag_state, MouseDrag::Dragging);
    mouse.set_position({31, 15}, main_window, 800, 600);
    EXPECT_EQ(mouse.drag_state, MouseDrag::DragEnded);
    mouse.set_position({32, 15}, main_window, 800, 600);
    EXPECT_EQ(mouse.drag_state, MouseDrag::DragEnded) << "same window keeps the ended drag";
    input.end_frame();
    EXPECT_EQ(mouse.drag_state, MouseDrag::Idle);
}

// Uses a bare Mouse, so no end_frame can reset the drag and the change of window is the sole
// cause. One movement with the button down is enough for a drag that can end.
TEST(MouseTest, DragEndedTurnsIdleOnMovementInAnotherWindow) {
    ManualClock clock;
    Mouse mouse;
    mouse.set_button_state(MouseButton::Right, true, main_window);
    mouse.set_position({1, 1}, main_window, 100, 100);
    mouse.set_button_state(MouseButton::Right, false, main_window);
    mouse.set_position({2, 1}, main_window, 100, 100);
    ASSERT_EQ(mouse.drag_state, MouseDrag::DragEnded);
    mouse.set_position({2, 2}, 7, 100, 100);
    EXPECT_EQ(mouse.drag_state, MouseDrag::Idle);
}

// The pointer is at (9, 9) when the button goes down, but the frame began at (5, 5). A press can
// thus include the movement that led up to it in the same frame.
TEST(MouseTest, PressAnchorsAtTheFrameStartPosition) {
    ManualClock clock;
    InputState input;
    input.mouse.set_position({5, 5}, main_window, 100, 100);
    input.end_frame();
    input.mouse.set_position({9, 9}, main_window, 100, 100);
    input.mouse.set_button_state(MouseButton::Left, true, main_window);
    EXPECT_EQ(input.mouse.anchor, std::optional<glm::vec2>(glm::vec2(5, 5)));
}

TEST(MouseTest, MovementDeltaFromPreviousOrFromTheCentre) {
    ManualClock clock;
    InputState input;
    input.mouse.set_position({100, 50}, main_window, 800, 600);
    EXPECT_EQ(input.mouse.delta, glm::vec2(0.0f)) << "no previous position";
    input.mouse.set_position({110, 45}, main_window, 800, 600);
    input.mouse.set_position({112, 40}, main_window, 800, 600);
    // Movements within a frame add up: (10, -5) and (2, -5) give (12, -10).
    EXPECT_EQ(input.mouse.delta, glm::vec2(12, -10));
    input.end_frame();
    EXPECT_EQ(input.mouse.delta, glm::vec2(0.0f));
    EXPECT_EQ(input.mouse.frame_start_position, std::optional<glm::vec2>(glm::vec2(112, 40)));

    // From here on movement is measured from the window's centre, (400, 300) for 800 by 600, as is
    // needed when the cursor is put back there again and again. The position (410, 290) then gives
    // (10, -10).
    input.mouse.delta_from_previous = false;
    input.mouse.set_position({400, 300}, main_window, 800, 600);
    EXPECT_EQ(input.mouse.delta, glm::vec2(0.0f)) << "a centred cursor adds nothing";
    input.mouse.set_position({410, 290}, main_window, 800, 600);
    EXPECT_EQ(input.mouse.delta, glm::vec2(10, -10));
}

TEST(MouseTest, WheelAddsLinesAndScaledPixels) {
    ManualClock clock;
    InputState input;
    input.mouse.add_wheel_lines({0, 2});
    // 120 pixels at scale 1.2 count as one line, which brings the sum to 2 + 1 = 3.
    input.mouse.add_wheel_pixels({0, 120}, 1.2f);
    EXPECT_FLOAT_EQ(input.mouse.wheel.y, 3.0f);
    EXPECT_EQ(input.mouse.last_event_ms, clock.now_ms());
    input.end_frame();
    EXPECT_EQ(input.mouse.wheel, glm::vec2(0.0f));
}

// The phase must not lose the start when a move follows in the same frame, but an end does replace
// it. The touch stays listed until end_frame, so code running in this frame can still see it.
TEST(TouchTest, TouchThatStartsAndEndsInOneFrameIsEndedThenGone) {
    ManualClock clock;
    InputState input;
    input.update_touch(4, {10, 10}, TouchPhase::Started, main_window, std::nullopt);
    input.update_touch(4, {14, 13}, TouchPhase::Moved, main_window, std::nullopt);
    ASSERT_EQ(input.touches.size(), 1u);
    EXPECT_EQ(input.touches[0].phase, TouchPhase::Started) << "start and move in one frame stays Started";
    // From (10, 10) to (14, 13).
    EXPECT_EQ(input.touches[0].delta, glm::vec2(4, 3));
    input.update_touch(4, {14, 13}, TouchPhase::Ended, main_window, TouchForce{0.5f});
    EXPECT_EQ(input.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.touches[0].has_force);
    EXPECT_FLOAT_EQ(input.touches[0].force, 0.5f);
    input.end_frame();
    EXPECT_TRUE(input.touches.empty());
}

TEST(TouchTest, HeldTouchesKeepTheirOrderAndMoveOn) {
    ManualClock clock;
    InputState input;
    input.update_touch(1, {0, 0}, TouchPhase::Started, main_window, std::nullopt);
    input.update_touch(2, {50, 50}, TouchPhase::Started, main_window, std::nullopt);
    input.end_frame();
    ASSERT_EQ(input.touches.size(), 2u);
    // A touch that outlives its first frame turns from Started to Held, and a later move can then
    // show as Moved.
    EXPECT_EQ(input.touches[0].phase, TouchPhase::Held);
    input.update_touch(1, {3, 0}, TouchPhase::Moved, main_window, std::nullopt);
    input.update_touch(2, {50, 50}, TouchPhase::Ended, main_window, std::nullopt);
    EXPECT_EQ(input.touches[0].phase, TouchPhase::Moved);
    // The start stays at the first contact for the whole touch, while frame_start_position follows
    // at each end of frame.
    EXPECT_EQ(input.touches[0].start_position, std::optional<glm::vec2>(glm::vec2(0, 0)));
    input.end_frame();
    ASSERT_EQ(input.touches.size(), 1u);
    // Touch 2 has ended and is removed; touch 1 keeps its place at the front.
    EXPECT_EQ(input.touches[0].id, 1u);
    EXPECT_EQ(input.touches[0].frame_start_position, std::optional<glm::vec2>(glm::vec2(3, 0)));
}

TEST(InputStateTest, ReleaseAllDropsPressesWithoutClicksAndZeroesPadValues) {
    ManualClock clock;
    InputState input;
    input.keyboard.set_key(Key::W, true, main_window);
    input.mouse.set_button_state(MouseButton::Left, true, main_window);
    input.mouse.set_position({1, 1}, main_window, 10, 10);
    input.update_touch(1, {0, 0}, TouchPhase::Started, main_window, std::nullopt);
    // emplace returns an iterator and a flag, hence first->second. The reference is read again
    // after release_all, which must therefore keep the pad's entry in the map.
    Gamepad& pad = input.gamepads.emplace(1, Gamepad::create(10, 1, "pad")).first->second;
    pad.set_button_value(GamepadButton::RightTrigger, 0.8f, main_window);
    pad.set_axis_value(GamepadAxis::RightTrigger, 1.0f, main_window);
    pad.set_button_state(GamepadButton::South, true, main_window);

    // Dropping a press differs from releasing it: no click may follow, or losing the focus would
    // trigger whatever was held down.
    input.release_all();

    EXPECT_FALSE(input.keyboard.key(Key::W).pressed);
    EXPECT_FALSE(input.keyboard.is_key_clicked(Key::W));
    EXPECT_FALSE(input.mouse.button(MouseButton::Left).pressed);
    EXPECT_EQ(input.mouse.drag_state, MouseDrag::Idle);
    EXPECT_TRUE(input.touches.empty());
    EXPECT_FALSE(pad.button(GamepadButton::South).pressed);
    EXPECT_FALSE(pad.is_button_clicked(GamepadButton::South));
    EXPECT_FALSE(pad.axis(GamepadAxis::RightTrigger).pressed);
    EXPECT_FLOAT_EQ(pad.button(GamepadButton::RightTrigger).value, 0.0f) << "a throttle must not stay stuck";
    EXPECT_FLOAT_EQ(pad.axis(GamepadAxis::RightTrigger).value, 0.0f);
    EXPECT_FLOAT_EQ(pad.axis_value(GamepadAxis::RightTrigger), 0.0f);
}

TEST(InputStateTest, LastDeviceFollowsUseWithTheGamepadRuleLast) {
    ManualClock clock;
    InputState input;
    input.end_frame();
    EXPECT_EQ(input.last_device, DeviceKind::None);

    // The first position has nothing before it and gives no movement. The second one, 3 pixels
    // further, is what marks the mouse as used.
    input.mouse.set_position({1, 1}, main_window, 10, 10);
    input.mouse.set_position({4, 1}, main_window, 10, 10);
    input.end_frame();
    EXPECT_EQ(input.last_device, DeviceKind::Mouse);

    input.end_frame();
    EXPECT_EQ(input.last_device, DeviceKind::Mouse) << "an idle frame keeps the last device";

    input.keyboard.set_key(Key::A, true, main_window);
    // The second end_frame sees no new key event, so the held key alone must keep the keyboard in
    // use.
    input.end_frame();
    input.end_frame();
    EXPECT_EQ(input.last_device, DeviceKind::Keyboard) << "held across frames";

    Gamepad& pad = input.gamepads.emplace(1, Gamepad::create(10, 1, "pad")).first->second;
    pad.set_axis_value(GamepadAxis::LeftStickX, 0.1f, main_window);
    input.end_frame();
    EXPECT_EQ(input.last_device, DeviceKind::Keyboard) << "0.1 is not beyond the activity dead zone";
    // The sign does not matter, just the distance from the centre: 0.2 is enough where 0.1 was
    // not.
    pad.set_axis_value(GamepadAxis::LeftStickX, -0.2f, main_window);
    input.end_frame();
    EXPECT_EQ(input.last_device, DeviceKind::Gamepad) << "the pad wins over the held key";

    // Key and stick are let go first, so that the moving touch is what remains in use.
    input.keyboard.set_key(Key::A, false, main_window);
    pad.set_axis_value(GamepadAxis::LeftStickX, 0.0f, main_window);
    input.update_touch(3, {0, 0}, TouchPhase::Started, main_window, std::nullopt);
    input.update_touch(3, {0, 2}, TouchPhase::Moved, main_window, std::nullopt);
    input.end_frame();
    EXPECT_EQ(input.last_device, DeviceKind::Touch);
}

}  // namespace
}  // namespace tavik::input
