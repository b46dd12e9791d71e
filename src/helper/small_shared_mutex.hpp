#pragma once
// SmallSharedMutex: a reader/writer lock in one 32-bit word, for the cells of
// Shared<T> (a scene holds one per node and component, so the 56 bytes of a
// std::shared_mutex add up). Waiters sleep on the word (atomic wait); the
// unlock that leaves the word free wakes them. Like the platform's default
// reader/writer lock it lets new readers in while a writer waits.

#include <atomic>
#include <cstdint>

namespace tavik {

class SmallSharedMutex {
public:
    SmallSharedMutex() = default;
    SmallSharedMutex(const SmallSharedMutex&) = delete;
    SmallSharedMutex& operator=(const SmallSharedMutex&) = delete;

    void lock() noexcept {
        std::uint32_t seen = 0;
        while (!state_.compare_exchange_weak(seen, writer, std::memory_order_acquire, std::memory_order_relaxed)) {
            if (seen != 0) state_.wait(seen, std::memory_order_relaxed);
            seen = 0;
        }
    }
    void unlock() noexcept {
        state_.store(0, std::memory_order_release);
        state_.notify_all();
    }

    void lock_shared() noexcept {
        std::uint32_t seen = state_.load(std::memory_order_relaxed);
        for (;;) {
            if ((seen & writer) != 0) {
                state_.wait(seen, std::memory_order_relaxed);
                seen = state_.load(std::memory_order_relaxed);
                continue;
            }
            if (state_.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire, std::memory_order_relaxed))
                return;
        }
    }
    void unlock_shared() noexcept {
        if (state_.fetch_sub(1, std::memory_order_release) == 1) state_.notify_all();
    }

private:
    static constexpr std::uint32_t writer = 1u << 31;
    // The writer bit, or the number of readers.
    std::atomic<std::uint32_t> state_{0};
};

}  // namespace tavik
