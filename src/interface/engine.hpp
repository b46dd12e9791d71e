#pragma once
// Engine: what the shell lends every GameHooks operation. A hook object sees the
// engine state, this frame's input, the GUI and a handful of requests; the shell
// carries each request out in its frame step. The rest of the shell (windows,
// GPU, event routing) stays out of its reach.

#include <cstdint>
#include <optional>
#include <utility>

#include "helper/shared.hpp"
#include "input/input_state.hpp"
#include "rendering/gui.hpp"
#include "rendering/overlay/overlay_list.hpp"
#include "state/state.hpp"

namespace tavik {

class MainInterface;

// The state's input, write-locked with the state while this lives.
class InputAccess {
public:
    explicit InputAccess(WriteGuard<State> state) : state_(std::move(state)) {}
    input::InputState& operator*() const { return state_->frame_context.input; }
    input::InputState* operator->() const { return &state_->frame_context.input; }

private:
    WriteGuard<State> state_;
};

class Engine {
public:
    Engine(Shared<State> state, GuiState& gui) : state_(std::move(state)), gui_(gui) {}

    // The engine state; the shell holds no lock of it while a hook runs.
    const Shared<State>& state() const { return state_; }
    // Locks the state: release it before locking the state again.
    InputAccess input() const { return InputAccess(state_.write()); }
    GuiState& gui() const { return gui_; }

    // Ends the event loop after this frame step, as a close request would
    // (screenshot of the run options, hook objects stopped) without asking for a veto.
    void request_exit() { exit_requested_ = true; }
    // The same, for a program that is quitting rather than closing its window.
    void request_quit() { quit_requested_ = true; }
    // Borderless fullscreen on the window's monitor, or a window again.
    void request_fullscreen(bool fullscreen) { fullscreen_request_ = fullscreen; }
    // A screenshot of this frame, written to the default paths at the end of the step.
    void request_screenshot() { screenshot_requested_ = true; }
    // While forced, the pointer counts as captured whatever the mouse capture mode says.
    void force_cursor_capture(bool force) { force_cursor_capture_ = force; }
    // Off, the cursor is never hidden or held: it stays visible and free.
    void set_cursor_lock_enabled(bool enabled) { cursor_lock_enabled_ = enabled; }

    // The 2D overlay of this frame: the hooks fill it, the shell draws it over the
    // scene and beneath the GUI windows; the next frame step starts it empty.
    overlay::OverlayList& overlay() { return overlay_; }
    // The run's --seed: random generators start from it instead of the clock.
    std::optional<std::uint32_t> seed() const { return seed_; }

    bool exit_requested() const { return exit_requested_; }
    bool quit_requested() const { return quit_requested_; }
    bool screenshot_requested() const { return screenshot_requested_; }

private:
    // The shell takes the requests over and clears those it carried out.
    friend class MainInterface;

    Shared<State> state_;
    GuiState& gui_;
    bool exit_requested_ = false;
    bool quit_requested_ = false;
    std::optional<bool> fullscreen_request_;
    bool screenshot_requested_ = false;
    bool force_cursor_capture_ = false;
    bool cursor_lock_enabled_ = true;
    overlay::OverlayList overlay_;
    std::optional<std::uint32_t> seed_;
};

}  // namespace tavik
