// The one-word reader/writer lock of the shared cells: writers exclude
// everyone, readers share, and whoever sleeps on the word wakes when it is let go.
#include "helper/small_shared_mutex.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tavik {
namespace {

using namespace std::chrono_literals;

// Spins until the flag is raised or two seconds pass; answers whether it was raised.
bool raised_soon(const std::atomic<bool>& flag) {
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (!flag.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    return flag.load();
}

TEST(SmallSharedMutex, WritersExcludeEachOtherAndReadersSeeNoHalfWrite) {
    SmallSharedMutex mutex;
    int first = 0;
    int second = 0;
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                mutex.lock();
                ++first;
                ++second;
                mutex.unlock();
            }
        });
    for (int r = 0; r < 3; ++r)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                mutex.lock_shared();
                if (first != second) torn = true;
                mutex.unlock_shared();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(first, 80000);
    EXPECT_EQ(second, 80000);
    EXPECT_FALSE(torn);
}

TEST(SmallSharedMutex, TwoReadersHoldTheLockAtOnce) {
    SmallSharedMutex mutex;
    std::atomic<bool> second_in{false};
    mutex.lock_shared();
    std::thread other([&] {
        mutex.lock_shared();
        second_in = true;
        mutex.unlock_shared();
    });
    EXPECT_TRUE(raised_soon(second_in)) << "the second reader waited for the first";
    mutex.unlock_shared();
    other.join();
}

// A writer that found readers, and a reader that found a writer, sleep on the
// word; the last unlock wakes them. A lost wake-up would hang the join.
TEST(SmallSharedMutex, ASleeperWakesWhenTheLastHolderLetsGo) {
    struct Case {
        const char* name;
        bool held_for_writing;
        bool waiter_writes;
    };
    const Case cases[] = {{"writer after two readers", false, true},
                          {"reader after a writer", true, false},
                          {"writer after a writer", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallSharedMutex mutex;
        const auto take = [&](bool write) { write ? mutex.lock() : mutex.lock_shared(); };
        const auto let_go = [&](bool write) { write ? mutex.unlock() : mutex.unlock_shared(); };
        take(c.held_for_writing);
        if (!c.held_for_writing) take(false);
        std::atomic<bool> in{false};
        std::thread waiter([&] {
            take(c.waiter_writes);
            in = true;
            let_go(c.waiter_writes);
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(in) << "in while the lock was held";
        if (!c.held_for_writing) {
            let_go(false);
            std::this_thread::sleep_for(20ms);
            EXPECT_FALSE(in) << "in while a reader was left";
        }
        let_go(c.held_for_writing);
        waiter.join();
        EXPECT_TRUE(in);
    }
}

}  // namespace
}  // namespace tavik
