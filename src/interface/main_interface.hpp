#pragma once
// The running engine: one per process, owned by the window handler of the event
// loop. It holds the GUI, the GPU state, the main window, the observer lists,
// the two hook objects (the built-in one and the game's) and the frame flags,
// and every GameHooks operation receives it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper/image.hpp"
#include "helper/observable.hpp"
#include "helper/shared.hpp"
#include "interface/frame_stats.hpp"
#include "interface/game_hooks.hpp"
#include "input/input_forwarding.hpp"
#include "input/input_state.hpp"
#include "input/sdl_gamepad.hpp"
#include "input/sdl_input.hpp"
#include "interface/run_options.hpp"
#include "interface/window_settings.hpp"
#include "rendering/gpu_state.hpp"
#include "rendering/gui.hpp"
#include "state/state.hpp"
#include "window/event_loop.hpp"
#include "window/window.hpp"

namespace tavik {

class MainInterface {
public:
    // The first resume: makes the main window, the GPU state and the GUI, then
    // finishes the start (hook objects). A window or GPU that cannot be made ends
    // the program.
    static std::unique_ptr<MainInterface> start(const RunOptions& options);
    ~MainInterface();

    std::unique_ptr<GuiState> gui;
    std::string engine_title = "Tavik v0.0.1";
    Observable<MainInterface> before_render;
    Observable<MainInterface> after_present;
    Observable<MainInterface> after_resize;
    Observable<MainInterface> on_exit;
    std::unique_ptr<GpuState> gpu;
    GpuInfo gpu_info;
    // The engine state; the shell holds no lock of it while a hook runs.
    Shared<State> state;
    std::shared_ptr<Window> window;
    bool minimized = false;
    // Absent when the gamepad facility could not start.
    std::unique_ptr<input::sdl::SdlGamepadFacility> gamepads;
    input::InputForwarder input_forwarder;  // keeps the cursor-released flag
    std::unique_ptr<GameHooks> builtin_app;
    std::unique_ptr<GameHooks> game_app;
    bool game_app_started = false;
    bool gui_active = false;
    // The pointer capture asked for, and what the frame step made of it.
    CursorSettings cursor_settings;
    bool pointer_free = true;
    bool cursor_locked = false;
    FrameStats frame_stats;
    // Set by the screenshot key; the capture is taken at the end of the same frame step.
    bool screenshot_requested = false;
    // Either ends the event loop after the frame step.
    bool exit_requested = false;
    bool quit_requested = false;
    // A pending switch between borderless fullscreen and a window.
    bool fullscreen = false;
    bool fullscreen_changed = false;
    RunOptions options;

    // Events of the main window and of viewport windows.
    void window_event(EventLoop& loop, std::uint32_t window_id, const SDL_Event& event);
    void device_event(const SDL_Event& event);
    // After a round of events: a key press still waiting for its text is forwarded.
    void events_done();
    // The redraw of the main window: one frame step, then the next redraw or the end.
    void redraw(EventLoop& loop);
    void resize(std::optional<PhysicalSize> size, std::optional<double> scale_factor);
    // A close request of the main window; false when a hook object vetoed it.
    bool close_requested(EventLoop& loop);
    // The shut-down stop: the game object is stopped and dropped, the built-in one stopped.
    void stop_apps();
    void center_cursor();
    // Hides and confines the cursor, or shows and frees it.
    void apply_cursor_lock(bool lock);

    // One whole frame.
    void frame_step();
    void run_gui();
    // Renders a capture of the frame and writes it to each path (format by extension).
    void take_screenshot(const std::vector<std::filesystem::path>& paths);

private:
    MainInterface() = default;
    void finish_start();
    // Installs the project loader as the state's scene loader and opens the start project.
    void open_start_project();
    // Hands the present-mode and sample-count changes of the project's settings to the GPU.
    void apply_rendering_changes();
    void forward_input(const input::sdl::Translation& translation, bool gui_consumed);

    input::sdl::EventTranslator event_translator_;
    bool last_key_consumed_ = false;
};

// Two lights and a fly camera for a scene that arrives without a camera.
void add_default_scene_content(Scene& scene);
// Ids of the loaded scenes that are not internal, in list order.
std::vector<std::uint32_t> collect_loaded_scene_ids(const std::vector<std::unique_ptr<Scene>>& scenes);

// The project to open: `--project PATH`, else the first argument ending in
// ".project", else "project/app.project" when the resources hold it.
std::optional<std::string> find_project_file(const RunOptions& options);
// Decodes an icon and fits it inside 256 by 256 when either side is larger.
std::optional<image::Image> decode_window_icon(const std::vector<std::uint8_t>& file);
std::optional<image::Image> load_window_icon(const RunOptions& options);

// Screenshot paths of the F12 key.
inline const std::vector<std::filesystem::path> default_screenshot_paths{"data/screenshot.png",
                                                                          "data/screenshot.webp"};

}  // namespace tavik
