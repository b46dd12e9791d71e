/*
 * Turns the input state into fresh presses per device, and a player's device into the key bindings
 * of a car. read_controls collects what is held, compares it with what `pads.held` kept from the
 * last read, and leaves only what went down. device_controls and player_controls pick from that
 * result, so it must run before them, and once per frame: a second read of the same input would
 * find no button newly pressed. car_controls and assign_car_controls work apart from this and read
 * no presses.
 */
#include "race/pad.hpp"

#include <algorithm>
#include <variant>

#include <fmt/format.h>

#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::pad {

namespace {

using tavik::input::GamepadAxis;
using tavik::input::GamepadButton;
using tavik::input::InputState;
using tavik::input::Key;
using tavik::input::MouseButton;

// The controls every key set shares.
enum class KeySet : std::uint8_t { Keyboard, Wasd, Arrows };

// With `letters` off, P, B, V, Q and E read as not held, while Escape, Enter, Backspace and the
// arrows still work. A letter that is held while `letters` turns on again counts as a new press at
// that read.
struct KeyReader {
    const InputState& input;
    bool letters;

    bool key(Key k) const {
        const bool letter = k == Key::P || k == Key::B || k == Key::V || k == Key::Q || k == Key::E;
        if (letter && !letters) return false;
        return input.keyboard.key(k).is_held();
    }
    bool mouse(MouseButton b) const { return input.mouse.button(b).is_held(); }
};

// The three key sets share the menu keys and differ only in Fire and Reset. One key may set
// several controls: in the Keyboard set Backspace gives Back, Reset and BackspaceKey at once, so
// whoever reads them has to pick the one that fits.
MenuControls held_keys(const KeyReader& read, KeySet set) {
    MenuControls c;
    c[Control::Up] = read.key(Key::ArrowUp);
    c[Control::Down] = read.key(Key::ArrowDown);
    c[Control::Left] = read.key(Key::ArrowLeft);
    c[Control::Right] = read.key(Key::ArrowRight);
    c[Control::Confirm] = read.key(Key::Enter);
    c[Control::Back] = read.key(Key::Backspace);
    c[Control::Pause] = read.key(Key::Escape) || read.key(Key::P);
    switch (set) {
        case KeySet::Keyboard:
            c[Control::Fire] = read.key(Key::Control) || read.mouse(MouseButton::Middle) || read.mouse(MouseButton::Back);
            c[Control::Reset] = read.key(Key::Backspace);
            break;
        case KeySet::Wasd:
            c[Control::Fire] = read.key(Key::Q);
            c[Control::Reset] = read.key(Key::E);
            break;
        case KeySet::Arrows:
            c[Control::Fire] = read.mouse(MouseButton::Back);
            c[Control::Reset] = read.key(Key::Backspace);
            break;
    }
    c[Control::Watch] = read.key(Key::B);
    c[Control::SplitView] = read.key(Key::V);
    c[Control::EnterKey] = read.key(Key::Enter);
    c[Control::BackspaceKey] = read.key(Key::Backspace);
    return c;
}

MenuControls held_buttons(const tavik::input::Gamepad& pad) {
    const auto held = [&](GamepadButton b) { return pad.button(b).is_held(); };
    MenuControls c;
    c[Control::Up] = held(GamepadButton::DPadUp);
    c[Control::Down] = held(GamepadButton::DPadDown);
    c[Control::Left] = held(GamepadButton::DPadLeft);
    c[Control::Right] = held(GamepadButton::DPadRight);
    c[Control::Confirm] = held(GamepadButton::South);
    c[Control::Back] = held(GamepadButton::East);
    c[Control::Pause] = held(GamepadButton::Start);
    c[Control::Fire] = held(GamepadButton::West) || held(GamepadButton::RightBumper);
    c[Control::Reset] = held(GamepadButton::Select);
    c[Control::Watch] = held(GamepadButton::LeftBumper);
    // Set for gamepads only, just as SplitView, EnterKey and BackspaceKey are set for keys only;
    // in `pads.any` they therefore still tell the kind of device.
    c[Control::SecondConfirm] = held(GamepadButton::South);
    return c;
}

// Pressed now and not at the last read.
MenuControls went_down(const MenuControls& now, const MenuControls& before) {
    MenuControls c;
    for (std::size_t i = 0; i < control_count; ++i) c.pressed[i] = now.pressed[i] && !before.pressed[i];
    return c;
}

// One press per push of the stick: a direction fires past 0.6 and re-arms inside 0.3.
void apply_stick(MenuControls& controls, std::array<bool, 4>& latches, float x, float y) {
    // In the same order as `directions`, with a stick pushed up giving a positive y. Readings of
    // 0.7, 0.5, 0.2 and 0.7 make two presses: 0.5 neither fires nor re-arms, and 0.2 re-arms.
    const float push[4] = {y, -y, -x, x};
    constexpr Control directions[4] = {Control::Up, Control::Down, Control::Left, Control::Right};
    for (std::size_t d = 0; d < 4; ++d) {
        if (!latches[d] && push[d] > 0.6f) {
            latches[d] = true;
            controls[directions[d]] = true;
        } else if (latches[d] && push[d] < 0.3f) {
            latches[d] = false;
        }
    }
}

void add_into(MenuControls& sum, const MenuControls& one) {
    for (std::size_t i = 0; i < control_count; ++i) sum.pressed[i] = sum.pressed[i] || one.pressed[i];
}

}  // namespace

void read_controls(Pads& pads, const InputState& input, bool letters) {
    const KeyReader read{input, letters};
    const MenuControls keyboard = held_keys(read, KeySet::Keyboard);
    const MenuControls wasd = held_keys(read, KeySet::Wasd);
    const MenuControls arrows = held_keys(read, KeySet::Arrows);
    // The comparison needs the last read's state, so `held` is overwritten only afterwards.
    pads.keyboard = went_down(keyboard, pads.held.keyboard);
    pads.wasd = went_down(wasd, pads.held.wasd);
    pads.arrows = went_down(arrows, pads.held.arrows);
    pads.held.keyboard = keyboard;
    pads.held.wasd = wasd;
    pads.held.arrows = arrows;

    pads.gamepads.clear();
    std::map<std::uint64_t, MenuControls> held_pads;
    for (const auto& [id, pad] : input.gamepads) {
        // A disconnected pad gets no entry, so device_controls finds nothing for it and its held
        // buttons are forgotten.
        if (!pad.connected) continue;
        const MenuControls held = held_buttons(pad);
        const auto before = pads.held.gamepads.find(id);
        // A pad without an earlier state has everything it holds counted as pressed, so a button
        // held while it connects fires once.
        MenuControls controls = before == pads.held.gamepads.end() ? held : went_down(held, before->second);
        apply_stick(controls, pads.stick_latches[id], pad.axis_value(GamepadAxis::LeftStickX),
                    pad.axis_value(GamepadAxis::LeftStickY));
        pads.gamepads.emplace(id, controls);
        // Stores the buttons alone, without the stick's presses; otherwise a push of the stick
        // would swallow a D-pad press in the same direction at the next read.
        held_pads.emplace(id, held);
    }
    pads.held.gamepads = std::move(held_pads);

    // Built last, from the finished presses of every device.
    pads.any = pads.keyboard;
    add_into(pads.any, pads.wasd);
    add_into(pads.any, pads.arrows);
    for (const auto& [id, controls] : pads.gamepads) add_into(pads.any, controls);
}

// Clears the presses but not `held`, so a key that stays down does not fire again at the next
// read. The gamepads keep their entries and so still count as present.
void Pads::use_up_presses() {
    any = {};
    keyboard = {};
    wasd = {};
    arrows = {};
    for (auto& [id, controls] : gamepads) controls = {};
}

std::optional<MenuControls> device_controls(const Pads& pads, const ControlDevice& device) {
    struct Pick {
        const Pads& pads;
        std::optional<MenuControls> operator()(const Keyboard&) const { return pads.keyboard; }
        std::optional<MenuControls> operator()(const Wasd&) const { return pads.wasd; }
        std::optional<MenuControls> operator()(const Arrows&) const { return pads.arrows; }
        std::optional<MenuControls> operator()(const Gamepad& gamepad) const {
            const auto found = pads.gamepads.find(gamepad.id);
            // Only a gamepad can be absent; the three key sets always give an answer.
            if (found == pads.gamepads.end()) return std::nullopt;
            return found->second;
        }
    };
    return std::visit(Pick{pads}, device);
}

// Gives one entry per device, in the same order. A player without a device listens to all of them,
// while one whose gamepad is gone gets no presses, not someone else's. An empty list stands for a
// single player on any device.
std::vector<MenuControls> player_controls(const Pads& pads, std::span<const std::optional<ControlDevice>> devices) {
    if (devices.empty()) return {pads.any};
    std::vector<MenuControls> players;
    players.reserve(devices.size());
    for (const std::optional<ControlDevice>& device : devices)
        players.push_back(device ? device_controls(pads, *device).value_or(MenuControls{}) : pads.any);
    return players;
}

std::string scheme_label(const ControlDevice& device) {
    struct Label {
        std::string operator()(const Keyboard&) const { return "Keyboard"; }
        std::string operator()(const Wasd&) const { return "Keyboard WASD"; }
        std::string operator()(const Arrows&) const { return "Keyboard Arrows"; }
        std::string operator()(const Gamepad& pad) const { return fmt::format("Gamepad {}", pad.id); }
    };
    return std::visit(Label{}, device);
}

// Starts from the default bindings and changes what the device needs. Keyboard only drops the
// gamepad; Wasd and Arrows also replace the seven driving bindings, with no key in common, so two
// players can share one keyboard. Their look and zoom bindings stay at the defaults.
tavik::VehicleControls car_controls(const ControlDevice& device) {
    using tavik::input::GamepadSelect;
    using tavik::input::Modifier;
    tavik::VehicleControls controls;
    struct Bind {
        tavik::VehicleControls& c;
        void operator()(const Keyboard&) const { c.gamepad = GamepadSelect::none(); }
        void operator()(const Wasd&) const {
            c.gamepad = GamepadSelect::none();
            c.throttle = {Key::W};
            c.brake = {Key::S};
            c.steer_left = {Key::A};
            c.steer_right = {Key::D};
            c.handbrake = {Key::Space};
            c.recover = {Key::R};
            c.camera = {Key::C};
        }
        void operator()(const Arrows&) const {
            c.gamepad = GamepadSelect::none();
            c.throttle = {Key::ArrowUp};
            c.brake = {Key::ArrowDown};
            c.steer_left = {Key::ArrowLeft};
            c.steer_right = {Key::ArrowRight};
            c.handbrake = {Modifier::RightShift};
            c.recover = {Key::Delete};
            // The right Alt key is reported as AltGraph on some keyboard layouts, so both are
            // bound.
            c.camera = {Key::End, Key::AltGraph, Modifier::RightAlt};
        }
        void operator()(const Gamepad& pad) const {
            c.gamepad = GamepadSelect::for_player(pad.id);
            // Removes the key, modifier and mouse sources from a binding, so the car answers to
            // its pad alone.
            const auto pad_only = [](tavik::VehicleControls::Binding& binding) {
                std::erase_if(binding, [](const tavik::input::InputSource& source) {
                    return std::holds_alternative<Key>(source) || std::holds_alternative<Modifier>(source) ||
                           std::holds_alternative<MouseButton>(source);
                });
            };
            // A binding left out of this list would keep its keys, and the keyboard would then act
            // on this player's car as well.
            for (auto* binding : {&c.throttle, &c.brake, &c.steer_left, &c.steer_right, &c.handbrake, &c.recover,
                                  &c.camera, &c.look_left, &c.look_right, &c.look_up, &c.look_down, &c.zoom_in,
                                  &c.zoom_out}) {
                pad_only(*binding);
            }
        }
    };
    std::visit(Bind{controls}, device);
    return controls;
}

}  // namespace tavik_quil::pad

namespace tavik_quil::race {

// Replaces all bindings of the first vehicle whose node has the id. Returns false, with nothing
// changed, when no vehicle of the scene has it.
bool assign_car_controls(tavik::Scene& scene, std::uint32_t car_node_id, const pad::ControlDevice& device) {
    for (const auto& controller : scene.controllers) {
        auto* vehicle = dynamic_cast<tavik::VehicleController*>(controller.get());
        if (!vehicle) continue;
        // The node may not resolve, so it is tested before its id is read.
        const tavik::NodeItem node = vehicle->record.node.resolved();
        if (!node || node.read()->id != car_node_id) continue;
        vehicle->record.controls = pad::car_controls(device);
        return true;
    }
    return false;
}

}  // namespace tavik_quil::race
