/*
 * Folds touch events into one record per finger and closes or abandons the frame for keyboard,
 * mouse, touch and pads together. Events change the state during a frame; end_frame then reads the
 * held presses and movement sums to pick last_device before it clears those sums. release_all
 * empties the press tables and the touch list instead of waiting for releases.
 */
#include "input/input_state.hpp"

#include <algorithm>
#include <cmath>

#include "input/clock.hpp"

namespace tavik::input {

namespace {

bool moved(glm::vec2 step) { return std::fabs(step.x) >= 1e-6f || std::fabs(step.y) >= 1e-6f; }

template <typename Table>
bool any_held(const Table& table) {
    return std::any_of(table.begin(), table.end(), [](const PressState& p) { return p.is_held(); });
}

template <typename Table>
void end_frame_all(Table& table) {
    for (PressState& p : table) p.end_frame();
}

template <typename Table>
void clear_all(Table& table) {
    for (PressState& p : table) p.clear_press();
}

}  // namespace

void InputState::update_touch(std::uint64_t id, glm::vec2 new_position, TouchPhase phase,
                              std::optional<WindowId> window, std::optional<TouchForce> force) {
    const std::uint64_t now = now_millis();
    auto found = std::find_if(touches.begin(), touches.end(), [id](const Touch& t) { return t.id == id; });
    if (found != touches.end()) {
        Touch& touch = *found;
        // An end always gets through, and so does a phase that comes from another window; a finger
        // that lands and lifts within one frame therefore reads Ended.
        const bool keep_started =
            touch.phase == TouchPhase::Started && window == touch.window && phase != TouchPhase::Ended;
        if (!keep_started) touch.phase = phase;
        touch.has_force = force.has_value();
        touch.force = force ? force->value : 0.0f;
        if (phase == TouchPhase::Started) {
            // A new start for a known id is no movement, so the jump from its old position is left
            // out.
            touch.delta = glm::vec2(0.0f);
        } else if (touch.position) {
            // Steps add up over the frame: from x 10 to 14 and then to 20 gives 4 + 6 = 10.
            touch.delta += new_position - *touch.position;
        }
        touch.position = new_position;
        touch.last_event_ms = now;
        touch.window = window;
        return;
    }
    // An unknown id gets a record whatever its phase; one that arrives as Ended goes at the next
    // end_frame.
    Touch touch;
    touch.has_force = force.has_value();
    touch.force = force ? force->value : 0.0f;
    touch.id = id;
    touch.started_ms = now;
    touch.last_event_ms = now;
    touch.start_window = window;
    touch.window = window;
    touch.start_position = new_position;
    touch.position = new_position;
    touch.phase = phase;
    touches.push_back(touch);
}

void InputState::end_frame() {
    // The first device in use wins, in the order keyboard, mouse, touch; with none in use
    // last_device keeps its value.
    if (any_held(keyboard.keys) || any_held(keyboard.modifiers)) {
        last_device = DeviceKind::Keyboard;
    } else if (moved(mouse.delta) || mouse.any_button_held()) {
        last_device = DeviceKind::Mouse;
    } else if (std::any_of(touches.begin(), touches.end(), [](const Touch& t) { return moved(t.delta); })) {
        last_device = DeviceKind::Touch;
    }
    // A pad in use wins over whatever the other devices said.
    for (const auto& [player, pad] : gamepads) {
        if (pad.in_use()) {
            last_device = DeviceKind::Gamepad;
            break;
        }
    }

    end_frame_all(keyboard.keys);
    keyboard.end_frame();
    end_frame_all(keyboard.modifiers);
    end_frame_all(mouse.buttons);
    for (auto& [player, pad] : gamepads) {
        end_frame_all(pad.buttons);
        end_frame_all(pad.axes);
    }

    mouse.frame_start_position = mouse.position;
    mouse.delta = glm::vec2(0.0f);
    mouse.wheel = glm::vec2(0.0f);
    mouse.raw_motion = glm::vec2(0.0f);
    if (mouse.drag_state == MouseDrag::DragEnded) mouse.drag_state = MouseDrag::Idle;

    for (Touch& touch : touches) {
        touch.frame_start_position = touch.position;
        touch.delta = glm::vec2(0.0f);
        // Ended has to stay, as the erase below finds the lifted fingers by it.
        if (touch.phase != TouchPhase::Ended) touch.phase = TouchPhase::Held;
    }
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
}

void InputState::release_all() {
    clear_all(keyboard.keys);
    clear_all(keyboard.modifiers);
    clear_all(mouse.buttons);
    // Idle rather than DragEnded, so no query sees this as a finished drag.
    mouse.drag_state = MouseDrag::Idle;
    touches.clear();
    for (auto& [player, pad] : gamepads) pad.release_all();
}

}  // namespace tavik::input
