#pragma once
// The record behind every key, modifier, mouse button, gamepad button and axis:
// turns press, release and analog-value events into held state, clicks, long
// presses and repeats. Only its three operations write its time stamps.

#include <cstdint>
#include <optional>

namespace tavik::input {

// The window layer's id of a window; recorded as the source of a press.
using WindowId = std::uint32_t;

enum class PressTrigger : std::uint8_t { None = 0, Short = 1, Long = 2 };

struct PressState {
    std::uint64_t repeat_interval_ms = 250;  // least time between two triggers of one press
    std::uint64_t long_press_ms = 600;       // held strictly longer is a long press
    std::uint64_t pressed_at_ms = 0;         // start of the current press; 0 when released
    std::uint64_t triggered_at_ms = 0;       // latest trigger; 0 after a release
    // 0: nothing to report. Non-zero: a press, or a completed press of that length,
    // that no query has consumed yet.
    std::uint64_t held_ms = 0;
    std::optional<WindowId> source;  // window in which the press began
    float dead_zone = 0.999f;        // analog magnitude that counts as pressed
    float value = 0.0f;              // 1/0 for digital inputs, the latest value for analog ones
    bool auto_release = false;       // a trigger releases the entry; never counts as held
    bool pressed = false;
    // Side of the latest analog press (+1 or -1; 0 before any): a stick springing
    // back past the centre must not count as a press of the other side.
    std::int8_t press_sign = 0;

    // Held for the bindings and device queries.
    bool is_held() const { return pressed && !auto_release; }

    // A digital press or release; a repeated press or release changes nothing.
    void set_pressed(bool now_pressed, std::optional<WindowId> from);
    // An analog value; pressed while its magnitude reaches the dead zone.
    void set_axis_value(float new_value, std::optional<WindowId> from);
    // Whether the entry fires now; consumes what it reports. Release mode fires once
    // per completed press (Short or Long); press mode fires when a press starts and,
    // for analog inputs kept beyond the dead zone, again after the repeat interval.
    PressTrigger poll_trigger(bool on_release, bool keep_long);

    // Drops the press without a release report (focus loss); the value stays.
    void clear_press();
    // End of frame: a completed press nobody asked for is forgotten.
    void end_frame() {
        if (!pressed) held_ms = 0;
    }

private:
    void start_press(std::uint64_t now, std::optional<WindowId> from);
    void finish_press(std::uint64_t now);
};

}  // namespace tavik::input
