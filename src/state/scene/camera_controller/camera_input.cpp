/*
 * Turns one frame's keyboard, mouse and gamepad state into movement values for camera controllers.
 * The two move readers fill a MoveKeys passed in by the caller, and directions without active
 * input keep their value, so the reader called last wins.
 */
#include "state/scene/camera_controller/camera_input.hpp"

#include <cmath>

namespace tavik::camera_input {

using input::GamepadAxis;
using input::GamepadButton;
using input::Key;

glm::vec2 cursor_movement(const input::Mouse& mouse) { return {mouse.delta.x, -mouse.delta.y}; }

glm::vec2 look_movement(const input::Mouse& mouse, bool button_held) {
    if (!mouse.pointer_free) return mouse.raw_motion;
    return button_held ? cursor_movement(mouse) : glm::vec2(0.0f);
}

std::optional<glm::vec2> viewport_test_position(const input::Mouse& mouse) {
    // While a button is held the press position decides, so a drag that leaves the viewport still
    // counts as inside it.
    return mouse.any_button_held() ? mouse.anchor : mouse.position;
}

bool keyboard_gate_open(const input::Keyboard& keyboard) {
    for (Key key : {Key::W, Key::A, Key::S, Key::D, Key::Space, Key::C}) {
        if (held(keyboard, key)) return true;
    }
    return held(keyboard, input::Modifier::LeftCtrl);
}

void read_move_keys(const input::Keyboard& keyboard, MoveKeys& keys) {
    if (held(keyboard, Key::W)) keys.forward = 1.0f;
    if (held(keyboard, Key::S)) keys.forward = -1.0f;
    if (held(keyboard, Key::D)) keys.left = -1.0f;
    if (held(keyboard, Key::A)) keys.left = 1.0f;
    // Assigned, not just raised: run after read_pad_moves, this would clear the pad's fast.
    keys.fast = held(keyboard, input::Modifier::LeftShift);
}

std::optional<float> deflection(const input::Gamepad& pad, GamepadAxis axis) {
    const float value = pad.axis_value(axis);
    // With a dead zone of 0.1, 0.1 gives none and -0.3 comes back unscaled.
    if (std::abs(value) > pad.activity_dead_zone) return value;
    return std::nullopt;
}

void read_pad_moves(const input::Gamepad& pad, MoveKeys& keys) {
    if (held(pad, GamepadButton::DPadLeft)) keys.left = 1.0f;
    if (held(pad, GamepadButton::DPadRight)) keys.left = -1.0f;
    if (held(pad, GamepadButton::DPadUp)) keys.forward = 1.0f;
    if (held(pad, GamepadButton::DPadDown)) keys.forward = -1.0f;
    if (held(pad, GamepadButton::LeftThumb)) keys.fast = true;
    // Negated because left is positive in MoveKeys: a stick at 0.5 to the right gives -0.5.
    if (auto x = deflection(pad, GamepadAxis::LeftStickX)) keys.left = -*x;
    if (auto y = deflection(pad, GamepadAxis::LeftStickY)) keys.forward = *y;
}

}  // namespace tavik::camera_input
