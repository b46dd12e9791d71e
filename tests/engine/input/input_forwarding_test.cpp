/*
 * Checks how window and device events become the keyboard, mouse and touch state in InputState.
 * Fixture tests send events through one InputForwarder, which also remembers whether the cursor is
 * released, and then read the state or the ForwardResult. The order of events matters: a click
 * needs a press before its release, and losing focus resets what is held. An event can be marked
 * as taken by the GUI; a press is then dropped, but a release still goes through.
 */
#include "input/input_forwarding.hpp"

#include <numbers>

#include <gtest/gtest.h>

#include "engine/input/manual_clock.hpp"

namespace tavik::input {
namespace {

using testing::ManualClock;

// Height 600 is what y is flipped against. The scale factor is not 1, so the cursor checks also
// show that positions are not scaled.
const WindowMetrics window{.width = 800, .height = 600, .scale_factor = 1.2f, .source = 1};

// physical defaults to Other, so a test that leaves it out relies on the logical key alone.
KeyboardInput key_event(LogicalKey logical, bool pressed, PhysicalKey physical = PhysicalKey::Other) {
    return {.logical = std::move(logical), .location = KeyLocation::Standard, .physical = physical, .pressed = pressed};
}

MouseInput left_button(bool pressed) { return {.button = {.kind = WindowMouseButton::Kind::Left}, .pressed = pressed}; }

class ForwardingTest : public ::testing::Test {
protected:
    ForwardResult forward(const WindowEvent& event, bool gui_consumed = false) {
        return forwarder.forward_window_event(input, event, window, gui_consumed);
    }
    // GoogleTest builds a new fixture for each test, so held keys and the cursor flag do not carry
    // over. Members are destroyed in reverse order, so the clock outlives the input state.
    ManualClock clock;
    InputState input;
    InputForwarder forwarder;
};

TEST_F(ForwardingTest, EscapeReleasesTheCursorAndAClickTakesItBack) {
    EXPECT_FALSE(forwarder.cursor_released());
    forward(key_event(NamedKey{Key::Escape}, true));
    EXPECT_TRUE(forwarder.cursor_released());
    forward(left_button(true));
    EXPECT_FALSE(forwarder.cursor_released());
    forward(FocusChanged{false});
    EXPECT_TRUE(forwarder.cursor_released());
    forward(TouchInput{.id = 1, .phase = TouchInput::Phase::Started, .force = std::nullopt});
    EXPECT_FALSE(forwarder.cursor_released());
}

TEST_F(ForwardingTest, KeyEventsUseTheMappingAndItsFallback) {
    // The character "!" does not name the key, so the physical Digit1 decides and the press lands
    // on Key1. The release must map to the same key, or Key1 would stay pressed and never click.
    forward(key_event(CharacterKey{"!"}, true, PhysicalKey::Digit1));
    EXPECT_TRUE(input.keyboard.key(Key::Key1).pressed);
    EXPECT_EQ(input.keyboard.key(Key::Key1).source, window.source);
    forward(key_event(CharacterKey{"!"}, false, PhysicalKey::Digit1));
    EXPECT_TRUE(input.keyboard.is_key_clicked(Key::Key1));
}

TEST_F(ForwardingTest, FocusChangeReleasesEverythingAndReportsTheFlag) {
    forward(key_event(NamedKey{Key::ArrowUp}, true));
    // Once focus is gone, the real release may go to another window, so a key not released here
    // could stay stuck.
    const ForwardResult result = forward(FocusChanged{false});
    EXPECT_EQ(result.focused, std::optional<bool>(false));
    EXPECT_FALSE(input.keyboard.key(Key::ArrowUp).pressed);
    forward(key_event(NamedKey{Key::ArrowUp}, false));
    EXPECT_FALSE(input.keyboard.is_key_clicked(Key::ArrowUp)) << "a release after the reset changes nothing";
}

TEST_F(ForwardingTest, ShiftHeldPressesBothSides) {
    // The event says only that shift is held, not which side, so both sides are set and a binding
    // to either one works.
    forward(ModifiersChanged{{.shift = true}});
    EXPECT_TRUE(input.keyboard.modifier(Modifier::LeftShift).pressed);
    EXPECT_TRUE(input.keyboard.modifier(Modifier::RightShift).pressed);
}

TEST_F(ForwardingTest, CursorIsCountedFromTheBottomEdge) {
    // Window y grows downwards and the stored y upwards: 600 - 0 = 600 at the top edge, 600 - 600
    // = 0 at the bottom. x is kept.
    forward(CursorMoved{{10, 0}});
    EXPECT_EQ(input.mouse.position, std::optional<glm::vec2>(glm::vec2(10, 600)));
    forward(CursorMoved{{10, 600}});
    EXPECT_EQ(input.mouse.position, std::optional<glm::vec2>(glm::vec2(10, 0)));
    forward(CursorLeft{});
    EXPECT_FALSE(input.mouse.position.has_value());
}

TEST_F(ForwardingTest, WheelPixelsAreScaledToLines) {
    forward(MouseWheel{.unit = MouseWheel::Unit::Pixels, .delta = {0, 120}});
    EXPECT_FLOAT_EQ(input.mouse.wheel.y, 1.0f);
    // Wheel movement adds up. After y = 1 from the 120 pixels, the line delta (1, -2) is taken as
    // it is and gives (1, -1).
    forward(MouseWheel{.unit = MouseWheel::Unit::Lines, .delta = {1, -2}});
    EXPECT_EQ(input.mouse.wheel, glm::vec2(1, -1));
}

TEST_F(ForwardingTest, GuiConsumedEventsStillReleaseButtons) {
    forward(left_button(true));
    forward(CursorMoved{{5, 5}});
    forward(CursorMoved{{6, 6}}, true);
    EXPECT_FALSE(input.mouse.position.has_value()) << "a move the GUI took clears the position";
    forward(key_event(NamedKey{Key::Space}, true), true);
    EXPECT_FALSE(input.keyboard.key(Key::Space).pressed);
    // The press went through before the GUI took over. If its release were dropped, Left would
    // stay pressed.
    forward(left_button(false), true);
    EXPECT_FALSE(input.mouse.button(MouseButton::Left).pressed);
}

TEST_F(ForwardingTest, TouchesAreFlippedAndTheirForceNormalised) {
    forward(TouchInput{.id = 9,
                       .position = {100, 100},
                       .phase = TouchInput::Phase::Started,
                       .force = CalibratedForce{0.5, 1.0, std::numbers::pi / 2}});
    ASSERT_EQ(input.touches.size(), 1u);
    EXPECT_EQ(input.touches[0].position, std::optional<glm::vec2>(glm::vec2(100, 500)));
    EXPECT_FLOAT_EQ(input.touches[0].force, 0.5f);
    // The same id updates the touch already stored. Cancelled counts as Ended, and without a force
    // has_force is cleared, so the earlier 0.5 does not pass for a current reading.
    forward(TouchInput{.id = 9, .position = {100, 100}, .phase = TouchInput::Phase::Cancelled, .force = std::nullopt});
    EXPECT_EQ(input.touches[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(input.touches[0].has_force);
}

TEST(ForwardingMappingTest, ForceAndButtonMapping) {
    // Without an angle the force is divided by its maximum: 2 / 4 = 0.5. With one it is also
    // divided by the angle's sine: 0.25 / sin(pi/6) = 0.25 / 0.5 = 0.5. A force that is already
    // normalised passes unchanged.
    EXPECT_FLOAT_EQ(normalised_force(CalibratedForce{2.0, 4.0, std::nullopt}), 0.5f);
    EXPECT_FLOAT_EQ(normalised_force(CalibratedForce{0.25, 1.0, std::numbers::pi / 6}), 0.5f);
    EXPECT_FLOAT_EQ(normalised_force(NormalizedForce{0.3}), 0.3f);
    using Kind = WindowMouseButton::Kind;
    struct Case {
        WindowMouseButton button;
        MouseButton expected;
    };
    // Numbered buttons run from 1 to 8. 0 and 9 lie just outside and must give the catch-all, not
    // a neighbouring button.
    for (const Case& c : {Case{{Kind::Right}, MouseButton::Right}, Case{{Kind::Middle}, MouseButton::Middle},
                          Case{{Kind::Back}, MouseButton::Back}, Case{{Kind::Forward}, MouseButton::Forward},
                          Case{{Kind::Other, 1}, MouseButton::Other1}, Case{{Kind::Other, 8}, MouseButton::Other8},
                          Case{{Kind::Other, 9}, MouseButton::Unkown}, Case{{Kind::Other, 0}, MouseButton::Unkown}}) {
        EXPECT_EQ(mouse_button_from_window(c.button), c.expected) << input_name(c.expected);
    }
}

TEST_F(ForwardingTest, DroppedFileAsksForARedrawOnlyWithATextPath) {
    EXPECT_TRUE(forward(DroppedFile{"/tmp/a.glb"}).redraw_requested);
    EXPECT_FALSE(forward(DroppedFile{std::nullopt}).redraw_requested);
}

TEST_F(ForwardingTest, RawMotionPointsUp) {
    // The motions add up to (4, 5), and y is negated to point upwards, giving (4, -5). end_frame
    // clears the sum, so a frame sees only its own motion.
    forwarder.device_event(input, {{3, 4}}, 1);
    forwarder.device_event(input, {{1, 1}}, 1);
    EXPECT_EQ(input.mouse.raw_motion, glm::vec2(4, -5));
    input.end_frame();
    EXPECT_EQ(input.mouse.raw_motion, glm::vec2(0, 0));
}

}  // namespace
}  // namespace tavik::input
