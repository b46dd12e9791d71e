// Model spawns of the engine face: the file is read (at once, or on a worker),
// then filed into the scene on the main thread, named and posed at its root.
#include <algorithm>
#include <exception>
#include <filesystem>

#include "helper/concurrency/thread.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/loader/asset_container.hpp"
#include "state/scene/loader/loader.hpp"
#include "state/state.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::engine_spawn";

// What the state's settings in force say about reading a model file.
ModelLoadRequest request_for(const State& state, const std::string& path) {
    // Every value is settled here while the caller holds the state's read lock; read_model() then
    // works from the request alone.
    ModelLoadRequest request;
    request.path = path;
    const std::string extension = std::filesystem::path(path).extension().string();
    // extension() keeps the dot: "tree.glb" gives ".glb", stored as "glb". The empty case is split
    // off because substr(1) on an empty string throws.
    request.extension = extension.empty() ? extension : extension.substr(1);
    request.max_texture_resolution = state.settings.rendering.texture_size_limit(state.settings.gpu_limits);
    request.create_mipmaps = state.settings.rendering.values.create_mipmaps;
    return request;
}

// A reader that throws on a crafted file fails the spawn instead of the program.
Result<LoadedModel> read_model(const ModelLoadRequest& request) {
    // Were an exception to leave this function on a worker, deliver() would be skipped and
    // wait_delivered() would block for good.
    Result<LoadedModel> model = [&]() -> Result<LoadedModel> {
        try {
            return loader::load_model_file(request);
        } catch (const std::exception& e) {
            return Error(e.what());
        } catch (...) {
            return Error("unknown exception");
        }
    }();
    // Returned errors and caught exceptions both pass here, so either message starts with the
    // path.
    if (!model) return Error(request.path + ": " + model.error().to_string());
    return model;
}

// Reuses the root's transformation if it has one and adds one otherwise, then overwrites position,
// rotation and scale rather than combining them with the model's own.
void apply_pose(Node& root, const ModelPose& pose) {
    ComponentItem found = component::find_transformation(root.components);
    if (!found) {
        found = ComponentItem::make_as<Transformation>("Transform");
        root.add_component(found);
    }
    auto guard = found.write();
    auto* transformation = component::as<Transformation>(*guard);
    TransformationData& data = transformation->data_mut();
    data.transform_vectors = true;
    data.position = pose.position;
    // The rotation is carried by the quaternion; zeroing the angles keeps an earlier rotation from
    // staying in the data.
    data.rotation = glm::vec3(0.0f);
    data.rotation_quat = pose.rotation;
    data.scale = pose.scale;
    transformation->update_matrix();
}

// Main thread, under the state's lock.
Result<NodeItem> place(State& state, const ModelSpawn& spawn, LoadedModel model) {
    // The spawn holds an id, not a pointer, because the scene may have been removed while a worker
    // was reading the file.
    Scene* scene = state.find_scene(spawn.scene_id);
    if (scene == nullptr) return Error("scene gone");
    AssetContainer container = AssetContainer::from_loaded_model(std::move(model));
    // Has to be set before add_to_scene(), which consumes the container.
    container.options.parent_node_id = spawn.parent_id;
    auto placed = std::move(container).add_to_scene(scene, state);
    if (!placed) return placed.error();
    NodeItem root;
    // The first placed node flagged as model root wins; ids that no longer find a node are
    // skipped.
    for (std::uint32_t id : placed->nodes) {
        NodeItem node = scene->find_node_by_id(id);
        if (node && node.read()->model_root) {
            root = node;
            break;
        }
    }
    if (!root) return Error("no root node");
    {
        auto r = root.write();
        // An empty name leaves the node's name as the loader set it.
        if (!spawn.node_name.empty()) r->name = spawn.node_name;
        apply_pose(*r, spawn.pose);
    }
    return root;
}

}  // namespace

namespace spawn_detail {

Pending::Pending(ModelSpawn spawn, SpawnDone done) : spawn_(std::move(spawn)), done_(std::move(done)) {}

Pending::~Pending() = default;

// Called on the worker. Failures are delivered too, so delivered_ means the read has ended, not
// that it succeeded.
void Pending::deliver(Result<LoadedModel> model) {
    {
        std::lock_guard lock(mutex_);
        model_ = std::make_unique<Result<LoadedModel>>(std::move(model));
        delivered_ = true;
    }
    delivered_signal_.notify_all();
}

// Hands the model out once: the slot is emptied, so a second call gives nullopt, while delivered_
// stays true.
std::optional<Result<LoadedModel>> Pending::take() {
    std::lock_guard lock(mutex_);
    if (!model_) return std::nullopt;
    std::optional<Result<LoadedModel>> taken(std::move(*model_));
    model_.reset();
    return taken;
}

bool Pending::delivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

void Pending::wait_delivered() const {
    std::unique_lock lock(mutex_);
    // The predicate covers a delivery made before the wait began as well as spurious wake-ups.
    delivered_signal_.wait(lock, [&] { return delivered_; });
}

}  // namespace spawn_detail

Result<NodeItem> Engine::spawn_model(const ModelSpawn& spawn) {
    // The read lock is a temporary that ends with this statement, so the state stays unlocked
    // during the slow file read.
    const ModelLoadRequest request = request_for(*state_.read(), spawn.path);
    Result<LoadedModel> model = read_model(request);
    if (!model) return model.error();
    return place(*state_.write(), spawn, std::move(model).value());
}

SpawnHandle Engine::spawn_model_async(ModelSpawn spawn, SpawnDone done) {
    // Must come before the next line, which moves `spawn` and its path away.
    const ModelLoadRequest request = request_for(*state_.read(), spawn.path);
    auto pending = std::make_shared<spawn_detail::Pending>(std::move(spawn), std::move(done));
    spawns_.push_back(pending);
    // The worker owns a share of `pending` and a copy of the request, so it can still deliver
    // after the engine has dropped a cancelled spawn.
    concurrency::start_thread("model spawn", [pending, request] { pending->deliver(read_model(request)); }).detach();
    return SpawnHandle(pending);
}

std::size_t Engine::running_spawns() const {
    return static_cast<std::size_t>(std::count_if(spawns_.begin(), spawns_.end(), [](const auto& pending) {
        return !pending->cancelled() && !pending->delivered();
    }));
}

// Waits for the file reads only; placing the models is left to finish_spawns().
void Engine::wait_for_spawns() const {
    for (const auto& pending : spawns_)
        if (!pending->cancelled()) pending->wait_delivered();
}

void Engine::finish_spawns() {
    // A `done` may start further spawns: those wait for the next frame.
    std::vector<std::shared_ptr<spawn_detail::Pending>> due;
    // Due spawns leave the list before a `done` runs, since a `done` that calls
    // spawn_model_async() appends to spawns_ and would upset a loop over it.
    std::erase_if(spawns_, [&](const auto& pending) {
        if (pending->cancelled()) return true;
        if (!pending->delivered()) return false;
        due.push_back(pending);
        return true;
    });
    for (const auto& pending : due) {
        // Cancelled by the `done` of an earlier spawn of this frame.
        if (pending->cancelled()) continue;
        std::optional<Result<LoadedModel>> model = pending->take();
        if (!model) continue;
        // The write lock ends with this statement, so `done` below runs unlocked and may lock the
        // state itself.
        Result<NodeItem> root = *model ? place(*state_.write(), pending->spawn(), std::move(*model).value())
                                       : Result<NodeItem>(model->error());
        if (!root)
            log_warning(log_target, "spawn of '{}' failed: {}", pending->spawn().path, root.error().to_string());
        pending->finish();
        // `done` is called for a failed spawn as well and receives the error in place of the node.
        if (pending->done()) pending->done()(*this, std::move(root));
    }
}

}  // namespace tavik
