#pragma once
// Fixed-step runs (`--fixed-dt`): every frame advances the world, the frame's
// time stamp and the input clock by the same step, and waits for the background
// loads it would otherwise take up whenever they happen to finish, so that two
// runs with the same input script repeat frame for frame.

#include <cstdint>

#include "input/clock.hpp"
#include "state/state.hpp"

namespace tavik {

// The input clock of a fixed-step run, installed while it lives: its time moves
// on by the step once per frame and stands still within a frame, so press lengths
// and key repeats count frames, not the machine's speed.
class SteppedInputClock final : public input::Clock {
public:
    explicit SteppedInputClock(double step_seconds);
    std::uint64_t now_ms() const override { return now_ms_; }
    // Frame numbers count from 1; frame 1 stands at the clock's start.
    void enter_frame(std::uint64_t frame);

private:
    std::uint64_t start_ms_;
    double step_ms_;
    std::uint64_t now_ms_;
    input::ScopedClock scope_{*this};
};

// The wall-clock stamp of frame `frame` (from 1) of a run whose first frame stood at `first_us`.
std::uint64_t fixed_frame_stamp_us(std::uint64_t first_us, double step_seconds, std::uint64_t frame);

// Whether work runs in the background that a fixed-step frame has to wait for:
// scene loads (their end reaches the state through its execution queue).
bool background_loads_running(const State& state);

}  // namespace tavik
