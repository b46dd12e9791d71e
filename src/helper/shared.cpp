/*
 * Holds the slow paths of the held-lock list, for locks past the in-place entries or released out
 * of order.
 */
#include "helper/shared.hpp"

#include <vector>

#include <fmt/format.h>

namespace tavik::shared_detail {

namespace {

// The held cells past the places of this thread's list, oldest first.
thread_local std::vector<const void*> spilled_cells;

}  // namespace

void HeldLocks::spill(const void* c) { spilled_cells.push_back(c); }

bool HeldLocks::spilled_holds(const void* c) const {
    for (const void* held : spilled_cells)
        if (held == c) return true;
    return false;
}

void HeldLocks::remove_older(const void* c) {
    // One index runs across both stores: with 24 places, entry 24 is the first spilled one.
    // Closing the gap may move it into the array, so the spilled list then drops its last.
    auto at = [this](std::size_t i) -> const void*& { return i < in_place ? cells_[i] : spilled_cells[i - in_place]; };
    for (std::size_t i = count_; i-- > 0;) {
        if (at(i) != c) continue;
        for (std::size_t j = i + 1; j < count_; ++j) at(j - 1) = at(j);
        --count_;
        if (count_ >= in_place) spilled_cells.pop_back();
        return;
    }
}

void second_lock(const char* kind) {
    fatal(fmt::format("shared cell: {} lock while this thread already holds a lock on it", kind));
}

}  // namespace tavik::shared_detail
