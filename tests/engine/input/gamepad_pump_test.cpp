/*
 * Checks how the pads a facility reports become player records in InputState: their numbering,
 * their retention after a disconnect, the return of a known pad and the effect of single events. A
 * test sets the pad list or queues events, calls gamepad::sync_gamepads or gamepad::poll_events,
 * and reads input.gamepads, which is keyed by player number. The ManualClock is not passed to
 * these calls, yet advancing it moves the time that retention and activity stamps go by.
 */
#include "input/gamepad_pump.hpp"

#include <gtest/gtest.h>

#include "engine/input/fake_gamepad_facility.hpp"
#include "engine/input/manual_clock.hpp"

namespace tavik::input {
namespace {

using testing::FakeGamepadFacility;
using testing::ManualClock;

// Searches by facility id because the map is keyed by player. The kept record of a disconnected
// pad still matches, so nullopt means that no record is left, not that the pad is away.
std::optional<std::uint64_t> player_of(const InputState& input, GamepadId id) {
    for (const auto& [player, pad] : input.gamepads) {
        if (pad.facility_id == id) return player;
    }
    return std::nullopt;
}

TEST(GamepadPumpTest, PlayersCountFromOneAndFreedNumbersComeBack) {
    ManualClock clock;
    InputState input;
    FakeGamepadFacility facility;
    // Written directly, so no Connected event exists and the sync must find the pads in the list.
    // The larger id stands first to tell list order from id order.
    facility.pads = {70, 40};
    gamepad::sync_gamepads(input, facility);
    EXPECT_EQ(player_of(input, 70), 1u) << "facility order decides";
    EXPECT_EQ(player_of(input, 40), 2u);

    facility.disconnect(70);
    gamepad::poll_events(input, facility, 1);
    EXPECT_EQ(player_of(input, 40), 2u);
    EXPECT_FALSE(input.gamepads.at(1).connected) << "kept while disconnected";

    facility.connect(90);
    gamepad::poll_events(input, facility, 1);
    EXPECT_EQ(player_of(input, 90), 3u) << "player 1 is still held by the kept record";

    // Time stood still since pad 70 left, so its record is now 301 s old. Records 1, 2 and 3 all
    // exist when pad 55 gets its number, hence 4; record 1 goes later in the same poll.
    clock.advance(301'000);
    facility.connect(55);
    gamepad::poll_events(input, facility, 1);
    EXPECT_EQ(player_of(input, 55), 4u) << "numbers are given before expired records go";
    EXPECT_EQ(player_of(input, 70), std::nullopt) << "removed after 300 s";

    facility.connect(66);
    gamepad::poll_events(input, facility, 1);
    EXPECT_EQ(player_of(input, 66), 1u) << "the freed number is the lowest";
    EXPECT_EQ(player_of(input, 90), 3u);
}

TEST(GamepadPumpTest, RetentionEdgeIsStrictlyMoreThan300Seconds) {
    struct Case {
        std::uint64_t away_ms;
        bool kept;
    };
    // The results fit an age in whole seconds: 300,999 ms counts as 300, which is not more than
    // 300, while 301,000 ms counts as 301.
    for (const Case& c : {Case{300'000, true}, Case{300'999, true}, Case{301'000, false}}) {
        ManualClock clock;
        InputState input;
        FakeGamepadFacility facility;
        facility.pads = {5};
        gamepad::sync_gamepads(input, facility);
        // The pad vanishes without a Disconnected event, so the next sync must notice its absence,
        // and the time away runs from that sync.
        facility.pads.clear();
        gamepad::sync_gamepads(input, facility);
        clock.advance(c.away_ms);
        gamepad::sync_gamepads(input, facility);
        EXPECT_EQ(input.gamepads.contains(1), c.kept) << c.away_ms;
    }
}

TEST(GamepadPumpTest, ReturningPadGetsItsRecordBackAndPowerAtTheNextSync) {
    ManualClock clock;
    InputState input;
    FakeGamepadFacility facility;
    facility.names[8] = "Arcade Stick";
    facility.pads = {8, 9};
    facility.powers[8] = {GamepadPowerKind::Discharging, 40};
    gamepad::sync_gamepads(input, facility);
    EXPECT_EQ(input.gamepads.at(1).name, "Arcade Stick");
    EXPECT_EQ(input.gamepads.at(2).name, "Xbox Controller");
    EXPECT_EQ(input.gamepads.at(1).power.kind, GamepadPowerKind::Unknown) << "a new pad reads Unknown";

    facility.button(8, GamepadButton::South, true);
    gamepad::poll_events(input, facility, 1);
    facility.disconnect(8);
    gamepad::poll_events(input, facility, 1);
    EXPECT_TRUE(input.gamepads.at(1).button(GamepadButton::South).pressed) << "held until release_all";

    // 120 s is within the retention time, so pad 8 gets record 1 back, with the button state it
    // had when it left.
    clock.advance(120'000);
    facility.connect(8);
    gamepad::poll_events(input, facility, 1);
    const Gamepad& back = input.gamepads.at(1);
    EXPECT_TRUE(back.connected);
    EXPECT_EQ(back.facility_id, 8);
    EXPECT_EQ(back.power, (GamepadPower{GamepadPowerKind::Discharging, 40}));
    EXPECT_TRUE(back.button(GamepadButton::South).pressed);
}

TEST(GamepadPumpTest, EventsBeforeTheSyncOfTheirPadAreDropped) {
    ManualClock clock;
    InputState input;
    FakeGamepadFacility facility;
    // Queues Connected ahead of the press, so one poll takes both. The record exists afterwards,
    // but the press came while pad 3 had none.
    facility.connect(3);
    facility.button(3, GamepadButton::East, true);
    gamepad::poll_events(input, facility, 1);
    ASSERT_TRUE(input.gamepads.contains(1));
    EXPECT_FALSE(input.gamepads.at(1).button(GamepadButton::East).pressed);
}

TEST(GamepadPumpTest, EventsDriveButtonsAxesAndActivity) {
    ManualClock clock;
    InputState input;
    FakeGamepadFacility facility;
    facility.pads = {3};
    gamepad::sync_gamepads(input, facility);
    // Moves time past the creation of the record, so the last_activity_s check passes only if the
    // poll refreshed the stamp.
    clock.advance(5'000);
    facility.axis(3, GamepadAxis::LeftStickX, 0.5f);
    facility.events.push_back(
        {.kind = GamepadEventKind::ButtonChanged, .button = GamepadButton::RightTrigger, .value = 0.7f, .pad = 3});
    facility.events.push_back({.kind = GamepadEventKind::ButtonRepeated, .button = GamepadButton::North, .pad = 3});
    facility.events.push_back({.kind = GamepadEventKind::Other, .pad = 3});
    gamepad::poll_events(input, facility, 9);
    Gamepad& pad = input.gamepads.at(1);
    EXPECT_FLOAT_EQ(pad.axis_value(GamepadAxis::LeftStickX), 0.5f);
    EXPECT_FALSE(pad.axis(GamepadAxis::LeftStickX).pressed) << "0.5 is inside the dead zone";
    EXPECT_FLOAT_EQ(pad.button(GamepadButton::RightTrigger).value, 0.7f);
    EXPECT_TRUE(pad.button(GamepadButton::North).pressed);
    EXPECT_EQ(pad.button(GamepadButton::North).source, std::optional<WindowId>(9));
    EXPECT_EQ(pad.last_activity_s, clock.now_ms() / 1000);

    facility.axis(3, GamepadAxis::LeftStickX, 1.0f);
    facility.button(3, GamepadButton::North, false);
    gamepad::poll_events(input, facility, 9);
    EXPECT_TRUE(pad.axis(GamepadAxis::LeftStickX).pressed);
    // Asked twice on purpose: the first query returns the click and uses it up, so the second
    // finds none.
    EXPECT_TRUE(pad.is_button_clicked(GamepadButton::North));
    EXPECT_FALSE(pad.is_button_clicked(GamepadButton::North));
}

}  // namespace
}  // namespace tavik::input
