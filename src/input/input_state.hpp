#pragma once
// The engine's single record of keyboard, mouse, touch and gamepad state. The
// shell feeds it in event order on the main thread; the game, the controllers and
// the frame step query it; end_frame closes each frame.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "input/gamepad.hpp"
#include "input/keyboard.hpp"
#include "input/mouse.hpp"
#include "input/touch.hpp"

namespace tavik::input {

// The kind of device used last.
enum class DeviceKind : std::uint8_t { Mouse = 0, Keyboard = 1, Gamepad = 2, Touch = 3, None = 4 };

struct TouchForce {
    float value = 0.0f;  // normalised to 0..1
};

struct InputState {
    Keyboard keyboard;
    Mouse mouse;
    std::vector<Touch> touches;                 // in the order they first touched
    std::map<std::uint64_t, Gamepad> gamepads;  // by player number, ascending
    DeviceKind last_device = DeviceKind::None;

    // A touch event: updates the finger's record or appends a new one. A touch
    // that starts and moves within one frame stays Started for that frame.
    void update_touch(std::uint64_t id, glm::vec2 position, TouchPhase phase, std::optional<WindowId> window,
                      std::optional<TouchForce> force);

    // After the frame's updates and queries: decides last_device, forgets completed
    // presses nobody asked for, zeroes the per-frame sums and drops ended touches.
    void end_frame();
    // Focus loss: every press is dropped without a click, drags end, touches go.
    void release_all();
};

}  // namespace tavik::input
