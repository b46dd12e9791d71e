#pragma once
// The game's random draws: a 32-bit xorshift state (13, 17, 5) kept by each
// user. A state of 0 is seeded from the clock on its first draw.

#include <cstdint>

namespace tavik_quil::random {

// The nanoseconds within the current second with the lowest bit set; 1 when
// the clock reads before 1970.
std::uint32_t clock_seed();
// The next value in [0, 1): the stepped state's top 24 bits times 2^-24.
float next_unit(std::uint32_t& state);

}  // namespace tavik_quil::random
