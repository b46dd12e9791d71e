#pragma once
// SmallSharedMutex: a reader/writer lock in one 32-bit word, for the cells of
// Shared<T> (a scene holds one per node and component, so the 56 bytes of a
// std::shared_mutex add up). Waiters sleep on the word (atomic wait); the
// unlock that leaves the word free wakes them, when there are any. Like the
// platform's default reader/writer lock it lets new readers in while a writer
// waits.

#include <atomic>
#include <cstdint>

namespace tavik {

class SmallSharedMutex {
public:
    SmallSharedMutex() = default;
    SmallSharedMutex(const SmallSharedMutex&) = delete;
    SmallSharedMutex& operator=(const SmallSharedMutex&) = delete;

    void lock() noexcept {
        std::uint32_t seen = state_.load(std::memory_order_relaxed);
        for (;;) {
            if ((seen & (writer | readers)) == 0) {
                if (state_.compare_exchange_weak(seen, seen | writer, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
                    return;
                continue;
            }
            sleep_on(seen);
            seen = state_.load(std::memory_order_relaxed);
        }
    }
    void unlock() noexcept {
        if ((state_.exchange(0, std::memory_order_release) & sleepers) != 0) state_.notify_all();
    }

    void lock_shared() noexcept {
        std::uint32_t seen = state_.load(std::memory_order_relaxed);
        for (;;) {
            if ((seen & writer) == 0) {
                if (state_.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire, std::memory_order_relaxed))
                    return;
                continue;
            }
            sleep_on(seen);
            seen = state_.load(std::memory_order_relaxed);
        }
    }
    void unlock_shared() noexcept {
        const std::uint32_t before = state_.fetch_sub(1, std::memory_order_release);
        // The last reader out wakes whoever sleeps on the word (a writer).
        if ((before & readers) == 1 && (before & sleepers) != 0) {
            state_.fetch_and(~sleepers, std::memory_order_relaxed);
            state_.notify_all();
        }
    }

private:
    static constexpr std::uint32_t writer = 1u << 31;
    // Raised by a thread before it sleeps on the word, so that an unlock
    // without sleepers wakes nobody (and costs no call).
    static constexpr std::uint32_t sleepers = 1u << 30;
    static constexpr std::uint32_t readers = sleepers - 1;

    // Sleeps while the word holds what was seen, with the sleepers bit
    // raised; a word that changed meanwhile is looked at again at once.
    void sleep_on(std::uint32_t seen) noexcept {
        if ((seen & sleepers) == 0 &&
            !state_.compare_exchange_strong(seen, seen | sleepers, std::memory_order_relaxed))
            return;
        state_.wait(seen | sleepers, std::memory_order_relaxed);
    }

    // The writer bit or the number of readers, and the sleepers bit.
    std::atomic<std::uint32_t> state_{0};
};

}  // namespace tavik
