#include "input/press_state.hpp"

#include <algorithm>

#include "input/clock.hpp"

namespace tavik::input {

namespace {

// Length of a press as held_ms stores it: never 0, which would mean "nothing to
// report" and lose a press and release that fall within one millisecond.
std::uint64_t reported_length(std::uint64_t now, std::uint64_t since) {
    return std::max<std::uint64_t>(1, elapsed_ms(now, since));
}

}  // namespace

void PressState::start_press(std::uint64_t now, std::optional<WindowId> from) {
    held_ms = reported_length(now, pressed_at_ms);
    pressed = true;
    if (pressed_at_ms == 0) {
        pressed_at_ms = now;
        source = from;
    }
}

void PressState::finish_press(std::uint64_t now) {
    held_ms = reported_length(now, pressed_at_ms);
    pressed = false;
    value = 0.0f;
    source.reset();
    pressed_at_ms = 0;
    triggered_at_ms = 0;
}

void PressState::set_pressed(bool now_pressed, std::optional<WindowId> from) {
    if (now_pressed == pressed) return;
    const std::uint64_t now = now_millis();
    if (now_pressed) {
        start_press(now, from);
        value = 1.0f;
    } else {
        finish_press(now);
    }
}

void PressState::set_axis_value(float new_value, std::optional<WindowId> from) {
    const std::uint64_t now = now_millis();
    if (new_value >= dead_zone || new_value <= -dead_zone) {
        // Every further event beyond the dead zone refreshes the press, so a held
        // stick can fire again after the repeat interval.
        start_press(now, from);
        press_sign = new_value > 0.0f ? 1 : -1;
        value = new_value;
        return;
    }
    // Only the pressed-to-released step reports a completed press: noise inside the
    // dead zone must never read as a (long) press.
    if (pressed) finish_press(now);
    value = new_value;
}

PressTrigger PressState::poll_trigger(bool on_release, bool keep_long) {
    if (held_ms == 0) return PressTrigger::None;
    const std::uint64_t now = now_millis();
    if (on_release && !pressed && !auto_release) {
        if (held_ms > long_press_ms && keep_long) return PressTrigger::None;
        const PressTrigger trigger = held_ms <= long_press_ms ? PressTrigger::Short : PressTrigger::Long;
        held_ms = 0;
        triggered_at_ms = now;
        return trigger;
    }
    const bool press_path = pressed && (!on_release || auto_release);
    if (!press_path) return PressTrigger::None;
    const bool never_triggered = triggered_at_ms == 0;
    if (!never_triggered && elapsed_ms(now, triggered_at_ms) <= repeat_interval_ms) return PressTrigger::None;
    held_ms = 0;
    triggered_at_ms = now;
    if (auto_release) finish_press(now);
    return PressTrigger::Short;
}

void PressState::clear_press() {
    pressed = false;
    pressed_at_ms = 0;
    triggered_at_ms = 0;
    held_ms = 0;
    source.reset();
}

}  // namespace tavik::input
