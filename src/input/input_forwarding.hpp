#pragma once
// Turns the main window's events into input state, in event order, on the main
// thread. The shell offers each event to the GUI first (when the GUI is active)
// and passes whether the GUI consumed it.

#include <cstdint>
#include <optional>

#include "input/input_state.hpp"
#include "input/window_event.hpp"

namespace tavik::input {

// What the forwarding needs to know of the window.
struct WindowMetrics {
    std::uint32_t width = 0;   // inner size in physical pixels
    std::uint32_t height = 0;
    float scale_factor = 1.0f;
    std::optional<WindowId> source;  // recorded as the source of presses
};

struct ForwardResult {
    std::optional<bool> focused;  // set when the focus changed: the shell stores it
    bool redraw_requested = false;
};

MouseButton mouse_button_from_window(const WindowMouseButton& button);
TouchPhase touch_phase_from_window(TouchInput::Phase phase);
// Pressure normalised to 0..1.
float normalised_force(const Force& force);

class InputForwarder {
public:
    // Set by focus loss and by Escape, cleared by a click or a new touch: the shell
    // frees the cursor while it is set.
    bool cursor_released() const { return cursor_released_; }

    ForwardResult forward_window_event(InputState& input, const WindowEvent& event, const WindowMetrics& window,
                                       bool gui_consumed);
    // Raw mouse motion: gathered with y pointing up.
    void device_event(InputState& input, const RawMouseMotion& motion, std::optional<WindowId> source);

private:
    void track_cursor_release(const WindowEvent& event);
    bool cursor_released_ = false;
};

}  // namespace tavik::input
