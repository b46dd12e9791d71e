#pragma once
// State: the engine's one mutable world, used on the main thread only.
// Worker threads reach it through jobs on its execution queue. This record
// holds the scenes and the queue; the engine state adds its stores, settings
// and run mode.

#include <cstdint>
#include <memory>
#include <vector>

#include "helper/concurrency/execution_queue.hpp"
#include "state/scene/scene.hpp"

namespace tavik {

struct State {
    std::vector<std::unique_ptr<Scene>> scenes;  // in insertion order
    ExecutionQueue execution_queue;

    // The first scene with the id, or nullptr.
    Scene* find_scene(std::uint32_t id);
};

}  // namespace tavik
