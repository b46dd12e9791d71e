/*
 * Exercises a job queue whose jobs are posted from any thread but run on the thread that calls
 * drain or run_next, which also supplies the context. Copies of a Queue share the same jobs, so
 * lambdas and workers capture it by value. Posting returns a state handle that moves from Queued
 * to Running to Done, and a worker can wait on it. The draining thread therefore has to keep going
 * until its waiting workers are through.
 */
#include "helper/concurrency/execution_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/helper/log_watch.hpp"

namespace tavik {
namespace {

// The log needs no lock: jobs alone write to it, and in each test they run on the one thread that
// drains.
struct Context {
    std::vector<std::string> log;
};
using Queue = BasicExecutionQueue<Context>;

TEST(ExecutionQueue, JobPostedByAJobRunsInTheSameDrainAfterTheQueuedOnes) {
    Queue queue;
    Context context;
    // The captured copy refers to the same queue, so the inner post lands behind "second", which
    // is queued before the drain starts.
    queue.post([queue](Context& c) {
        c.log.push_back("first");
        queue.post([](Context& c2) { c2.log.push_back("posted by first"); });
    });
    queue.post([](Context& c) { c.log.push_back("second"); });
    queue.drain(context);
    EXPECT_EQ(context.log, (std::vector<std::string>{"first", "second", "posted by first"}));
    queue.drain(context);  // empty: runs nothing
    EXPECT_EQ(context.log.size(), 3u);
}

TEST(ExecutionQueue, JobStateMovesFromQueuedToRunningToDoneAndDroppedHandlesStillRun) {
    Queue queue;
    Context context;
    JobStateHandle seen_state;
    // The job captures seen_state by reference because its own handle exists only once post has
    // returned. The handle must be assigned before run_next, or the job would read an empty one.
    auto state = queue.post([&seen_state](Context& c) {
        c.log.push_back(*seen_state.read() == JobState::Running ? "running" : "not running");
    });
    seen_state = state;
    queue.post([](Context& c) { c.log.push_back("handle dropped"); });
    EXPECT_EQ(*state.read(), JobState::Queued);
    queue.run_next(context);
    EXPECT_EQ(*state.read(), JobState::Done);
    queue.run_next(context);
    EXPECT_EQ(context.log, (std::vector<std::string>{"running", "handle dropped"}));
}

TEST(ExecutionQueue, JobCaptureIsDroppedOnceTheJobHasRun) {
    Queue queue;
    Context context;
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;
    // Moving the pointer into the capture leaves the job as the sole owner, so the weak pointer
    // expires exactly when the queue destroys the job.
    queue.post([payload = std::move(payload)](Context& c) { c.log.push_back(std::to_string(*payload)); });
    EXPECT_FALSE(watch.expired());
    queue.drain(context);
    EXPECT_TRUE(watch.expired());
}

// A worker posts and waits; the main thread drains until the worker is through.
TEST(ExecutionQueue, WorkerWaitsUntilTheMainThreadHasRunItsJob) {
    Queue queue;
    Context context;
    std::atomic<bool> worker_done{false};
    std::vector<JobState> states_seen_by_job;
    std::thread worker([queue, &worker_done] {
        for (int i = 0; i < 20; ++i) {
            auto state = queue.post([i](Context& c) { c.log.push_back("job " + std::to_string(i)); });
            // Blocks until the main thread has run the job, so there is at most one job
            // outstanding and the log comes out in order.
            Queue::wait(state);
            EXPECT_EQ(*state.read(), JobState::Done);
        }
        worker_done = true;
    });
    // Joining before this loop would deadlock: the worker waits for a job that only this thread
    // runs.
    while (!worker_done) {
        queue.drain(context);
        std::this_thread::yield();
    }
    worker.join();
    ASSERT_EQ(context.log.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(context.log[i], "job " + std::to_string(i));
}

TEST(ExecutionQueue, SeveralWorkersPostConcurrentlyAndEveryJobRunsOnce) {
    Queue queue;
    Context context;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([queue] {
            for (int i = 0; i < 100; ++i) queue.post([](Context& c) { c.log.push_back("x"); });
        });
    // Joining first ensures that every post has happened, so a single drain must find all 400
    // jobs.
    for (auto& t : workers) t.join();
    queue.drain(context);
    EXPECT_EQ(context.log.size(), 400u);
}

// A job that throws is logged, ends Done (so its waiter stops waiting) and
// leaves its result cell empty; the jobs after it still run.
TEST(ExecutionQueue, AJobThatThrowsIsLoggedAndEndsDone) {
    Queue queue;
    Context context;
    auto result = std::make_shared<std::optional<int>>();
    std::thread worker([queue, result] {
        auto state = queue.post([result](Context&) {
            throw std::runtime_error("bad file");
            *result = 1;
        });
        Queue::wait(state);
    });
    // An int is not a std::exception and has no message, so it takes the separate path that logs
    // "unknown exception".
    auto unknown = queue.post([](Context&) { throw 7; });
    queue.post([](Context& c) { c.log.push_back("after"); });
    testing_support::LogWatch log;
    // The worker may not have posted yet on the first pass, so draining repeats until its error
    // shows up. The two jobs posted above were queued before the first drain and have run by then.
    while (!log.saw(LogLevel::Error, "bad file")) {
        queue.drain(context);
        std::this_thread::yield();
    }
    // This returns only if the throwing job reached Done; otherwise the worker would wait forever.
    worker.join();
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(*unknown.read(), JobState::Done);
    EXPECT_TRUE(log.saw(LogLevel::Error, "unknown exception"));
    EXPECT_EQ(context.log, std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace tavik
