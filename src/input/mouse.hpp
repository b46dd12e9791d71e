#pragma once
// Mouse state: button press tables, cursor movement, wheel and the drag machine.
// Positions are window pixels with the origin at the bottom left.

#include <array>
#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "input/input_names.hpp"
#include "input/press_state.hpp"

namespace tavik::input {

enum class MouseDrag : std::uint8_t { DragStarted = 0, Dragging = 1, DragEnded = 2, Idle = 3 };

struct Mouse {
    std::array<PressState, variant_count<MouseButton>()> buttons{};
    glm::vec2 delta{0.0f};               // cursor movement since the end of the last frame
    std::uint64_t gesture_started_ms = 0;  // first event, then the start of the latest drag
    std::uint64_t last_event_ms = 0;       // latest button, movement or wheel event
    std::optional<WindowId> gesture_window;
    std::optional<WindowId> last_window;  // window of the latest movement
    std::optional<glm::vec2> anchor;      // where the latest press or drag began
    std::optional<glm::vec2> frame_start_position;
    std::optional<glm::vec2> position;
    MouseDrag drag_state = MouseDrag::Idle;
    glm::vec2 wheel{0.0f};  // in lines, gathered since the end of the last frame
    // True: movement is the step from the previous position. False: the offset from
    // the window centre, for a cursor held in the centre.
    bool delta_from_previous = true;
    MouseButton last_button = MouseButton::Unkown;
    // Raw device motion gathered since the end of the last frame (y up).
    glm::vec2 raw_motion{0.0f};
    std::uint64_t raw_motion_ms = 0;
    std::optional<WindowId> raw_motion_source;
    // Clear while the window holds the pointer captured (the shell keeps it).
    bool pointer_free = true;

    PressState& button(MouseButton b) { return buttons[index_of(b)]; }
    const PressState& button(MouseButton b) const { return buttons[index_of(b)]; }
    bool any_button_held() const;

    void set_button_state(MouseButton b, bool pressed, std::optional<WindowId> window);
    void set_position(glm::vec2 new_position, std::optional<WindowId> window, std::uint32_t width,
                      std::uint32_t height);
    void add_wheel_lines(glm::vec2 lines);
    // Pixel steps count 100 pixels times the window's scale factor per line.
    void add_wheel_pixels(glm::vec2 pixels, float scale_factor);
    void add_raw_motion(glm::vec2 step, std::optional<WindowId> window);
};

}  // namespace tavik::input
