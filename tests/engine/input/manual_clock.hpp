#pragma once
// A clock the test moves by hand, installed for the lifetime of the object.

#include <cstdint>

#include "input/clock.hpp"

namespace tavik::input::testing {

class ManualClock final : public Clock {
public:
    // Starts well after zero: 0 is the "no stamp" value of the press records.
    explicit ManualClock(std::uint64_t start_ms = 1'000'000) : now_(start_ms), scope_(*this) {}
    std::uint64_t now_ms() const override { return now_; }
    void advance(std::uint64_t ms) { now_ += ms; }
    void set(std::uint64_t ms) { now_ = ms; }

private:
    std::uint64_t now_;
    ScopedClock scope_;
};

}  // namespace tavik::input::testing
