// Every device's controls of a frame: presses, the letter keys, the stick
// latch, gamepads coming and going, two players sharing the keyboard, and
// the bindings each device gives a car.

#include "race/pad.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::pad {
namespace {

using tavik::input::GamepadAxis;
using tavik::input::GamepadButton;
using tavik::input::InputSource;
using tavik::input::Key;
using tavik::input::Modifier;
using tavik::input::MouseButton;

// One read() stands for one frame. The key and gamepad setters only change the input state, and
// the controls follow at the next read. The same Pads object is passed to every read within a
// test.
struct Devices : ::testing::Test {
    tavik::input::InputState input;
    Pads pads;

    void key(Key k, bool down) { input.keyboard.set_key(k, down, std::nullopt); }
    // The gamepad is stored under its player number, the same number that names it as a control
    // device. If that player already has an entry, emplace keeps it and this returns the existing
    // gamepad.
    tavik::input::Gamepad& plug(std::uint64_t player) {
        return input.gamepads.emplace(player, tavik::input::Gamepad::create(7, player, "pad")).first->second;
    }
    void read(bool letters = true) { read_controls(pads, input, letters); }
};

// The input does not change between the first two reads, yet the second reports no press, so a
// press means a key going down and not a key being down.
TEST_F(Devices, AKeyPressesInTheFrameItGoesDown) {
    key(Key::Enter, true);
    read();
    EXPECT_TRUE(pads.keyboard[Control::Confirm]);
    EXPECT_TRUE(pads.keyboard[Control::EnterKey]);
    EXPECT_TRUE(pads.any[Control::Confirm]);
    read();
    EXPECT_FALSE(pads.keyboard[Control::Confirm]) << "held, it pressed once";
    key(Key::Enter, false);
    // The release needs a frame of its own. Letting go and pressing again between two reads would
    // look like a key held throughout.
    read();
    key(Key::Enter, true);
    read();
    EXPECT_TRUE(pads.keyboard[Control::Confirm]);
}

TEST_F(Devices, LetterKeysCountOnlyWhenAskedFor) {
    key(Key::B, true);
    key(Key::V, true);
    key(Key::E, true);
    read(false);
    EXPECT_FALSE(pads.keyboard[Control::Watch]);
    EXPECT_FALSE(pads.keyboard[Control::SplitView]);
    EXPECT_FALSE(pads.wasd[Control::Reset]);
    key(Key::B, false);
    key(Key::V, false);
    key(Key::E, false);
    // The letters are let go for one frame, so that the next push is a new press and not the
    // continuation of keys already down.
    read(true);
    key(Key::B, true);
    key(Key::V, true);
    key(Key::E, true);
    read(true);
    EXPECT_TRUE(pads.keyboard[Control::Watch]);
    EXPECT_TRUE(pads.arrows[Control::SplitView]);
    EXPECT_TRUE(pads.wasd[Control::Reset]);
    EXPECT_FALSE(pads.keyboard[Control::Reset]) << "the whole keyboard resets with Backspace";
}

// Both halves of the keyboard report the arrow keys, so either player can move through a menu,
// while Q fires for the left-hand set only and the mouse's Back button for the right-hand set and
// the whole keyboard.
TEST_F(Devices, WasdAndArrowsShareTheArrowsForTheMenusButNotTheirOwnKeys) {
    key(Key::ArrowUp, true);
    key(Key::Q, true);
    read();
    EXPECT_TRUE(pads.wasd[Control::Up]);
    EXPECT_TRUE(pads.arrows[Control::Up]);
    EXPECT_TRUE(pads.wasd[Control::Fire]);
    EXPECT_FALSE(pads.arrows[Control::Fire]);
    input.mouse.set_button_state(MouseButton::Back, true, std::nullopt);
    key(Key::Q, false);
    read();
    read();
    // By now the button has been down for two frames. It goes up for one frame and down again, so
    // the checks below look at the very frame of a press.
    input.mouse.set_button_state(MouseButton::Back, false, std::nullopt);
    read();
    input.mouse.set_button_state(MouseButton::Back, true, std::nullopt);
    read();
    EXPECT_TRUE(pads.arrows[Control::Fire]);
    EXPECT_TRUE(pads.keyboard[Control::Fire]);
    EXPECT_FALSE(pads.wasd[Control::Fire]);
}

// The latch has two thresholds. At 0.9 it presses and closes; 0.4 is not low enough to open it, so
// the next 0.9 adds nothing; 0.2 is below 0.3 and opens it, and 0.7 presses a second time.
TEST_F(Devices, HoldingTheStickPressesOnceUntilItComesBack) {
    tavik::input::Gamepad& pad = plug(1);
    int presses = 0;
    const auto push = [&](float y, int frames) {
        pad.set_axis_value(GamepadAxis::LeftStickY, y, std::nullopt);
        for (int i = 0; i < frames; ++i) {
            read();
            // The flag adds 0 or 1, so the sum is the number of frames that reported a press, and
            // a control repeating while held would be counted again.
            presses += pads.gamepads.at(1)[Control::Up];
        }
    };
    push(0.9f, 30);
    EXPECT_EQ(presses, 1);
    push(0.4f, 5);
    push(0.9f, 5);
    EXPECT_EQ(presses, 1) << "the stick never went back below 0.3";
    push(0.2f, 1);
    push(0.7f, 3);
    EXPECT_EQ(presses, 2);
    pad.set_axis_value(GamepadAxis::LeftStickY, 0.0f, std::nullopt);
    pad.set_axis_value(GamepadAxis::LeftStickX, -0.8f, std::nullopt);
    read();
    EXPECT_TRUE(pads.gamepads.at(1)[Control::Left]);
    EXPECT_TRUE(pads.any[Control::Left]);
    EXPECT_FALSE(pads.gamepads.at(1)[Control::Right]);
}

TEST_F(Devices, AnUnpluggedGamepadHasNoRecord) {
    plug(2).set_button_state(GamepadButton::South, true, std::nullopt);
    read();
    ASSERT_TRUE(device_controls(pads, Gamepad{2}).has_value());
    EXPECT_TRUE((*device_controls(pads, Gamepad{2}))[Control::Confirm]);
    EXPECT_TRUE((*device_controls(pads, Gamepad{2}))[Control::SecondConfirm]);
    // The entry stays in input.gamepads with its flag cleared, so the read has to look at
    // connected and not just at which entries exist.
    input.gamepads.at(2).connected = false;
    read();
    // An empty result tells an absent device from an idle one, which has a record with nothing
    // pressed. The two keyboard sets have a record even when none of their keys is down.
    EXPECT_FALSE(device_controls(pads, Gamepad{2}).has_value());
    EXPECT_TRUE(pads.gamepads.empty());
    EXPECT_FALSE(device_controls(pads, Gamepad{5}).has_value());
    EXPECT_TRUE(device_controls(pads, Wasd{}).has_value());
}

// Each player reads its own device: the left-hand set's E resets only the
// first player, the right-hand set's Backspace only the second; a player
// whose gamepad is away presses nothing, one without a device reads them all.
TEST_F(Devices, EachPlayerReadsItsOwnDevice) {
    plug(3);
    // Results come back in the order of this list. Gamepad 3 is plugged in but belongs to nobody
    // here, and gamepad 4 is assigned but absent.
    const std::vector<std::optional<ControlDevice>> devices = {Wasd{}, Arrows{}, Gamepad{4}, std::nullopt};
    key(Key::E, true);
    read();
    std::vector<MenuControls> players = player_controls(pads, devices);
    ASSERT_EQ(players.size(), 4u);
    EXPECT_TRUE(players[0][Control::Reset]);
    EXPECT_FALSE(players[1][Control::Reset]);
    // An absent device still fills its place with empty controls, so the players after it keep
    // their index.
    EXPECT_EQ(players[2], MenuControls{}) << "gamepad 4 is not connected";
    EXPECT_TRUE(players[3][Control::Reset]);
    key(Key::E, false);
    key(Key::Backspace, true);
    read();
    players = player_controls(pads, devices);
    EXPECT_FALSE(players[0][Control::Reset]);
    EXPECT_TRUE(players[1][Control::Reset]);
    input.gamepads.at(3).set_button_state(GamepadButton::Select, true, std::nullopt);
    read();
    EXPECT_TRUE(player_controls(pads, std::vector<std::optional<ControlDevice>>{Gamepad{3}})[0][Control::Reset]);
    // One player without devices: every device together.
    EXPECT_EQ(player_controls(pads, {}), std::vector<MenuControls>{pads.any});
}

TEST(DeviceLabels, NameEachDevice) {
    EXPECT_EQ(scheme_label(Keyboard{}), "Keyboard");
    EXPECT_EQ(scheme_label(Wasd{}), "Keyboard WASD");
    EXPECT_EQ(scheme_label(Arrows{}), "Keyboard Arrows");
    EXPECT_EQ(scheme_label(Gamepad{3}), "Gamepad 3");
}

// Modifier keys such as the right Shift are a type of their own in the variant, so testing for Key
// alone would miss them. An empty binding gives false, which is why the gamepad checks also ask
// that the binding is not empty.
bool has_keyboard_or_mouse(const tavik::VehicleControls::Binding& binding) {
    for (const InputSource& source : binding) {
        if (std::holds_alternative<Key>(source) || std::holds_alternative<Modifier>(source) ||
            std::holds_alternative<MouseButton>(source)) {
            return true;
        }
    }
    return false;
}

TEST(CarControls, EachDeviceGivesTheCarItsOwnKeys) {
    using Binding = tavik::VehicleControls::Binding;
    const tavik::VehicleControls defaults;
    const tavik::VehicleControls keyboard = car_controls(Keyboard{});
    // The whole keyboard keeps the default throttle sources but selects no gamepad, so a pad in
    // another player's hands does not move this car.
    EXPECT_EQ(keyboard.throttle, defaults.throttle);
    EXPECT_EQ(keyboard.gamepad, tavik::input::GamepadSelect::none());

    const tavik::VehicleControls wasd = car_controls(Wasd{});
    EXPECT_EQ(wasd.throttle, Binding{Key::W});
    EXPECT_EQ(wasd.steer_right, Binding{Key::D});
    EXPECT_EQ(wasd.handbrake, Binding{Key::Space});
    EXPECT_EQ(wasd.recover, Binding{Key::R});
    EXPECT_EQ(wasd.camera, Binding{Key::C});
    // Only some bindings are replaced by a set's own keys; looking left stays as it is by default.
    EXPECT_EQ(wasd.look_left, defaults.look_left);

    const tavik::VehicleControls arrows = car_controls(Arrows{});
    EXPECT_EQ(arrows.throttle, Binding{Key::ArrowUp});
    EXPECT_EQ(arrows.steer_left, Binding{Key::ArrowLeft});
    EXPECT_EQ(arrows.handbrake, Binding{Modifier::RightShift});
    EXPECT_EQ(arrows.recover, Binding{Key::Delete});
    // The right Alt key is reported as AltGr on some keyboard layouts, so the camera binding holds
    // both forms beside End.
    EXPECT_EQ(arrows.camera, (Binding{Key::End, Key::AltGraph, Modifier::RightAlt}));
    EXPECT_EQ(arrows.gamepad, tavik::input::GamepadSelect::none());

    const tavik::VehicleControls pad = car_controls(Gamepad{4});
    // The sources name buttons and axes but no particular pad; this selection is what ties the car
    // to the gamepad of player 4.
    EXPECT_EQ(pad.gamepad, tavik::input::GamepadSelect::for_player(4));
    for (const Binding* binding : {&pad.throttle, &pad.brake, &pad.steer_left, &pad.steer_right, &pad.handbrake,
                                   &pad.recover, &pad.camera}) {
        EXPECT_FALSE(has_keyboard_or_mouse(*binding));
        EXPECT_FALSE(binding->empty()) << "the gamepad's own sources stay";
    }
    EXPECT_EQ(pad.throttle, (Binding{GamepadButton::RightTrigger,
                                     tavik::input::GamepadAxisSource{GamepadAxis::RightTrigger,
                                                                     tavik::input::AxisDirection::Positive}}));
}

TEST(CarControls, GoToTheControllerOfThatCar) {
    tavik::Scene scene{"race"};
    const tavik::NodeItem car = tavik::Node::create("car");
    scene.add_node(car);
    auto owned = std::make_unique<tavik::VehicleController>();
    // The plain pointer is taken before ownership moves into the scene. Moving a unique_ptr does
    // not move the object, so the pointer stays good while the scene keeps the controller.
    tavik::VehicleController* vehicle = owned.get();
    // This link is how the controller is found: assign_car_controls is given a node id, and an id
    // that no controller drives gives false.
    vehicle->record.node = tavik::RefOrValue<tavik::NodeItem>::value(car);
    scene.controllers.push_back(std::move(owned));
    const std::uint32_t id = car.read()->id;
    EXPECT_TRUE(race::assign_car_controls(scene, id, Wasd{}));
    EXPECT_EQ(vehicle->record.controls.throttle, tavik::VehicleControls::Binding{Key::W});
    EXPECT_FALSE(race::assign_car_controls(scene, id + 1, Arrows{}));
}

}  // namespace
}  // namespace tavik_quil::pad
