// One frame of the engine, run for every redraw of the main window. The state
// is locked only for each step's own reading and writing, never while a hook runs.

#include <SDL.h>

#include "helper/console_log.hpp"
#include "input/gamepad_pump.hpp"
#include "interface/app_factory.hpp"
#include "interface/main_interface.hpp"
#include "interface/window_settings.hpp"

namespace tavik {

namespace {

template <typename Hook>
void on_both(MainInterface& app, Hook hook) {
    if (app.builtin_app) hook(*app.builtin_app);
    if (app.game_app) hook(*app.game_app);
}

}  // namespace

void MainInterface::frame_step() {
    // 1. A minimised window runs frames only when the built-in object asks for them.
    if (minimized && !(builtin_app && builtin_app->should_run_frame())) return;

    // 2.
    const auto step_start = FrameStats::Clock::now();

    {
        auto s = state.write();
        // 3. The screenshot sound plays through the sound worker here once the state can play sounds.
        if (s->frame_context.input.keyboard.key(input::Key::F12).poll_trigger(false, false) != input::PressTrigger::None)
            screenshot_requested = true;
        // 4.
        if (gamepads) input::gamepad::poll_events(s->frame_context.input, *gamepads, window->id());
        // 5.
        if (auto title = project_window_title(s->project.name, s->project.version); title && *title != window->title())
            window->set_title(*title);
    }

    // 6.
    frame_stats.count_frame(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(FrameStats::Clock::now() - frame_stats.fps_clock).count()));
    // 7.
    frame_stats.advance_frame_factor(FrameStats::Clock::now(), wall_clock_us());

    // 8. Renderer data is built for new scenes here once the scene renderer exists.
    // 9.
    apply_rendering_changes();
    // 10.
    if (fullscreen_changed) {
        fullscreen_changed = false;
        window->set_fullscreen(fullscreen);
    }

    // 11.
    run_gui();

    // 12. Nodes that left their scenes, then unloaded and loaded scenes.
    std::vector<std::uint32_t> removed_nodes, unloaded, loaded;
    {
        auto s = state.write();
        removed_nodes = std::exchange(s->removed_node_ids, {});
        unloaded = std::exchange(s->unloaded_scene_ids, {});
        loaded = std::exchange(s->loaded_scene_ids, {});
    }
    for (std::uint32_t id : removed_nodes) on_both(*this, [&](GameHooks& h) { h.node_removed(*this, id); });
    for (std::uint32_t id : unloaded) on_both(*this, [&](GameHooks& h) { h.scene_unloaded(*this, id); });
    // 13.
    for (std::uint32_t id : loaded) {
        {
            auto s = state.write();
            Scene* scene = s->find_scene(id);
            if (scene != nullptr && scene->cameras.empty()) add_default_scene_content(*scene);
        }
        on_both(*this, [&](GameHooks& h) { h.scene_loaded(*this, id); });
    }

    // 14.
    const std::uint8_t run_mode = state.read()->run_mode;
    if (run_mode == 3 && !game_app_started) {
        game_app_started = true;
        if (const AppFactory* factory = registered_app_factory()) {
            if (std::unique_ptr<GameHooks> made = (*factory)()) {
                made->start(*this);
                const std::vector<std::uint32_t> ids = collect_loaded_scene_ids(state.read()->scenes);
                for (std::uint32_t id : ids) made->scene_loaded(*this, id);
                game_app = std::move(made);
            }
        }
    } else if (run_mode != 3 && game_app_started) {
        game_app_started = false;
        if (auto app = std::move(game_app)) app->stop(*this);
    }

    // 15.
    if (run_mode != 0) {
        const auto update_start = FrameStats::Clock::now();
        on_both(*this, [&](GameHooks& h) { h.update(*this); });
        frame_stats.update_time_ms = elapsed_ms(update_start);
    }

    // 16. Jobs of worker threads, also those posted meanwhile, whatever the run mode.
    {
        auto s = state.write();
        const ExecutionQueue queue = s->execution_queue;
        queue.drain(*s);
    }

    // 17.
    if (state.read()->run_mode != 0) {
        const auto world_start = FrameStats::Clock::now();
        auto s = state.write();
        const float physics_us = s->update(frame_stats.last_frame_stamp_us, frame_stats.frame_factor,
                                           frame_stats.frame_number);
        frame_stats.state_update_time_ms = physics_us / 1000.0f;
        // The renderer's shared state and each scene's render data are refreshed here once the renderer exists.
        frame_stats.render_data_time_ms = elapsed_ms(world_start) - frame_stats.state_update_time_ms;
    }

    // 18.
    before_render.notify_direct(*this);

    // 19.
    std::optional<GpuFrame> frame = gpu->acquire_frame();
    if (frame) {
        // 20. The scenes are rendered into the frame here once the scene renderer exists;
        // until then the frame starts cleared.
        const auto render_start = FrameStats::Clock::now();
        frame_stats.gpu_pass_times.fill(std::nullopt);
        gpu::ColorAttachment clear;
        clear.view = frame->view;
        clear.clear_value = {0, 0, 0, 1};
        gpu->device().begin_render_pass({.label = "frame clear", .color_attachments = {clear}}).end();
        frame_stats.render_time_ms = elapsed_ms(render_start);

        // 21.
        const auto gui_start = FrameStats::Clock::now();
        if (gui_active) gui->paint(*gpu, frame->view);
        frame_stats.gui_pass_time_ms = elapsed_ms(gui_start);

        // 22. and 23.
        gpu->submit();
        after_present.notify_direct(*this);
    }

    // 24.
    if (screenshot_requested) {
        take_screenshot(default_screenshot_paths);
        screenshot_requested = false;
    }
    // 25.
    state.write()->frame_context.input.end_frame();
    // 26.
    pointer_free = tavik::pointer_free(cursor_settings, window->fullscreen(), input_forwarder.cursor_released());
    apply_cursor_lock(cursor_lock_wanted(cursor_settings, pointer_free));

    // 28.
    const auto frame_us = std::chrono::duration_cast<std::chrono::microseconds>(FrameStats::Clock::now() - step_start);
    frame_stats.finish_step(static_cast<float>(frame_us.count()));
    state.write()->frame_number = frame_stats.frame_number;
}

void MainInterface::run_gui() {
    const auto start = FrameStats::Clock::now();
    gui_active = builtin_app != nullptr || game_app != nullptr;
    if (!gui_active) return;
    float ui_hooks_ms = 0.0f;
    gui->run(
        [&](GuiArea& root) {
            const auto hooks_start = FrameStats::Clock::now();
            on_both(*this, [&](GameHooks& h) { h.ui(*this, root); });
            ui_hooks_ms = elapsed_ms(hooks_start);
        },
        pointer_free);
    frame_stats.gui_run_time_ms = elapsed_ms(start);
    frame_stats.ui_hooks_time_ms = ui_hooks_ms;
}

}  // namespace tavik
