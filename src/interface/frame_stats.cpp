/*
 * Turns the timings of single frame steps into frame rates, the 1 %-low rate and the frame factor.
 * A step calls count_frame and advance_frame_factor early and finish_step at its end, so the frame
 * times behind a published second come from steps already finished. frame_times holds
 * microseconds, while the fields ending in _ms hold milliseconds.
 */
#include "interface/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "helper/checked.hpp"
#include "helper/fatal.hpp"

namespace tavik {

void FrameStats::count_frame(std::uint64_t elapsed) {
    ++frame_counter;
    // Compares whole seconds: with the mark at 1000, 1999 still returns and 2003 publishes.
    // Without a finished step there is nothing to rank, so publishing waits.
    if (elapsed / 1000 <= fps_mark_ms / 1000 || frame_times.empty()) return;
    fps_mark_ms = elapsed;
    fps = frame_counter;
    fps_history.push_back(fps);

    std::vector<float> slowest_first = frame_times;
    std::sort(slowest_first.begin(), slowest_first.end(), std::greater<>());
    const float n = static_cast<float>(slowest_first.size());
    // Rank of the 1 % slowest frame, from 0: 250 frames give ceil(2.5) - 1 = 2, the third slowest;
    // 60 frames give 0, the slowest.
    const float k = std::max(std::ceil(n * 0.01f) - 1.0f, 0.0f);
    const auto index = static_cast<std::size_t>(k);
    const float slow = index < slowest_first.size() ? slowest_first[index] : slowest_first.back();
    fps_low = checked::saturating_cast<std::uint32_t>(1'000'000.0f / slow);
    fps_low_history.push_back(fps_low);

    if (fps_history.size() > history_limit) {
        fps_history.pop_front();
        if (!fps_low_history.empty()) fps_low_history.pop_front();
    }
    frame_counter = 0;
    frame_times.clear();
}

void FrameStats::advance_frame_factor(Clock::time_point now, std::uint64_t wall_clock) {
    // The first step has no predecessor and keeps the factor as it is. Later, 1/60 s gives 1.0 and
    // the 0.25 s cap gives 15.
    if (last_frame_instant && *last_frame_instant < now) {
        const double seconds = std::chrono::duration<double>(now - *last_frame_instant).count();
        frame_factor = static_cast<float>(std::min(seconds, longest_frame_seconds) * 60.0);
    }
    last_frame_instant = now;
    last_frame_stamp_us = wall_clock;
}

void FrameStats::finish_step(float frame_us) {
    frame_time_ms = frame_us / 1000.0f;
    frame_times.push_back(frame_us);
    cpu_fps = checked::saturating_cast<std::uint32_t>(1000.0f / (render_data_time_ms + render_time_ms + update_time_ms));
    float gpu_total = 0.0f;
    for (std::size_t i : {0u, 1u, 3u, 4u}) gpu_total += gpu_pass_times[i].value_or(0.0f);
    gpu_time_valid = gpu_total > 0.0f;
    gpu_fps = checked::saturating_cast<std::uint32_t>(1000.0f / gpu_total);
    ++frame_number;
}

float elapsed_ms(FrameStats::Clock::time_point start) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(FrameStats::Clock::now() - start).count();
    return static_cast<float>(us) / 1000.0f;
}

std::uint64_t wall_clock_us() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
    if (us < 0) fatal("SystemTime before UNIX EPOCH!");
    return static_cast<std::uint64_t>(us);
}

}  // namespace tavik
