/*
 * Gathers cursor, wheel and raw motion into sums that last until they are zeroed at the end of the
 * frame, and runs the drag states. Drags start and advance only in set_position, which reads the
 * held buttons that set_button_state recorded.
 */
#include "input/mouse.hpp"

#include <algorithm>

#include "input/clock.hpp"

namespace tavik::input {

bool Mouse::any_button_held() const {
    return std::any_of(buttons.begin(), buttons.end(), [](const PressState& b) { return b.is_held(); });
}

void Mouse::set_button_state(MouseButton b, bool pressed, std::optional<WindowId> window) {
    button(b).set_pressed(pressed, window);
    const std::uint64_t now = now_millis();
    if (gesture_started_ms == 0) gesture_started_ms = now;
    last_event_ms = now;
    last_button = b;
    // The anchor is where the cursor stood when the frame began; until an end_frame has followed a
    // movement there is no such position and the anchor stays as it is.
    if (pressed && frame_start_position) anchor = frame_start_position;
}

void Mouse::set_position(glm::vec2 new_position, std::optional<WindowId> window, std::uint32_t width,
                         std::uint32_t height) {
    const bool button_down = any_button_held();
    if (!delta_from_previous) {
        // In an 800 by 600 window a cursor at (410, 300) adds (10, 0).
        delta += new_position - glm::vec2(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f);
    } else if (position) {
        // The very first position has nothing to be measured from and adds no movement.
        delta += new_position - *position;
    }
    if (!anchor) anchor = new_position;
    position = new_position;

    const std::uint64_t now = now_millis();
    if (gesture_started_ms == 0) {
        gesture_started_ms = now;
        gesture_window = window;
    }

    // The drag machine moves only on movement: a press alone starts no drag.
    if (button_down) {
        if (drag_state == MouseDrag::DragStarted || drag_state == MouseDrag::Dragging) {
            drag_state = MouseDrag::Dragging;
        } else {
            // The first movement with a button down starts the drag here; the next one turns it
            // into Dragging.
            drag_state = MouseDrag::DragStarted;
            anchor = new_position;
            gesture_started_ms = now;
        }
    } else if (drag_state == MouseDrag::DragStarted || drag_state == MouseDrag::Dragging) {
        // A release is noticed at the next movement, not at the button event itself.
        drag_state = MouseDrag::DragEnded;
    } else if (drag_state == MouseDrag::DragEnded && window != last_window) {
        drag_state = MouseDrag::Idle;
    }

    last_event_ms = now;
    // Stored last, because the drag test above compares against the window of the movement before.
    last_window = window;
}

void Mouse::add_wheel_lines(glm::vec2 lines) {
    wheel += lines;
    last_event_ms = now_millis();
}

void Mouse::add_wheel_pixels(glm::vec2 pixels, float scale_factor) {
    // At a scale factor of 2 a line is 200 pixels, so 400 pixels add 2 lines.
    add_wheel_lines(pixels / (scale_factor * 100.0f));
}

void Mouse::add_raw_motion(glm::vec2 step, std::optional<WindowId> window) {
    raw_motion += step;
    raw_motion_ms = now_millis();
    raw_motion_source = window;
}

}  // namespace tavik::input
