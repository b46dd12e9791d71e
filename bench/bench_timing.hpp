#pragma once

// What the benchmarks time with besides the library's own clock: the median
// of a run's samples and the calling thread's CPU time.

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tavik::bench {

// The frame goal of the CPU benchmarks: a quarter of a 60 Hz frame.
constexpr double quarter_of_a_60_hz_frame_ms = 1000.0 / 60.0 / 4.0;

// The upper middle sample; 0 without samples.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Milliseconds of CPU the calling thread has used.
inline double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace tavik::bench
