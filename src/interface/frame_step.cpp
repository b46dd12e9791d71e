// One frame of the engine, run for every redraw of the main window.

#include <SDL.h>

#include "helper/console_log.hpp"
#include "input/gamepad_pump.hpp"
#include "interface/main_interface.hpp"

namespace tavik {

void MainInterface::frame_step() {
    // 1. A minimised window runs frames only when the built-in object asks for them.
    if (minimized && !(builtin_app && builtin_app->should_run_frame())) return;

    // 2.
    const auto step_start = FrameStats::Clock::now();

    // 3. The screenshot sound plays through the sound worker here once that exists.
    if (input.keyboard.key(input::Key::F12).poll_trigger(false, false) != input::PressTrigger::None)
        screenshot_requested = true;
    // 4.
    if (gamepads) input::gamepad::poll_events(input, *gamepads, window->id());
    // 5. The window title follows the state's project here once the engine state exists.

    // 6.
    frame_stats.count_frame(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(FrameStats::Clock::now() - frame_stats.fps_clock).count()));
    // 7.
    frame_stats.advance_frame_factor(FrameStats::Clock::now(), wall_clock_us());

    // 8. Renderer data is built for new scenes here once the scene renderer exists.
    // 9. and 10. Present-mode and fullscreen changes of the state apply here once the engine state exists.

    // 11.
    run_gui();

    // 12. and 13. Unloaded and loaded scenes are announced here once the engine state exists.
    // 14. The game object follows the state's run mode here once the engine state exists.

    // 15. The state's run mode gates the update hooks once the engine state exists.
    const auto update_start = FrameStats::Clock::now();
    if (builtin_app) builtin_app->update(*this);
    if (game_app) game_app->update(*this);
    frame_stats.update_time_ms = elapsed_ms(update_start);

    // 16. Jobs of worker threads, also those posted meanwhile, whatever the run mode.
    {
        auto guard = state.write();
        const ExecutionQueue queue = guard->execution_queue;
        queue.drain(*guard);
    }
    // 17. State::update and the renderer-data refresh run here once the engine state exists.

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
    input.end_frame();
    // 26. The cursor lock follows the state's cursor settings here once the engine state exists.

    // 28.
    const auto frame_us = std::chrono::duration_cast<std::chrono::microseconds>(FrameStats::Clock::now() - step_start);
    frame_stats.finish_step(static_cast<float>(frame_us.count()));
}

void MainInterface::run_gui() {
    const auto start = FrameStats::Clock::now();
    gui_active = builtin_app != nullptr || game_app != nullptr;
    if (!gui_active) return;
    float ui_hooks_ms = 0.0f;
    // The state's pointer_free flag decides the cursor once the engine state exists.
    const bool pointer_free = true;
    gui->run(
        [&](GuiArea& root) {
            const auto hooks_start = FrameStats::Clock::now();
            if (builtin_app) builtin_app->ui(*this, root);
            if (game_app) game_app->ui(*this, root);
            ui_hooks_ms = elapsed_ms(hooks_start);
        },
        pointer_free);
    frame_stats.gui_run_time_ms = elapsed_ms(start);
    frame_stats.ui_hooks_time_ms = ui_hooks_ms;
}

}  // namespace tavik
