/*
 * Checks that start_thread runs its body on a separate thread, and that an exception escaping the
 * body ends the process with the thread's name and the message.
 */
#include "helper/concurrency/thread.hpp"

#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tavik::concurrency {
namespace {

TEST(StartThread, RunsTheBodyOnAnotherThread) {
    std::atomic<bool> ran{false};
    std::thread::id worker;
    std::thread thread = start_thread("test", [&] {
        worker = std::this_thread::get_id();
        ran = true;
    });
    // The join also makes the plain, non-atomic worker id readable here.
    thread.join();
    EXPECT_TRUE(ran);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(StartThreadDeathTest, ABodyThatThrowsEndsTheProgramNamingTheThread) {
    EXPECT_DEATH(
        {
            start_thread("scene load", [] { throw std::runtime_error("out of luck"); }).join();
        },
        "thread scene load: out of luck");
}

}  // namespace
}  // namespace tavik::concurrency
