#include "race/random.hpp"

#include <chrono>

namespace tavik_quil::random {

std::uint32_t clock_seed() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    if (since_epoch.count() < 0) return 1;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() % 1'000'000'000;
    return static_cast<std::uint32_t>(nanoseconds) | 1u;
}

float next_unit(std::uint32_t& state) {
    if (state == 0) state = clock_seed();
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * 0x1.0p-24f;
}

}  // namespace tavik_quil::random
