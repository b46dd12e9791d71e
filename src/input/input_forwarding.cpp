/*
 * Translates window events into changes of the keyboard, mouse and touch state. Each event first
 * updates the cursor release flag; then either the GUI has consumed it and little more happens, or
 * exactly one branch handles it by its type. Positions and raw motion are flipped on the way in,
 * so that y grows upwards in the input state. The result tells the caller about focus and whether
 * a redraw is wanted.
 */
#include "input/input_forwarding.hpp"

#include <cmath>

namespace tavik::input {

namespace {

// Window pixels with the origin at the bottom left.
glm::vec2 flipped(glm::vec2 position, std::uint32_t height) {
    // In a window 600 pixels high, a y of 20 from the top becomes 580 from the bottom.
    return {position.x, static_cast<float>(height) - position.y};
}

}  // namespace

MouseButton mouse_button_from_window(const WindowMouseButton& button) {
    using Kind = WindowMouseButton::Kind;
    switch (button.kind) {
        case Kind::Left: return MouseButton::Left;
        case Kind::Right: return MouseButton::Right;
        case Kind::Middle: return MouseButton::Middle;
        case Kind::Back: return MouseButton::Back;
        case Kind::Forward: return MouseButton::Forward;
        case Kind::Other:
            // Numbers 1 to 8 map to consecutive enumerators starting at Other1, so 3 gives the one
            // two places after it. The cast relies on those eight staying together and in order;
            // any other number ends up as Unkown.
            if (button.other >= 1 && button.other <= 8) {
                return static_cast<MouseButton>(index_of(MouseButton::Other1) + button.other - 1);
            }
            break;
    }
    return MouseButton::Unkown;
}

TouchPhase touch_phase_from_window(TouchInput::Phase phase) {
    switch (phase) {
        case TouchInput::Phase::Started: return TouchPhase::Started;
        case TouchInput::Phase::Moved: return TouchPhase::Moved;
        case TouchInput::Phase::Ended:
        // A cancelled touch ends like a lifted one, since the input state has no phase of its own
        // for it.
        case TouchInput::Phase::Cancelled: break;
    }
    return TouchPhase::Ended;
}

float normalised_force(const Force& force) {
    if (const auto* normalized = std::get_if<NormalizedForce>(&force)) return static_cast<float>(normalized->value);
    const auto& calibrated = std::get<CalibratedForce>(force);
    double value = calibrated.force;
    // The angle is in radians, as std::sin expects. A force of 2 at about 0.524 (30 degrees) is
    // divided by 0.5 to give 4, and with a maximum of 8 the result is 0.5.
    if (calibrated.altitude_angle) value /= std::sin(*calibrated.altitude_angle);
    return static_cast<float>(value / calibrated.max_possible_force);
}

// Losing focus or pressing Escape sets the flag, and a mouse press or the start of a touch clears
// it. Regaining focus or letting go of a key or button leaves it as it was, so the cursor stays
// released until the user clicks or touches again.
void InputForwarder::track_cursor_release(const WindowEvent& event) {
    if (const auto* focus = std::get_if<FocusChanged>(&event)) {
        if (!focus->focused) cursor_released_ = true;
    } else if (const auto* key = std::get_if<KeyboardInput>(&event)) {
        const auto* named = std::get_if<NamedKey>(&key->logical);
        if (key->pressed && named != nullptr && named->key == Key::Escape) cursor_released_ = true;
    } else if (const auto* button = std::get_if<MouseInput>(&event)) {
        if (button->pressed) cursor_released_ = false;
    } else if (const auto* touch = std::get_if<TouchInput>(&event)) {
        if (touch->phase == TouchInput::Phase::Started) cursor_released_ = false;
    }
}

ForwardResult InputForwarder::forward_window_event(InputState& input, const WindowEvent& event,
                                                   const WindowMetrics& window, bool gui_consumed) {
    // Comes before the GUI check so that events the GUI consumes also count, such as an Escape
    // pressed in a text field.
    track_cursor_release(event);
    ForwardResult result;
    if (gui_consumed) {
        // The GUI has the event; only make sure no button stays held behind it.
        if (std::holds_alternative<CursorMoved>(event)) input.mouse.position.reset();
        // Only releases pass. A button pressed over the scene and let go over the GUI would
        // otherwise stay held, while a press on the GUI must not reach the scene.
        if (const auto* button = std::get_if<MouseInput>(&event); button != nullptr && !button->pressed) {
            input.mouse.set_button_state(mouse_button_from_window(button->button), false, window.source);
        }
        return result;
    }

    if (const auto* focus = std::get_if<FocusChanged>(&event)) {
        result.focused = focus->focused;
        // Runs on gaining focus as well as on losing it, so each change starts with nothing held.
        input.release_all();
    } else if (const auto* key = std::get_if<KeyboardInput>(&event)) {
        input.keyboard.set_key(key_for_event(key->logical, key->location, key->physical), key->pressed,
                               window.source);
    } else if (const auto* modifiers = std::get_if<ModifiersChanged>(&event)) {
        input.keyboard.set_modifiers(modifiers->modifiers, window.source);
    } else if (const auto* moved = std::get_if<CursorMoved>(&event)) {
        input.mouse.set_position(flipped(moved->position, window.height), window.source, window.width,
                                 window.height);
    } else if (std::holds_alternative<CursorLeft>(event)) {
        input.mouse.position.reset();
    } else if (const auto* wheel = std::get_if<MouseWheel>(&event)) {
        // Line and pixel deltas are different units and go to separate methods; only pixels depend
        // on the window's scale factor.
        if (wheel->unit == MouseWheel::Unit::Lines) {
            input.mouse.add_wheel_lines(wheel->delta);
        } else {
            input.mouse.add_wheel_pixels(wheel->delta, window.scale_factor);
        }
    } else if (const auto* button = std::get_if<MouseInput>(&event)) {
        input.mouse.set_button_state(mouse_button_from_window(button->button), button->pressed, window.source);
    } else if (const auto* touch = std::get_if<TouchInput>(&event)) {
        // Stays empty when the device reports no force, which keeps "unknown" distinct from a
        // force of zero.
        std::optional<TouchForce> force;
        if (touch->force) force = TouchForce{normalised_force(*touch->force)};
        input.update_touch(touch->id, flipped(touch->position, window.height), touch_phase_from_window(touch->phase),
                           window.source, force);
    } else if (const auto* dropped = std::get_if<DroppedFile>(&event)) {
        result.redraw_requested = dropped->path.has_value();
    }
    return result;
}

void InputForwarder::device_event(InputState& input, const RawMouseMotion& motion, std::optional<WindowId> source) {
    // Only y changes sign, to match the flipped positions: a motion of (3, 5) is added as (3, -5).
    input.mouse.add_raw_motion({motion.delta.x, -motion.delta.y}, source);
}

}  // namespace tavik::input
