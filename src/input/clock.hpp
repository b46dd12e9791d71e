#pragma once
// The time source of every input time stamp. Press timing only ever compares
// stamps of one run, so the clock is monotonic: a wall clock stepped back by the
// system would make "now - pressed_at" wrap around. Stamps still read as
// milliseconds since the Unix epoch, anchored once at the wall time of the first use.

#include <cstdint>

namespace tavik::input {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds; never decreases and never returns 0 (0 marks "no stamp").
    virtual std::uint64_t now_ms() const = 0;
};

// The process clock: wall time at first use plus steady time elapsed since.
class MonotonicClock final : public Clock {
public:
    MonotonicClock();
    std::uint64_t now_ms() const override;

private:
    std::uint64_t anchor_ms_;
    std::int64_t anchor_steady_ns_;
};

// Current time of the clock in use, in milliseconds and in whole seconds.
std::uint64_t now_millis();
std::uint64_t now_secs();

// Elapsed time that never wraps: 0 when `later` is not after `earlier`.
constexpr std::uint64_t elapsed_ms(std::uint64_t later, std::uint64_t earlier) {
    return later > earlier ? later - earlier : 0;
}

// Puts another clock in place for the lifetime of this object (tests script time
// with it). Not nestable across threads; input runs on the main thread only.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* previous_;
};

}  // namespace tavik::input
