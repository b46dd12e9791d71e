/*
 * Hands out runtime ids by locking the one counter that belongs to the requested kind, so threads
 * asking for different kinds do not wait for each other.
 */
#include "state/common/id_manager.hpp"

#include <array>
#include <mutex>

namespace tavik::id_manager {

namespace {

struct Counter {
    std::mutex mutex;
    std::uint32_t value = 1;
};

// Camera has to stay the last enumerator: a kind declared after it would index past the array.
constexpr std::size_t kind_count = static_cast<std::size_t>(IdKind::Camera) + 1;

Counter& counter(IdKind kind) {
    // A function-local static is created once, also under contention.
    static std::array<Counter, kind_count> counters;
    return counters[static_cast<std::size_t>(kind)];
}

}  // namespace

std::uint32_t next_id(IdKind kind) {
    Counter& c = counter(kind);
    std::lock_guard lock(c.mutex);
    std::uint32_t id = c.value;
    // After id 4294967295 the sum wraps to 0, so the counter restarts at 1.
    c.value = id + 1 == 0 ? 1 : id + 1;
    return id;
}

}  // namespace tavik::id_manager
