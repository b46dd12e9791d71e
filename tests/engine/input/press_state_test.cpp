/*
 * Tests the record behind a single key, button or axis: when it counts as pressed, how long it was
 * held, and which trigger a query gets. Events go in through set_pressed or set_axis_value, and
 * poll_trigger reads the outcome. Its first argument chooses between firing on release and firing
 * on press, and its second leaves a long press for a later query. Queries change the record, so
 * their order matters in these tests. A ManualClock supplies the times, except where the process
 * clock itself is tested.
 */
#include "input/press_state.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "engine/input/manual_clock.hpp"

namespace tavik::input {
namespace {

using testing::ManualClock;

// How long the key is held, and what the release must then report.
struct HoldCase {
    std::uint64_t held_ms;
    PressTrigger expected;
};

// Adds nothing of its own; it carries the parameter and gives the suite its name.
class ReleaseTriggerTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(ReleaseTriggerTest, LengthOfPressDecidesShortOrLong) {
    ManualClock clock;
    PressState key;
    key.set_pressed(true, 1);
    clock.advance(GetParam().held_ms);
    key.set_pressed(false, 1);
    // A press that begins and ends in the same millisecond counts as 1 ms long, so it can be told
    // from a length of 0, which means no press.
    EXPECT_EQ(key.held_ms, std::max<std::uint64_t>(1, GetParam().held_ms));
    EXPECT_EQ(key.poll_trigger(true, false), GetParam().expected);
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::None) << "a click is reported once";
}

// The border lies between 600 and 601 ms: 600 is still short.
INSTANTIATE_TEST_SUITE_P(Lengths, ReleaseTriggerTest,
                         ::testing::Values(HoldCase{0, PressTrigger::Short},  // press and release in one ms
                                           HoldCase{1, PressTrigger::Short}, HoldCase{600, PressTrigger::Short},
                                           HoldCase{601, PressTrigger::Long}, HoldCase{5000, PressTrigger::Long}));

TEST(PressStateTest, KeepLongLeavesTheLongPressForALaterQuery) {
    ManualClock clock;
    PressState key;
    key.set_pressed(true, std::nullopt);
    clock.advance(700);
    key.set_pressed(false, std::nullopt);
    // With the second argument set, a long press is neither reported nor used up. This lets code
    // that handles only short clicks ask first.
    EXPECT_EQ(key.poll_trigger(true, true), PressTrigger::None);
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::Long);
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::None);
}

// The record has room for one press. The second, of 50 ms, replaces the first of 700 ms, so the
// answer is Short and the long one is lost.
TEST(PressStateTest, TwoPressesInOneFrameReportTheLastOnly) {
    ManualClock clock;
    PressState key;
    key.set_pressed(true, 1);
    clock.advance(700);
    key.set_pressed(false, 1);
    clock.advance(10);
    key.set_pressed(true, 1);
    clock.advance(50);
    key.set_pressed(false, 1);
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::Short);
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::None);
}

TEST(PressStateTest, RepeatedPressEventsChangeNothing) {
    ManualClock clock;
    PressState key;
    key.set_pressed(true, 3);
    // A copy to compare with, taken before the repeated event.
    const PressState first = key;
    clock.advance(100);
    key.set_pressed(true, 4);
    EXPECT_EQ(key.pressed_at_ms, first.pressed_at_ms);
    EXPECT_EQ(key.held_ms, first.held_ms);
    // The press belongs to window 3, where it began, even though the repeat came from window 4.
    EXPECT_EQ(key.source, std::optional<WindowId>(3));
}

TEST(PressStateTest, PressModeFiresOnceForADigitalPressAndAgainOnRelease) {
    ManualClock clock;
    PressState key;
    key.set_pressed(true, 1);
    // On press the length is not yet known, so the trigger is Short.
    EXPECT_EQ(key.poll_trigger(false, false), PressTrigger::Short);
    clock.advance(1000);
    EXPECT_EQ(key.poll_trigger(false, false), PressTrigger::None) << "a held key does not repeat";
    key.set_pressed(false, 1);
    // The press was already reported once on going down. The release still reports it, with its
    // full 1000 ms.
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::Long) << "the modes consume separately";
    key.end_frame();
    clock.advance(300);
    key.set_pressed(true, 1);
    EXPECT_EQ(key.poll_trigger(false, false), PressTrigger::Short) << "a new press fires at its first query";
}

TEST(PressStateTest, EndOfFrameForgetsAnUnaskedClickButNotAHeldPress) {
    ManualClock clock;
    PressState released;
    released.set_pressed(true, 1);
    released.set_pressed(false, 1);
    released.end_frame();
    EXPECT_EQ(released.poll_trigger(true, false), PressTrigger::None);

    PressState held;
    held.set_pressed(true, 1);
    held.end_frame();
    // The end of a frame drops finished clicks. A press that is still held has not been asked
    // about and must survive.
    EXPECT_EQ(held.poll_trigger(false, false), PressTrigger::Short);
}

struct DeadZoneCase {
    float value;
    bool pressed;
};

class DeadZoneTest : public ::testing::TestWithParam<DeadZoneCase> {};

// The sign is ignored for the press, and the value is stored whether or not it presses.
TEST_P(DeadZoneTest, MagnitudeReachingTheDeadZonePresses) {
    ManualClock clock;
    PressState axis;
    axis.set_axis_value(GetParam().value, 1);
    EXPECT_EQ(axis.pressed, GetParam().pressed);
    EXPECT_FLOAT_EQ(axis.value, GetParam().value);
}

// The limit is 0.999 and counts as pressed, so a stick has to be practically at its stop.
INSTANTIATE_TEST_SUITE_P(Values, DeadZoneTest,
                         ::testing::Values(DeadZoneCase{0.999f, true}, DeadZoneCase{0.998f, false},
                                           DeadZoneCase{-1.0f, true}, DeadZoneCase{-0.5f, false},
                                           DeadZoneCase{1.0f, true}));

TEST(PressStateTest, ReleasingAnAxisKeepsItsSmallLatestValue) {
    ManualClock clock;
    PressState axis;
    axis.set_axis_value(1.0f, 1);
    clock.advance(100);
    axis.set_axis_value(0.04f, 1);
    EXPECT_FALSE(axis.pressed);
    // The axis reports 0.04 after its release, as that is where it stands; it is not set to 0.
    EXPECT_FLOAT_EQ(axis.value, 0.04f);
    EXPECT_EQ(axis.held_ms, 100u);
    EXPECT_EQ(axis.poll_trigger(true, false), PressTrigger::Short);
}

// Two conditions must hold for a repeat: more than 250 ms since the last trigger, and a value that
// arrived since then. The queries come 100, 250, 251 and 1251 ms after the first trigger, and just
// the one at 251 meets both.
TEST(PressStateTest, HeldAxisRepeatsNoMoreOftenThanTheIntervalAndOnlyOnNewValues) {
    ManualClock clock;
    PressState axis;
    axis.set_axis_value(1.0f, 1);
    EXPECT_EQ(axis.poll_trigger(false, false), PressTrigger::Short);
    clock.advance(100);
    axis.set_axis_value(0.9995f, 1);
    EXPECT_EQ(axis.poll_trigger(false, false), PressTrigger::None) << "too soon";
    clock.advance(150);
    axis.set_axis_value(1.0f, 1);
    EXPECT_EQ(axis.poll_trigger(false, false), PressTrigger::None) << "exactly 250 ms is still too soon";
    clock.advance(1);
    // The value set a millisecond earlier still counts as new, since a query that answers None
    // does not use it up.
    EXPECT_EQ(axis.poll_trigger(false, false), PressTrigger::Short);
    clock.advance(1000);
    EXPECT_EQ(axis.poll_trigger(false, false), PressTrigger::None) << "no new value, no repeat";
}

TEST(PressStateTest, AxisNoiseInsideTheDeadZoneNeverClicks) {
    ManualClock clock;
    PressState axis;
    for (float noise : {0.05f, -0.03f, 0.02f, 0.0f, -0.01f}) {
        // 400 ms is longer than the repeat interval, so time is not what keeps the noise quiet.
        clock.advance(400);
        axis.set_axis_value(noise, 1);
        EXPECT_EQ(axis.poll_trigger(true, false), PressTrigger::None) << noise;
        EXPECT_EQ(axis.poll_trigger(false, false), PressTrigger::None) << noise;
    }
    EXPECT_EQ(axis.held_ms, 0u);
}

TEST(PressStateTest, AnalogPressRemembersItsSide) {
    ManualClock clock;
    PressState axis;
    axis.set_axis_value(1.0f, 1);
    axis.set_axis_value(-0.2f, 1);  // springs back past the centre
    // -0.2 releases the axis but does not press the other side, so the side of the last press
    // stays. Full deflection at -1.0 is a new press and changes it.
    EXPECT_EQ(axis.press_sign, 1);
    axis.set_axis_value(-1.0f, 1);
    EXPECT_EQ(axis.press_sign, -1);
}

// Such an entry gets no release event, so the query that reports the press also releases it and
// sets its value to 0. For the same reason it does not count as held.
TEST(PressStateTest, AutoReleaseFiresOnceInReleaseModeAndReleases) {
    ManualClock clock;
    PressState entry;
    entry.auto_release = true;
    entry.set_pressed(true, 1);
    EXPECT_FALSE(entry.is_held());
    clock.advance(20);
    EXPECT_EQ(entry.poll_trigger(true, false), PressTrigger::Short);
    EXPECT_FALSE(entry.pressed);
    EXPECT_FLOAT_EQ(entry.value, 0.0f);
    EXPECT_EQ(entry.poll_trigger(true, false), PressTrigger::None) << "auto-released entries skip release mode";
}

TEST(PressStateTest, ClearPressDropsThePressWithoutAClick) {
    ManualClock clock;
    PressState key;
    key.set_pressed(true, 1);
    key.clear_press();
    EXPECT_FALSE(key.pressed);
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::None);
    // The release belonging to the dropped press may still arrive. With no press open it must not
    // make a click.
    key.set_pressed(false, 1);
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::None) << "a release after the reset changes nothing";
}

}  // namespace
}  // namespace tavik::input

namespace tavik::input {
namespace {

// The times are unsigned, so a plain subtraction of 2,000,000 from 1,990,000 would wrap to a huge
// number and turn a tap into a long press. The length becomes 1 ms instead.
TEST(PressStateClockTest, ClockSteppingBackNeverWrapsThePressLength) {
    testing::ManualClock clock(2'000'000);
    PressState key;
    key.set_pressed(true, 1);
    clock.set(1'990'000);  // ten seconds back
    key.set_pressed(false, 1);
    EXPECT_EQ(key.held_ms, 1u);
    EXPECT_EQ(key.poll_trigger(true, false), PressTrigger::Short);
}

TEST(PressStateClockTest, ProcessClockIsMonotonicAndReadsAsEpochMilliseconds) {
    MonotonicClock clock;
    const std::uint64_t first = clock.now_ms();
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    // The two clocks are read one after the other and may drift apart a little, so 5 seconds of
    // difference are allowed.
    EXPECT_NEAR(static_cast<double>(first), static_cast<double>(wall), 5'000.0);
    std::uint64_t previous = first;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t now = clock.now_ms();
        // Equal readings are fine, as many reads fall within one millisecond.
        ASSERT_GE(now, previous);
        previous = now;
    }
    // The later time comes first. A start that lies after it gives 0 instead of wrapping.
    EXPECT_EQ(elapsed_ms(5, 9), 0u);
    EXPECT_EQ(elapsed_ms(9, 5), 4u);
}

}  // namespace
}  // namespace tavik::input
