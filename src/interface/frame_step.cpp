// One frame of the engine, run for every redraw of the main window. The state
// is locked only for each step's own reading and writing, never while a hook runs.

#include <SDL.h>

#include "helper/concurrency/thread.hpp"
#include "helper/console_log.hpp"
#include "input/gamepad_pump.hpp"
#include "inspector/imgui_node_window.hpp"
#include "interface/app_factory.hpp"
#include "interface/edit_mode.hpp"
#include "interface/main_interface.hpp"
#include "interface/window_settings.hpp"
#include "state/scene/utilities/worker_jobs.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::frame_step";

// Calls the hook on the built-in app first, then on the game's; either may be null and is then
// skipped.
template <typename Hook>
void on_both(const std::unique_ptr<GameHooks>& builtin_app, const std::unique_ptr<GameHooks>& game_app, Hook hook) {
    if (builtin_app) hook(*builtin_app);
    if (game_app) hook(*game_app);
}

}  // namespace

void MainInterface::frame_step() {
    // A skipped step leaves the clocks and the frame number untouched, so the next step that runs
    // measures the whole gap.
    if (!frame_runs()) return;
    const auto step_start = FrameStats::Clock::now();
    begin_scripted_frame();

    serve_screenshot_key();
    serve_edit_mode();
    // The last frame's overlay was drawn (and captured by any screenshot since). In
    // edit mode the hooks draw none: the held game's last one stays up.
    if (!state_.read()->edit_mode) engine_->overlay_.clear();
    poll_gamepads();
    update_window_title();
    advance_frame_clocks();
    apply_settings_in_force();
    pick_in_edit_mode();
    run_gui();
    announce_scene_changes();
    // Read once, so that starting or stopping the game app and running the update hooks go by the
    // same mode even if a hook changes it in between.
    const std::uint8_t run_mode = state_.read()->run_mode;
    follow_run_mode(run_mode);
    // In edit mode the hook objects stand still with their scenes.
    if (run_mode != 0 && !state_.read()->edit_mode) run_update_hooks();
    // The switch waits until this frame's update hooks have run, and comes before the jobs and the
    // world update.
    if (edit_mode_pending_) {
        edit_mode_pending_ = false;
        switch_edit_mode_on(*state_.write());
    }
    drain_jobs();
    // A fixed-step run repeats frame for frame: a spawn the hooks started this
    // frame is placed this frame, however long its worker takes.
    if (options_.fixed_dt) engine_->wait_for_spawns();
    engine_->finish_spawns();
    engine_->follow_music_volumes();
    // A job may have changed the run mode.
    if (state_.read()->run_mode != 0) update_world();
    update_render_data();
    before_render_.notify_direct(*this);
    render_and_present();
    take_requested_screenshot();
    end_input_frame();
    apply_cursor_capture();
    finish_frame_timing(step_start);
}

// While minimized, only the built-in app can keep frames running; the game app is not asked.
bool MainInterface::frame_runs() { return !minimized_ || (builtin_app_ && builtin_app_->should_run_frame()); }

void MainInterface::serve_screenshot_key() {
    auto s = state_.write();
    if (s->frame_context.input.keyboard.key(input::Key::F12).poll_trigger(false, false) == input::PressTrigger::None)
        return;
    // The request is served later in the same step by take_requested_screenshot(), after
    // rendering.
    engine_->request_screenshot();
    // The file is read on a worker; the state plays it once when the job reaches it.
    concurrency::start_thread("screenshot sound", [queue = s->execution_queue] {
        // The thread gets a copy of the queue and no reference to the state, whose lock is
        // released when this function returns. The lambda is handed the state as an argument
        // instead of capturing it.
        sound_file_worker("sounds/screenshot.ogg", 1.0f, queue, [](State& state, SoundFileJob job) {
            state.play_sound_file_once(job.path, job.path, std::move(job.bytes), job.volume);
        });
    }).detach();
}

void MainInterface::serve_edit_mode() {
    auto s = state_.write();
    serve_edit_mode_key(*s);
    serve_debug_keys(*s);
}

void MainInterface::poll_gamepads() {
    // Without a gamepad subsystem the pointer is null and the state is not locked at all.
    if (gamepads_) input::gamepad::poll_events(state_.write()->frame_context.input, *gamepads_, window_->id());
}

void MainInterface::update_window_title() {
    auto s = state_.read();
    // Comparing with the present title keeps the window from being retitled every frame.
    if (auto title = project_window_title(s->project.name, s->project.version); title && *title != window_->title())
        window_->set_title(*title);
}

void MainInterface::advance_frame_clocks() {
    frame_stats_.count_frame(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(FrameStats::Clock::now() - frame_stats_.fps_clock)
            .count()));
    frame_stats_.advance_frame_factor(FrameStats::Clock::now(), wall_clock_us());
    // Has to follow advance_frame_factor(): it overwrites the measured factor and stamp, and in
    // the first fixed frame takes the stamp just noted as the start of its own count. The fps
    // counters above keep measuring real time.
    if (options_.fixed_dt) use_fixed_frame_time();
}

void MainInterface::apply_settings_in_force() {
    apply_rendering_changes();
    apply_fullscreen();
    apply_volume();
}

void MainInterface::apply_rendering_changes() {
    auto s = state_.write();
    RenderingInForce& rendering = s->settings.rendering;
    // Each flag is cleared as it is served, so the GPU is reconfigured once per change and not
    // every frame.
    if (rendering.present_mode_changed) {
        rendering.present_mode_changed = false;
        gpu_->set_present_mode(rendering.values.present_mode);
    }
    if (rendering.msaa_changed) {
        rendering.msaa_changed = false;
        log_info(log_target, "msaa: {}x (adapter max {}x)", rendering.values.msaa, gpu_info_.max_msaa_samples);
        gpu_->set_msaa_samples(rendering.values.msaa);
    }
}

void MainInterface::apply_fullscreen() {
    auto s = state_.write();
    ProjectSettingsInForce& settings = s->settings;
    // A hook's request replaces the project's setting in force.
    if (auto requested = std::exchange(engine_->fullscreen_request_, std::nullopt)) {
        // The request goes through the settings, so the value in force matches the window and the
        // code below serves both sources. std::exchange has already emptied the request, so it
        // acts once.
        settings.fullscreen = *requested;
        settings.fullscreen_changed = true;
    }
    if (!settings.fullscreen_changed) return;
    settings.fullscreen_changed = false;
    window_->set_fullscreen(settings.fullscreen);
}

void MainInterface::apply_volume() {
    auto s = state_.write();
    ProjectSettingsInForce& settings = s->settings;
    if (!settings.volume_changed) return;
    settings.volume_changed = false;
    if (!s->frame_context.audio_output) return;
    auto output = s->frame_context.audio_output.write();
    output->master_volume = settings.volume;
    output->volume_changed = true;
}

void MainInterface::run_gui() {
    const auto start = FrameStats::Clock::now();
    // Kept for render_and_present(), which must paint the GUI only in a frame where it was run
    // here.
    gui_active_ = builtin_app_ != nullptr || game_app_ != nullptr;
    if (!gui_active_) return;
    float ui_hooks_ms = 0.0f;
    // pointer_free_ still holds what apply_cursor_capture() decided at the end of the previous
    // step.
    gui_->run(
        [&](GuiArea& root) {
            const auto hooks_start = FrameStats::Clock::now();
            on_both(builtin_app_, game_app_, [&](GameHooks& h) { h.ui(*engine_, root); });
            ui_hooks_ms = elapsed_ms(hooks_start);
            // The write lock is taken only now, after the ui hooks have returned, because they run
            // unlocked and may lock the state. This window's time counts in the GUI run time but
            // not in the hooks' time.
            inspector::draw_node_window(*state_.write(), edit_selection_);
        },
        pointer_free_);
    frame_stats_.gui_run_time_ms = elapsed_ms(start);
    frame_stats_.ui_hooks_time_ms = ui_hooks_ms;
}

// A click the GUI left to the view picks the node under it (GUI clicks never
// reach the engine's input).
void MainInterface::pick_in_edit_mode() {
    edit_selection_.pick_on_click(*state_.write(), gui_->screen_size.width, gui_->screen_size.height);
}

void MainInterface::announce_scene_changes() {
    std::vector<std::uint32_t> removed_nodes, unloaded, loaded;
    {
        auto s = state_.write();
        // The lists are swapped for empty ones under a single lock and announced after it is
        // released. Whatever the hooks remove, load or unload meanwhile lands in the fresh lists
        // and is announced in the next frame.
        removed_nodes = std::exchange(s->removed_node_ids, {});
        unloaded = std::exchange(s->unloaded_scene_ids, {});
        loaded = std::exchange(s->loaded_scene_ids, {});
    }
    for (std::uint32_t id : removed_nodes)
        on_both(builtin_app_, game_app_, [&](GameHooks& h) { h.node_removed(*engine_, id); });
    // The renderer drops all unloaded scenes before the first scene_unloaded hook runs.
    for (std::uint32_t id : unloaded) renderer_->forget_scene(id);
    for (std::uint32_t id : unloaded)
        on_both(builtin_app_, game_app_, [&](GameHooks& h) { h.scene_unloaded(*engine_, id); });
    for (std::uint32_t id : loaded) {
        {
            auto s = state_.write();
            Scene* scene = s->find_scene(id);
            // The scene can be gone by now, for instance removed by a hook called for an earlier
            // id. One without a camera gets default content before scene_loaded, so the hooks
            // already find it there.
            if (scene != nullptr && scene->cameras.empty()) add_default_scene_content(*scene);
        }
        on_both(builtin_app_, game_app_, [&](GameHooks& h) { h.scene_loaded(*engine_, id); });
    }
}

void MainInterface::follow_run_mode(std::uint8_t run_mode) {
    if (run_mode == game_run_mode && !game_app_started_) {
        // Set before the factory is looked up, so a missing factory or an empty result is tried
        // once per entry into game mode and not every frame.
        game_app_started_ = true;
        const AppFactory* factory = registered_app_factory();
        if (!factory) return;
        std::unique_ptr<GameHooks> made = (*factory)();
        if (!made) return;
        made->start(*engine_);
        // Scenes loaded before the app existed were announced without it, so it is told of them
        // here, after start(). The ids are copied out first, which releases the read lock before
        // the hooks run.
        const std::vector<std::uint32_t> ids = collect_loaded_scene_ids(state_.read()->scenes);
        for (std::uint32_t id : ids) made->scene_loaded(*engine_, id);
        game_app_ = std::move(made);
    } else if (run_mode != game_run_mode && game_app_started_) {
        game_app_started_ = false;
        // Moving the pointer out leaves game_app_ null while stop() runs; the app is destroyed
        // right after. It is null here if no app was made.
        if (auto app = std::move(game_app_)) app->stop(*engine_);
    }
}

void MainInterface::run_update_hooks() {
    const auto update_start = FrameStats::Clock::now();
    on_both(builtin_app_, game_app_, [&](GameHooks& h) { h.update(*engine_); });
    frame_stats_.update_time_ms = elapsed_ms(update_start);
}

void MainInterface::drain_jobs() {
    auto s = state_.write();
    // The queue is copied because the jobs receive the whole state, the queue's own field
    // included. They run under this write lock, so they must work on the state they are handed and
    // not lock it again.
    const ExecutionQueue queue = s->execution_queue;
    queue.drain(*s);
}

void MainInterface::update_world() {
    auto s = state_.write();
    // The frame number passed is the count of finished steps, so the first step passes 0. The call
    // returns microseconds, converted below.
    const float physics_us =
        s->update(frame_stats_.last_frame_stamp_us, frame_stats_.frame_factor, frame_stats_.frame_number);
    frame_stats_.state_update_time_ms = physics_us / 1000.0f;
}

void MainInterface::update_render_data() {
    const auto start = FrameStats::Clock::now();
    // Runs after the jobs and the world update, so the renderer picks up what they changed in this
    // frame.
    renderer_->update(*state_.write());
    frame_stats_.render_data_time_ms = elapsed_ms(start);
}

void MainInterface::render_and_present() {
    std::optional<GpuFrame> frame = gpu_->acquire_frame();
    // Without a frame to draw into, nothing is submitted, after_present_ is not notified and the
    // render timings keep their last values; the rest of the step still runs.
    if (!frame) return;
    const auto render_start = FrameStats::Clock::now();
    // A frame without any camera to draw shows the clear colour.
    gpu::ColorAttachment clear;
    clear.view = frame->view;
    clear.clear_value = {0, 0, 0, 1};
    // The pass is ended at once and draws nothing; it exists for its clear.
    gpu_->device().begin_render_pass({.label = "frame clear", .color_attachments = {clear}}).end();
    const SurfaceConfiguration& surface = gpu_->config();
    renderer_->render(*state_.write(), {frame->view, frame->msaa_view, surface.width, surface.height});
    frame_stats_.gpu_pass_times = renderer_->gpu_pass_times();
    frame_stats_.render_time_ms = elapsed_ms(render_start);
    // Drawn after the scene and before the GUI, so the overlay covers the scene and the GUI covers
    // the overlay.
    overlay_pass_->draw(engine_->overlay_, frame->view);

    const auto gui_start = FrameStats::Clock::now();
    if (gui_active_) gui_->paint(*gpu_, frame->view);
    const std::optional<float> gui_gpu_ms = gui_active_ ? gui_->gpu_time() : std::nullopt;
    // Has to come after the renderer's times are assigned above, since that replaces the whole
    // array, this slot included.
    frame_stats_.gpu_pass_times[static_cast<std::size_t>(TimerKind::Gui)] = gui_gpu_ms;
    frame_stats_.gui_pass_time_ms = elapsed_ms(gui_start);

    gpu_->submit();
    after_present_.notify_direct(*this);
}

void MainInterface::take_requested_screenshot() {
    if (!engine_->screenshot_requested_) return;
    take_screenshot(default_screenshot_paths);
    engine_->screenshot_requested_ = false;
}

// Runs after the hooks, the jobs and the world update, so all of them see the same frame's input.
void MainInterface::end_input_frame() { state_.write()->frame_context.input.end_frame(); }

void MainInterface::apply_cursor_capture() {
    // The capture modes are declared in cursor-mode order: always, only in fullscreen, never.
    constexpr std::uint8_t never_captured = 2;
    // When capture is not allowed, the project's setting is replaced by the never mode; the force
    // and lock wishes are passed on unchanged.
    const std::uint8_t mode = engine_->cursor_capture_allowed_
                                  ? static_cast<std::uint8_t>(state_.read()->settings.mouse_capture)
                                  : never_captured;
    const CursorSettings cursor{mode, engine_->force_cursor_capture_, engine_->cursor_lock_enabled_};
    // Edit mode wants the cursor to pick with, whatever the game asked for.
    pointer_free_ = state_.read()->edit_mode ||
                    tavik::pointer_free(cursor, window_->fullscreen(), input_forwarder_.cursor_released());
    // Stored in the input state for the engine's side and in the member for the next run_gui().
    state_.write()->frame_context.input.mouse.pointer_free = pointer_free_;
    apply_cursor_lock(cursor_lock_wanted(cursor, pointer_free_));
}

void MainInterface::finish_frame_timing(FrameStats::Clock::time_point step_start) {
    const auto frame_us = std::chrono::duration_cast<std::chrono::microseconds>(FrameStats::Clock::now() - step_start);
    frame_stats_.finish_step(static_cast<float>(frame_us.count()));
    // finish_step() has already counted this step, so the state reads 1 after the first one.
    state_.write()->frame_number = frame_stats_.frame_number;
}

}  // namespace tavik
