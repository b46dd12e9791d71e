#pragma once
// Model spawns: a model file loaded into a scene as one node tree, named and
// posed at its root. A synchronous spawn reads the file at once; an
// asynchronous one reads it on a worker, and the engine places it and calls
// its `done` on the main thread, from its frame step, with no lock of the
// engine state held.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "helper/result.hpp"
#include "state/scene/node.hpp"

namespace tavik {

class Engine;
struct LoadedModel;

// Where the model's root stands, relative to its parent.
struct ModelPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct ModelSpawn {
    std::uint32_t scene_id = 0;
    std::string path;       // a model file of the resources; its extension chooses the reader
    std::string node_name;  // the root's name; empty keeps the loader's
    ModelPose pose;
    std::optional<std::uint32_t> parent_id;  // a node of the scene to place the root under; none: top level
};

using SpawnDone = std::function<void(Engine& engine, Result<NodeItem> root)>;

namespace spawn_detail {

// One asynchronous spawn, shared by its handle, its worker and the engine.
class Pending {
public:
    Pending(ModelSpawn spawn, SpawnDone done);
    ~Pending();

    const ModelSpawn& spawn() const { return spawn_; }
    // Worker: the file is read (or failed).
    void deliver(Result<LoadedModel> model);
    // Main thread: the read model, once delivered; taken once.
    std::optional<Result<LoadedModel>> take();
    bool delivered() const;
    void wait_delivered() const;

    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    void finish() { finished_ = true; }
    bool finished() const { return finished_; }
    SpawnDone& done() { return done_; }

private:
    ModelSpawn spawn_;
    SpawnDone done_;
    mutable std::mutex mutex_;
    mutable std::condition_variable delivered_signal_;
    std::unique_ptr<Result<LoadedModel>> model_;
    bool delivered_ = false;
    // Main thread only.
    bool cancelled_ = false;
    bool finished_ = false;
};

}  // namespace spawn_detail

// The handle of an asynchronous spawn; a default handle names none.
class SpawnHandle {
public:
    SpawnHandle() = default;
    explicit SpawnHandle(std::shared_ptr<spawn_detail::Pending> pending) : pending_(std::move(pending)) {}

    // The spawn is over: placed or failed, and its `done` has run.
    bool ready() const { return pending_ && pending_->finished(); }
    // Nothing is placed and `done` is not called; a spawn that is over stays as it is.
    void cancel() {
        if (pending_ && !pending_->finished()) pending_->cancel();
    }
    bool cancelled() const { return pending_ && pending_->cancelled(); }

private:
    std::shared_ptr<spawn_detail::Pending> pending_;
};

}  // namespace tavik
