#pragma once
// The running engine: one per process, owned by the window handler of the event
// loop. It holds the GUI, the GPU state, the main window, the observer lists,
// the two hook objects (the built-in one and the game's) and the frame flags;
// every GameHooks operation receives its narrower Engine.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/image.hpp"
#include "helper/observable.hpp"
#include "helper/shared.hpp"
#include "interface/engine.hpp"
#include "interface/fixed_step.hpp"
#include "interface/frame_stats.hpp"
#include "interface/game_hooks.hpp"
#include "input/input_forwarding.hpp"
#include "input/input_script.hpp"
#include "input/input_state.hpp"
#include "inspector/edit_selection.hpp"
#include "input/sdl_gamepad.hpp"
#include "input/sdl_input.hpp"
#include "interface/run_options.hpp"
#include "interface/window_settings.hpp"
#include "rendering/gpu_state.hpp"
#include "rendering/renderer.hpp"
#include "rendering/gui.hpp"
#include "rendering/overlay/overlay_pass.hpp"
#include "state/state.hpp"
#include "window/audio_device.hpp"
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
    // One whole frame.
    void frame_step();

    // What every GameHooks operation is lent.
    Engine& engine() { return *engine_; }
    // The engine state; the shell holds no lock of it while a hook runs.
    const Shared<State>& state() const { return state_; }
    Window& window() const { return *window_; }
    GpuState& gpu() const { return *gpu_; }
    const GpuInfo& gpu_info() const { return gpu_info_; }
    const GuiState& gui() const { return *gui_; }
    const FrameStats& frame_stats() const { return frame_stats_; }
    const std::string& engine_title() const { return engine_title_; }
    bool minimized() const { return minimized_; }
    // Whether the pointer is free, and whether the cursor is locked, as the last frame step left them.
    bool pointer_free() const { return pointer_free_; }
    bool cursor_locked() const { return cursor_locked_; }

    // The built-in hook object: the demo app unless a game registered its factory.
    const GameHooks* builtin_app() const { return builtin_app_.get(); }
    void set_builtin_app(std::unique_ptr<GameHooks> app) { builtin_app_ = std::move(app); }
    // The game's hook object, alive while the run mode is 3.
    const GameHooks* game_app() const { return game_app_.get(); }

    Observable<MainInterface>& before_render() { return before_render_; }
    Observable<MainInterface>& after_present() { return after_present_; }
    Observable<MainInterface>& after_resize() { return after_resize_; }
    Observable<MainInterface>& on_exit() { return on_exit_; }

private:
    MainInterface() = default;
    void finish_start();
    // Installs the project loader as the state's scene loader and opens the start project.
    void open_start_project();

    // The steps of a frame, in the order frame_step runs them.
    // A minimised window runs frames only when the built-in object asks for them.
    bool frame_runs();
    void serve_screenshot_key();
    // The edit mode key, then in edit mode the debugging keys (edit_mode.hpp).
    void serve_edit_mode();
    void poll_gamepads();
    void update_window_title();
    void advance_frame_clocks();
    // The project's settings in force and the hooks' requests, handed to the GPU,
    // the window and the audio output.
    void apply_settings_in_force();
    void apply_rendering_changes();
    void apply_fullscreen();
    void apply_volume();
    void run_gui();
    void pick_in_edit_mode();
    // Removed nodes, unloaded scenes, then loaded scenes (given default content
    // when they have no camera) go to the hook objects.
    void announce_scene_changes();
    // Makes and starts the game object when the run mode becomes 3; stops and drops it when it leaves 3.
    void follow_run_mode(std::uint8_t run_mode);
    void run_update_hooks();
    // Jobs of worker threads, also those posted meanwhile, whatever the run mode.
    void drain_jobs();
    void update_world();
    // Renders, paints the GUI over and presents the frame; nothing when no frame is acquired.
    void update_render_data();
    void render_and_present();
    void take_requested_screenshot();
    void end_input_frame();
    void apply_cursor_capture();
    void finish_frame_timing(FrameStats::Clock::time_point step_start);

    // Fixed-step runs and input scripts (fixed_step.cpp). At the start: the stepped
    // input clock and the script, read from the run options.
    void start_scripted_run();
    // First in each frame step: the input clock moves to the frame, the frame waits
    // for background loads (fixed step), then the script's events of the frame go in.
    void begin_scripted_frame();
    // The one place a fixed-step frame waits: until no scene is loading, taking up
    // the jobs the loads post meanwhile.
    void wait_for_background_loads();
    // The frame factor and time stamp of a fixed step.
    void use_fixed_frame_time();

    // Renders a capture of the frame and writes it to each path (format by extension).
    void take_screenshot(const std::vector<std::filesystem::path>& paths);
    // The shut-down stop: the game object is stopped and dropped, the built-in one stopped.
    void stop_apps();
    void center_cursor();
    // Hides and confines the cursor, or shows and frees it.
    void apply_cursor_lock(bool lock);
    void forward_input(const input::sdl::Translation& translation, bool gui_consumed);

    std::unique_ptr<GuiState> gui_;
    std::string engine_title_ = "Tavik v0.0.1";
    Observable<MainInterface> before_render_;
    Observable<MainInterface> after_present_;
    Observable<MainInterface> after_resize_;
    Observable<MainInterface> on_exit_;
    std::unique_ptr<GpuState> gpu_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<overlay::OverlayPass> overlay_pass_;
    GpuInfo gpu_info_;
    Shared<State> state_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<Window> window_;
    bool minimized_ = false;
    // Absent when the gamepad facility could not start.
    std::unique_ptr<input::sdl::SdlGamepadFacility> gamepads_;
    // Absent when no audio device could be opened: the program is then silent.
    std::unique_ptr<AudioDevice> audio_device_;
    input::InputForwarder input_forwarder_;  // keeps the cursor-released flag
    std::unique_ptr<GameHooks> builtin_app_;
    std::unique_ptr<GameHooks> game_app_;
    bool game_app_started_ = false;
    // --edit-mode: switched on once the hook objects have run their first frame,
    // so that it holds the game as F9 does instead of a game that never started.
    bool edit_mode_pending_ = false;
    inspector::EditSelection edit_selection_;  // the node edit mode shows
    bool gui_active_ = false;
    bool pointer_free_ = true;
    bool cursor_locked_ = false;
    FrameStats frame_stats_;
    RunOptions options_;
    input::sdl::EventTranslator event_translator_;
    bool last_key_consumed_ = false;
    std::optional<input::InputScript> input_script_;
    std::unique_ptr<SteppedInputClock> stepped_clock_;  // fixed-step runs only
    std::optional<std::uint64_t> first_fixed_stamp_us_;
};

// Two lights and a fly camera for a scene that arrives without a camera.
void add_default_scene_content(Scene& scene);
// The environment picture the first active scene is given at start-up.
inline constexpr std::string_view environment_picture = "textures/environment/footprint_court.jpg";
// The completion callback of the start-up project: the first active scene
// starts loading the environment picture, and every loading or loaded scene
// without a camera gets the default content.
void on_project_opened(State& state);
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
