#pragma once
// What the camera controllers read of the frame's input: held keys and
// buttons, the mouse movement in screen terms, the viewport test and the
// keyboard gate the free cameras share.

#include <optional>

#include <glm/vec2.hpp>

#include "input/input_state.hpp"
#include "state/scene/camera.hpp"

namespace tavik::camera_input {

inline bool held(const input::Keyboard& keyboard, input::Key key) { return keyboard.key(key).is_held(); }
inline bool held(const input::Keyboard& keyboard, input::Modifier m) { return keyboard.modifier(m).is_held(); }
inline bool held(const input::Mouse& mouse, input::MouseButton b) { return mouse.button(b).is_held(); }
inline bool held(const input::Gamepad& pad, input::GamepadButton b) { return pad.button(b).is_held(); }

// The cursor's movement of this frame with y growing downwards, as on screen.
glm::vec2 cursor_movement(const input::Mouse& mouse);

// The orbit's and mouse look's movement: while the pointer is free, the
// cursor's (y down) when `button_held`, else none; while it is captured, the
// raw motion (y up).
glm::vec2 look_movement(const input::Mouse& mouse, bool button_held);

// The position the viewport test uses: where the held press began, else the
// cursor; none when the input has not recorded it.
std::optional<glm::vec2> viewport_test_position(const input::Mouse& mouse);

// The free cameras read the keyboard only while one of these is held:
// W, A, S, D, Space, C or the left Ctrl.
bool keyboard_gate_open(const input::Keyboard& keyboard);

// Plane movement of the free cameras: forward, left, fast.
struct MoveKeys {
    float forward = 0.0f;
    float left = 0.0f;
    bool fast = false;
};
// W/S (S wins) and A/D (A wins), fast with the left Shift.
void read_move_keys(const input::Keyboard& keyboard, MoveKeys& keys);
// The D-pad (DPadRight and DPadDown win), fast with LeftThumb, then the left
// stick beyond the pad's dead zone.
void read_pad_moves(const input::Gamepad& pad, MoveKeys& keys);

// A stick value that counts: its magnitude beyond the pad's dead zone.
std::optional<float> deflection(const input::Gamepad& pad, input::GamepadAxis axis);

}  // namespace tavik::camera_input
