#include "race/random.hpp"

#include <atomic>
#include <chrono>

namespace tavik_quil::random {

namespace {

// The run's seed and how many states it has seeded; read and written on the main thread.
struct RunSeed {
    std::atomic<bool> set{false};
    std::atomic<std::uint32_t> seed{0};
    std::atomic<std::uint32_t> handed_out{0};
};

RunSeed& run_seed() {
    static RunSeed seed;
    return seed;
}

// Spreads neighbouring inputs over the whole range (a 32-bit finaliser).
std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

std::uint32_t clock_seed() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    if (since_epoch.count() < 0) return 1;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() % 1'000'000'000;
    return static_cast<std::uint32_t>(nanoseconds) | 1u;
}

void set_run_seed(std::optional<std::uint32_t> seed) {
    RunSeed& run = run_seed();
    run.seed = seed.value_or(0);
    run.handed_out = 0;
    run.set = seed.has_value();
}

std::uint32_t fresh_seed() {
    RunSeed& run = run_seed();
    if (!run.set) return clock_seed();
    return nth_seed(run.seed.load(), run.handed_out++);
}

std::uint32_t nth_seed(std::uint32_t seed, std::uint32_t n) { return mix(seed ^ mix(n + 0x9e3779b9u)) | 1u; }

float next_unit(std::uint32_t& state) {
    if (state == 0) state = fresh_seed();
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * 0x1.0p-24f;
}

}  // namespace tavik_quil::random
