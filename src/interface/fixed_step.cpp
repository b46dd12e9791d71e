// Fixed-step runs and input scripts in the frame step: the stepped clocks, the
// one wait for background loads, and the script's events of each frame.

#include "interface/fixed_step.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "helper/fatal.hpp"
#include "interface/main_interface.hpp"

namespace tavik {

SteppedInputClock::SteppedInputClock(double step_seconds)
    : start_ms_(input::MonotonicClock().now_ms()), step_ms_(step_seconds * 1000.0), now_ms_(start_ms_) {}

void SteppedInputClock::enter_frame(std::uint64_t frame) {
    const double elapsed = std::floor(static_cast<double>(frame - std::min<std::uint64_t>(frame, 1)) * step_ms_);
    now_ms_ = start_ms_ + static_cast<std::uint64_t>(std::min(elapsed, 1e15));
}

std::uint64_t fixed_frame_stamp_us(std::uint64_t first_us, double step_seconds, std::uint64_t frame) {
    const double elapsed = std::round(static_cast<double>(frame - std::min<std::uint64_t>(frame, 1)) * step_seconds * 1e6);
    return first_us + static_cast<std::uint64_t>(std::min(elapsed, 1e18));
}

bool background_loads_running(const State& state) {
    return std::any_of(state.scenes.begin(), state.scenes.end(),
                       [](const std::unique_ptr<Scene>& scene) { return scene->load_state == Scene::Loading; });
}

void MainInterface::start_scripted_run() {
    if (options_.fixed_dt) stepped_clock_ = std::make_unique<SteppedInputClock>(*options_.fixed_dt);
    if (!options_.input_script) return;
    // The command line was checked when it was read; a program that built its own
    // options with a broken script ends here, naming the file and line.
    auto script = input::read_input_script(*options_.input_script);
    if (!script) fatal("input script: " + script.error().to_string());
    input_script_ = std::move(script).value();
}

void MainInterface::begin_scripted_frame() {
    const std::uint64_t frame = frame_stats_.frame_number + 1;
    if (stepped_clock_) {
        stepped_clock_->enter_frame(frame);
        wait_for_background_loads();
    }
    if (input_script_)
        input_script_->apply(frame, state_.write()->frame_context.input,
                             {gui_->screen_size.width, gui_->screen_size.height});
}

void MainInterface::wait_for_background_loads() {
    for (;;) {
        {
            auto s = state_.write();
            if (!background_loads_running(*s)) return;
            const ExecutionQueue queue = s->execution_queue;
            queue.drain(*s);
            if (!background_loads_running(*s)) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void MainInterface::use_fixed_frame_time() {
    const double step = *options_.fixed_dt;
    frame_stats_.frame_factor = static_cast<float>(step * 60.0);
    if (!first_fixed_stamp_us_) first_fixed_stamp_us_ = frame_stats_.last_frame_stamp_us;
    frame_stats_.last_frame_stamp_us =
        fixed_frame_stamp_us(*first_fixed_stamp_us_, step, frame_stats_.frame_number + 1);
}

}  // namespace tavik
