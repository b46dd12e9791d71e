#pragma once
// The per-frame menu and race controls of every local input device, the
// label of each device and the car bindings each device gives a car.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "input/input_state.hpp"
#include "race/control_device.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik_quil::pad {

// The controls of a device, in their place in `MenuControls`. The menus read
// the first seven; the race the fire, reset, watch and split-view ones; the
// menus over a race the pause key, the gamepad's second confirm, and the
// keyboard's own Enter and Backspace.
enum class Control : std::uint8_t {
    Up,
    Down,
    Left,
    Right,
    Confirm,
    Back,
    Pause,
    Fire,
    Reset,
    Watch,
    SplitView,
    SecondConfirm,
    EnterKey,
    BackspaceKey,  // the last: a control added after it moves `control_count` on
};
inline constexpr std::size_t control_count = static_cast<std::size_t>(Control::BackspaceKey) + 1;

// One device's controls of a frame: true in the frame its key or button goes down.
struct MenuControls {
    std::array<bool, control_count> pressed{};

    bool operator[](Control control) const { return pressed[static_cast<std::size_t>(control)]; }
    bool& operator[](Control control) { return pressed[static_cast<std::size_t>(control)]; }
    bool operator==(const MenuControls&) const = default;
};

struct Pads {
    MenuControls any;  // every device below together
    MenuControls keyboard;
    MenuControls wasd;
    MenuControls arrows;
    std::map<std::uint64_t, MenuControls> gamepads;  // one entry per connected gamepad
    // Per gamepad: up, down, left, right latched by the stick.
    std::map<std::uint64_t, std::array<bool, 4>> stick_latches;

    // This frame's presses are used: the steps after it see nothing pressed
    // (what is held stays, so a key still counts once).
    void use_up_presses();

    // What each device held at the last read: a key counts once, when it goes down.
    struct Held {
        MenuControls keyboard;
        MenuControls wasd;
        MenuControls arrows;
        std::map<std::uint64_t, MenuControls> gamepads;
    } held;
};

// Refreshes the records once a frame; without `letters` the keys P, B, V, Q and E count as up.
void read_controls(Pads& pads, const tavik::input::InputState& input, bool letters);
// The record of one device; none for a gamepad that is not connected.
std::optional<MenuControls> device_controls(const Pads& pads, const ControlDevice& device);
// One record per player number: each player's own device (nothing pressed
// while its gamepad is away); a player without a device reads every device
// together, as does the one player when no devices are given.
std::vector<MenuControls> player_controls(const Pads& pads, std::span<const std::optional<ControlDevice>> devices);

// "Keyboard", "Keyboard WASD", "Keyboard Arrows" or "Gamepad {id}".
std::string scheme_label(const ControlDevice& device);

// The bindings a car driven with the device gets.
tavik::VehicleControls car_controls(const ControlDevice& device);

}  // namespace tavik_quil::pad

namespace tavik_quil::race {

// Gives the vehicle controller of the car the bindings of the device; false without one.
bool assign_car_controls(tavik::Scene& scene, std::uint32_t car_node_id, const pad::ControlDevice& device);

}  // namespace tavik_quil::race
