#pragma once
// Runs a worker on its own thread while this thread (the main thread) drains
// the execution queue, so jobs that wait for the main thread can finish.

#include <atomic>
#include <thread>

#include "state/state.hpp"

namespace tavik::testing_support {

// Drains on this thread until the worker is done.
template <typename Work>
void run_worker(State& state, Work work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work(state.execution_queue);
        done = true;
    });
    while (!done) {
        state.execution_queue.drain(state);
        std::this_thread::yield();
    }
    worker.join();
}

}  // namespace tavik::testing_support
