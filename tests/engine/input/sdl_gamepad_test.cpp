/*
 * Checks the step from SDL controller events to the engine's gamepad events. The first tests call
 * the conversions for buttons, axes and power directly, and one sends a built axis event through
 * gamepad_events to see how many engine events it becomes. The last test starts the facility and
 * offers it events by hand, so that offer fills a queue and next_event empties it. The pad ids 7
 * and 99 are made up and need only come out as they went in.
 */
#include "input/sdl_gamepad.hpp"

#include <gtest/gtest.h>

namespace tavik::input {
namespace {

SDL_Event axis_event(Uint8 axis, Sint16 value, SDL_JoystickID pad = 7) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = axis;
    event.caxis.value = value;
    event.caxis.which = pad;
    return event;
}

TEST(SdlGamepadTest, ButtonsMapByRole) {
    struct Case {
        SDL_GameControllerButton sdl_button;
        GamepadButton expected;
    };
    // Face buttons go by position: A is the lowest of the four, so it is South. The paddle has no
    // engine button and must give Unkown, not a neighbour.
    for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, GamepadButton::South},
                          Case{SDL_CONTROLLER_BUTTON_B, GamepadButton::East},
                          Case{SDL_CONTROLLER_BUTTON_Y, GamepadButton::North},
                          Case{SDL_CONTROLLER_BUTTON_X, GamepadButton::West},
                          Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftBumper},
                          Case{SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Select},
                          Case{SDL_CONTROLLER_BUTTON_GUIDE, GamepadButton::Mode},
                          Case{SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightThumb},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DPadLeft},
                          Case{SDL_CONTROLLER_BUTTON_PADDLE1, GamepadButton::Unkown}}) {
        EXPECT_EQ(sdl::gamepad_button(static_cast<Uint8>(c.sdl_button)), c.expected) << input_name(c.expected);
    }
}

TEST(SdlGamepadTest, AxesAreNormalisedWithUpPositive) {
    EXPECT_FLOAT_EQ(sdl::gamepad_axis_value(SDL_CONTROLLER_AXIS_LEFTX, 32767), 1.0f);
    // Sint16 reaches one step further down than up. Dividing both ends by 32767 would give about
    // -1.00003 here, which the comparison rejects.
    EXPECT_FLOAT_EQ(sdl::gamepad_axis_value(SDL_CONTROLLER_AXIS_LEFTX, -32768), -1.0f);
    EXPECT_FLOAT_EQ(sdl::gamepad_axis_value(SDL_CONTROLLER_AXIS_LEFTY, -32768), 1.0f) << "stick pushed up";
    EXPECT_FLOAT_EQ(sdl::gamepad_axis_value(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), 0.0f);
    EXPECT_EQ(sdl::gamepad_axis(SDL_CONTROLLER_AXIS_RIGHTY), GamepadAxis::RightStickY);
}

TEST(SdlGamepadTest, TriggerMovesItsAxisAndItsButtonValue) {
    // SDL knows a trigger only as an axis. The engine also has it as a button with a value, so one
    // event becomes two, the axis first.
    const auto events = sdl::gamepad_events(axis_event(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, GamepadEventKind::AxisChanged);
    EXPECT_EQ(events[0].axis, GamepadAxis::LeftTrigger);
    EXPECT_EQ(events[1].kind, GamepadEventKind::ButtonChanged);
    EXPECT_EQ(events[1].button, GamepadButton::LeftTrigger);
    EXPECT_FLOAT_EQ(events[1].value, 1.0f);
    EXPECT_EQ(events[1].pad, 7);
    // A stick axis has no button beside it. 100 of 32767 is about 0.003 and is still reported, so
    // no dead zone applies at this stage.
    EXPECT_EQ(sdl::gamepad_events(axis_event(SDL_CONTROLLER_AXIS_LEFTX, 100)).size(), 1u);
}

TEST(SdlGamepadTest, PowerLevels) {
    EXPECT_EQ(sdl::gamepad_power(SDL_JOYSTICK_POWER_WIRED).kind, GamepadPowerKind::Wired);
    EXPECT_EQ(sdl::gamepad_power(SDL_JOYSTICK_POWER_LOW), (GamepadPower{GamepadPowerKind::Discharging, 20}));
    EXPECT_EQ(sdl::gamepad_power(SDL_JOYSTICK_POWER_UNKNOWN).kind, GamepadPowerKind::Unknown);
}

TEST(SdlGamepadTest, FacilityQueuesControllerEventsOnly) {
    auto started = sdl::SdlGamepadFacility::start();
    ASSERT_TRUE(started.ok()) << started.error().to_string();
    sdl::SdlGamepadFacility& facility = **started;

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(facility.offer(key));

    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    button.cbutton.which = 99;
    EXPECT_TRUE(facility.offer(button));
    const auto event = facility.next_event();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, GamepadEventKind::ButtonPressed);
    EXPECT_EQ(event->button, GamepadButton::Start);
    EXPECT_EQ(event->pad, 99);
    // The press was the queue's only entry: the refused key left nothing behind.
    EXPECT_FALSE(facility.next_event().has_value());
    EXPECT_FALSE(facility.mapping_name(99).has_value()) << "no such pad is open";
}

}  // namespace
}  // namespace tavik::input
