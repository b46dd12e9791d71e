/*
 * Records key and modifier presses and works out whether a key triggers in the current frame. A
 * release is judged at once in set_key, and the verdict stays in down_at_release_ until end_frame;
 * a key still held is judged from the clock by is_key_down. The click queries go through the press
 * state instead and consume what they report.
 */
#include "input/keyboard.hpp"

#include <algorithm>

#include "input/clock.hpp"

namespace tavik::input {

namespace {

// Repeats of a press fall once each time it has been held strictly longer than
// another whole interval, as the press state's own repeat gate counts.
std::uint64_t repeats_after(std::uint64_t held, std::uint64_t interval) {
    // With an interval of 250, 250 ms held gives 0 repeats, 251 gives 1 and 501 gives 2. The max
    // keeps an interval of 0 from dividing by zero.
    return held == 0 ? 0 : (held - 1) / std::max<std::uint64_t>(interval, 1);
}

}  // namespace

void Keyboard::set_key(Key k, bool pressed, std::optional<WindowId> window) {
    PressState& entry = key(k);
    if (pressed || !entry.pressed) {
        entry.set_pressed(pressed, window);
        return;
    }
    // set_pressed zeroes the start time on release, so it is taken first.
    const std::uint64_t pressed_at = entry.pressed_at_ms;
    entry.set_pressed(false, window);
    // The release reports the press's length in held_ms.
    const bool tap = entry.held_ms <= entry.repeat_interval_ms;
    // A press from 1000 to 1260 is no tap at an interval of 250, but in a frame begun at 1240 its
    // repeats go from 0 to 1, so it still triggers.
    if (tap || repeated_within_frame(entry, pressed_at, pressed_at + entry.held_ms)) down_at_release_[index_of(k)] = true;
}

bool Keyboard::repeated_within_frame(const PressState& entry, std::uint64_t pressed_at, std::uint64_t until) const {
    if (pressed_at == 0) return false;
    const std::uint64_t from = std::max(frame_start_ms_, pressed_at);
    return repeats_after(elapsed_ms(until, pressed_at), entry.repeat_interval_ms) >
           repeats_after(elapsed_ms(from, pressed_at), entry.repeat_interval_ms);
}

bool Keyboard::is_key_down(Key k) const {
    if (down_at_release_[index_of(k)]) return true;
    const PressState& entry = key(k);
    return entry.pressed && repeated_within_frame(entry, entry.pressed_at_ms, now_millis());
}

void Keyboard::end_frame() {
    down_at_release_.fill(false);
    frame_start_ms_ = now_millis();
}

void Keyboard::set_modifiers(const ModifierSet& set, std::optional<WindowId> window) {
    // An unchanged flag does nothing in set_pressed, so the same set may be sent repeatedly.
    modifier(Modifier::LeftShift).set_pressed(set.shift, window);
    modifier(Modifier::RightShift).set_pressed(set.shift, window);
    modifier(Modifier::LeftCtrl).set_pressed(set.control, window);
    modifier(Modifier::RightCtrl).set_pressed(set.control, window);
    modifier(Modifier::LeftAlt).set_pressed(set.alt, window);
    modifier(Modifier::RightAlt).set_pressed(set.alt, window);
    modifier(Modifier::LeftLogo).set_pressed(set.logo, window);
    modifier(Modifier::RightLogo).set_pressed(set.logo, window);
}

// Polls in release mode without holding back long presses; the poll clears held_ms, so a second
// call for the same press gives false.
bool Keyboard::is_key_clicked(Key k) { return key(k).poll_trigger(true, false) != PressTrigger::None; }

bool Keyboard::is_modifier_clicked(Modifier m) {
    return modifier(m).poll_trigger(true, false) != PressTrigger::None;
}

}  // namespace tavik::input
