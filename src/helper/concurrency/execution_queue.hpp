#pragma once
// BasicExecutionQueue<Context>: worker threads hand jobs to the main thread.
// Any thread posts; only the main thread drains, running each job with the
// context (the engine State) in posting order. A poster that needs the result
// waits on the job's JobState (worker threads only: the main thread would wait
// for its own drain) and reads the result from a cell the job fills. A job
// that throws is logged as an error and still ends Done, its cell unfilled.
//
// The queue object is a shared handle: copies refer to the same queue.

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

#include "helper/console_log.hpp"
#include "helper/shared.hpp"

namespace tavik {

enum class JobState : std::uint8_t { Queued = 0, Running = 1, Done = 2 };
using JobStateHandle = Shared<JobState>;

template <typename Context>
class BasicExecutionQueue {
public:
    BasicExecutionQueue() : entries_(Shared<std::deque<Entry>>::make()) {}

    // Appends the job (a one-shot callable taking Context&) and answers its state
    // handle; a caller that does not wait may drop the handle.
    template <typename F>
    JobStateHandle post(F&& job) const {
        static_assert(std::is_invocable_v<std::decay_t<F>&, Context&>);
        auto state = JobStateHandle::make(JobState::Queued);
        auto box = std::make_unique<JobImpl<std::decay_t<F>>>(std::forward<F>(job));
        entries_.write()->push_back(Entry{std::move(box), state});
        return state;
    }

    // Runs jobs until the queue is empty; jobs posted meanwhile run in the same drain.
    void drain(Context& context) const {
        while (!entries_.read()->empty()) run_next(context);
    }

    // Runs the front job, if any. The queue is never locked while a job runs.
    void run_next(Context& context) const {
        Entry entry;
        {
            auto guard = entries_.write();
            if (guard->empty()) return;
            entry = std::move(guard->front());
            guard->pop_front();
        }
        *entry.state.write() = JobState::Running;
        try {
            entry.job->run(context);
        } catch (const std::exception& e) {
            log_error("tavik::helper::concurrency", "a queued job failed: {}", e.what());
        } catch (...) {
            log_error("tavik::helper::concurrency", "a queued job failed with an unknown exception");
        }
        *entry.state.write() = JobState::Done;
    }

    // Polls every millisecond until the job is done; no time-out.
    static void wait(const JobStateHandle& state) {
        while (*state.read() != JobState::Done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    struct Job {
        virtual ~Job() = default;
        virtual void run(Context& context) = 0;
    };
    template <typename F>
    struct JobImpl final : Job {
        explicit JobImpl(F f) : function(std::move(f)) {}
        void run(Context& context) override {
            // One-shot: the callable and what it captured go as soon as it has run.
            F once = std::move(function);
            once(context);
        }
        F function;
    };
    struct Entry {
        std::unique_ptr<Job> job;
        JobStateHandle state;
    };

    Shared<std::deque<Entry>> entries_;
};

struct State;  // the engine state
using ExecutionQueue = BasicExecutionQueue<State>;

}  // namespace tavik
