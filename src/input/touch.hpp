#pragma once
// One finger (or pen) on a touch screen, as long as it is known.

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "input/press_state.hpp"

namespace tavik::input {

enum class TouchPhase : std::uint8_t { Started = 0, Moved = 1, Ended = 2, Held = 3 };

struct Touch {
    bool has_force = false;
    float force = 0.0f;  // pressure normalised to 0..1
    std::uint64_t id = 0;
    glm::vec2 delta{0.0f};  // movement since the end of the last frame
    std::uint64_t started_ms = 0;
    std::uint64_t last_event_ms = 0;
    std::optional<WindowId> start_window;
    std::optional<WindowId> window;
    std::optional<glm::vec2> start_position;
    std::optional<glm::vec2> frame_start_position;
    std::optional<glm::vec2> position;  // window pixels, origin bottom left
    TouchPhase phase = TouchPhase::Started;
};

}  // namespace tavik::input
