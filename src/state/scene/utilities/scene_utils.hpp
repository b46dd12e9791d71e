#pragma once
// Handing work from a worker thread to the main thread through the execution
// queue, with or without waiting, and highlighting the instances of chosen
// nodes. The waiting forms are for worker threads only: the main thread is
// the one that drains the queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "helper/concurrency/execution_queue.hpp"
#include "state/scene/scene.hpp"
#include "state/state.hpp"

namespace tavik::scene_utils {

// Posts `job(State&)` and returns at once.
template <typename F>
void post_state_job(ExecutionQueue queue, F job) {
    queue.post([job = std::move(job)](State& state) mutable { job(state); });
}

// Runs `job(Scene&)` on the scene with the id and waits; with no such scene
// the job is dropped uncalled and the wait still ends.
template <typename F>
void run_on_scene_and_wait(ExecutionQueue queue, std::uint32_t scene_id, F job) {
    auto state = queue.post([scene_id, job = std::move(job)](State& s) mutable {
        if (Scene* scene = s.find_scene(scene_id)) job(*scene);
    });
    ExecutionQueue::wait(state);
}

// Runs `job(State&)` and waits. The job sits in a cell shared with the queue
// entry; the entry takes it out before calling it.
template <typename F>
void run_and_wait(ExecutionQueue queue, F job) {
    struct Cell {
        std::mutex mutex;
        std::optional<F> job;
    };
    auto cell = std::make_shared<Cell>();
    cell->job.emplace(std::move(job));
    auto state = queue.post([cell](State& s) {
        std::optional<F> taken;
        {
            std::lock_guard lock(cell->mutex);
            if (cell->job) {
                taken.emplace(std::move(*cell->job));
                cell->job.reset();
            }
        }
        if (taken) (*taken)(s);
    });
    cell.reset();
    ExecutionQueue::wait(state);
}

// Exactly the instances of the listed nodes end highlighted; instances whose
// flag changes get `changed`.
void set_instances_highlight(Scene& scene, const std::vector<std::uint32_t>& node_ids);

}  // namespace tavik::scene_utils
