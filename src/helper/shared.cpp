#include "helper/shared.hpp"

#include <fmt/format.h>

namespace tavik::shared_detail {

HeldLocks& held_locks() {
    thread_local HeldLocks locks;
    return locks;
}

void note_lock(const void* cell, const char* kind) {
    HeldLocks& held = held_locks();
    if (held.holds(cell)) fatal(fmt::format("shared cell: {} lock while this thread already holds a lock on it", kind));
    held.add(cell);
}

}  // namespace tavik::shared_detail
