#include "input/clock.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace tavik::input {

namespace {

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::uint64_t wall_ms() {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // A clock set before 1970 still gives a usable, non-zero anchor.
    return since_epoch > 0 ? static_cast<std::uint64_t>(since_epoch) : 1;
}

const Clock& process_clock() {
    static const MonotonicClock clock;
    return clock;
}

std::atomic<const Clock*> override_clock{nullptr};

const Clock& current_clock() {
    const Clock* clock = override_clock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : process_clock();
}

}  // namespace

MonotonicClock::MonotonicClock() : anchor_ms_(wall_ms()), anchor_steady_ns_(steady_ns()) {}

std::uint64_t MonotonicClock::now_ms() const {
    const std::int64_t elapsed_ns = std::max<std::int64_t>(0, steady_ns() - anchor_steady_ns_);
    return anchor_ms_ + static_cast<std::uint64_t>(elapsed_ns / 1'000'000);
}

std::uint64_t now_millis() { return current_clock().now_ms(); }

std::uint64_t now_secs() { return now_millis() / 1000; }

ScopedClock::ScopedClock(const Clock& clock)
    : previous_(override_clock.exchange(&clock, std::memory_order_acq_rel)) {}

ScopedClock::~ScopedClock() { override_clock.store(previous_, std::memory_order_release); }

}  // namespace tavik::input
