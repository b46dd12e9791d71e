/*
 * Applies single gamepad events to one pad's press entries and raw axis values, and tells whether
 * the pad is in use. Each setter also stamps last_activity_s, the time from which the gamepad pump
 * measures how long a disconnected pad is kept.
 */
#include "input/gamepad.hpp"

#include <cmath>

#include "input/clock.hpp"

namespace tavik::input {

Gamepad Gamepad::create(GamepadId facility_id, std::uint64_t player, std::string name) {
    Gamepad pad;
    pad.name = std::move(name);
    pad.facility_id = facility_id;
    pad.player = player;
    pad.last_activity_s = now_secs();
    return pad;
}

void Gamepad::set_button_state(GamepadButton b, bool pressed, std::optional<WindowId> window) {
    button(b).set_pressed(pressed, window);
    last_activity_s = now_secs();
}

void Gamepad::set_button_value(GamepadButton b, float value, std::optional<WindowId> window) {
    button(b).set_axis_value(value, window);
    last_activity_s = now_secs();
}

void Gamepad::set_axis_value(GamepadAxis a, float value, std::optional<WindowId> window) {
    // The raw value is kept beside the press entry because in_use and axis_value read this array,
    // not the entry.
    axis_values[index_of(a)] = value;
    axis(a).set_axis_value(value, window);
    last_activity_s = now_secs();
}

bool Gamepad::is_button_clicked(GamepadButton b) { return button(b).poll_trigger(true, false) != PressTrigger::None; }

bool Gamepad::in_use() const {
    for (const PressState& b : buttons) {
        if (b.is_held()) return true;
    }
    for (float v : axis_values) {
        // The magnitude makes both directions count: with the default of 0.1, -0.15 is use, while
        // exactly 0.1 is not.
        if (std::fabs(v) > activity_dead_zone) return true;
    }
    return false;
}

void Gamepad::release_all() {
    for (PressState& b : buttons) {
        b.clear_press();
        b.value = 0.0f;
    }
    for (PressState& a : axes) {
        a.clear_press();
        a.value = 0.0f;
    }
    axis_values.fill(0.0f);
}

}  // namespace tavik::input
