#pragma once
// The game's random draws: a 32-bit xorshift state (13, 17, 5) kept by each
// user. A state of 0 is seeded on its first draw: from the clock, or, in a
// run with a seed, from that seed, so that a repeated run draws the same.

#include <cstdint>
#include <optional>

namespace tavik_quil::random {

// The nanoseconds within the current second with the lowest bit set; 1 when
// the clock reads before 1970.
std::uint32_t clock_seed();
// The run's seed (none: the clock). With one, the states seeded from here on
// take their seeds one after another from it, the same in every run.
void set_run_seed(std::optional<std::uint32_t> seed);
// The seed of a state of 0: the run's next one, else the clock's; never 0.
// Every generator of the game is seeded here, so that no two start alike.
std::uint32_t fresh_seed();
// The `n`-th seed that a run with `seed` hands out; odd, the same in every run.
std::uint32_t nth_seed(std::uint32_t seed, std::uint32_t n);
// The next value in [0, 1): the stepped state's top 24 bits times 2^-24.
float next_unit(std::uint32_t& state);

}  // namespace tavik_quil::random
