#pragma once
// Frame-rate and timing bookkeeping of the frame step: the frames of each whole
// second, the 1 %-low rate, the frame factor handed to the world update, and the
// phase timings. Every time here is measured on the monotonic clock.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tavik {

struct FrameStats {
    using Clock = std::chrono::steady_clock;

    // The longest frame the world is advanced by at once: a hitch (a scene load, a
    // debugger stop) becomes a slow frame instead of one huge step.
    static constexpr double longest_frame_seconds = 0.25;
    static constexpr std::size_t history_limit = 100;

    Clock::time_point fps_clock = Clock::now();
    std::uint64_t fps_mark_ms = 0;
    std::uint32_t frame_counter = 0;
    std::vector<float> frame_times;  // microseconds, since the last whole-second mark
    std::uint32_t fps = 0;
    std::uint32_t fps_low = 0;
    std::deque<std::uint32_t> fps_history;
    std::deque<std::uint32_t> fps_low_history;

    std::uint64_t last_frame_stamp_us = 0;  // wall clock of the last frame step; 0 before the first
    std::optional<Clock::time_point> last_frame_instant;
    float frame_factor = 1.0f;  // the last frame's length in seconds times 60
    std::uint64_t frame_number = 0;

    float update_time_ms = 0.0f;
    float state_update_time_ms = 0.0f;
    float render_data_time_ms = 0.0f;
    float render_time_ms = 0.0f;
    float gui_run_time_ms = 0.0f;
    float ui_hooks_time_ms = 0.0f;
    float gui_pass_time_ms = 0.0f;
    float frame_time_ms = 0.0f;
    std::uint32_t cpu_fps = 0;
    std::uint32_t gpu_fps = 0;
    bool gpu_time_valid = false;
    // The renderer's five timed passes, then the GUI pass.
    std::array<std::optional<float>, 6> gpu_pass_times{};

    // Counts this frame; once per whole second of `elapsed_ms` (since fps_clock)
    // publishes fps and fps_low and starts the next second.
    void count_frame(std::uint64_t elapsed_ms);
    // Advances the frame factor from the monotonic time since the last step,
    // clamped to longest_frame_seconds, and notes the wall-clock stamp.
    void advance_frame_factor(Clock::time_point now, std::uint64_t wall_clock_us);
    // The end of a step that lasted `frame_us`: frame time, rates, frame number.
    void finish_step(float frame_us);
};

// Milliseconds since `start`, from whole microseconds.
float elapsed_ms(FrameStats::Clock::time_point start);
// Microseconds since 1970 on the wall clock; a clock before 1970 ends the program.
std::uint64_t wall_clock_us();

}  // namespace tavik
