// The engine face's scene list: access under the state's lock, look-ups, load
// progress and the scene lifecycle requests.
#include <algorithm>

#include "helper/ascii.hpp"
#include "interface/engine.hpp"
#include "state/project/loader.hpp"
#include "state/state.hpp"

namespace tavik {

namespace {

// Copies what it reports, so the result may be kept after the state's lock is released.
SceneInfo info_of(const Scene& scene) {
    return SceneInfo{
        .id = scene.id,
        .name = scene.name,
        .file_path = scene.file ? std::optional<std::string>(scene.file->path) : std::nullopt,
        .load_state = static_cast<Scene::LoadState>(scene.load_state),
        .active = scene.active,
    };
}

}  // namespace

// The look-up and the caller's use share one lock: the guard moves into the result, so the scene
// can not be removed in between. For an unknown id the guard is released on return.
std::optional<SceneAccess> Engine::scene(std::uint32_t id) const {
    auto s = state_.write();
    Scene* found = s->find_scene(id);
    if (found == nullptr) return std::nullopt;
    return SceneAccess(std::move(s), *found);
}

std::vector<SceneInfo> Engine::scenes() const {
    auto s = state_.read();
    std::vector<SceneInfo> list;
    list.reserve(s->scenes.size());
    for (const auto& scene : s->scenes) list.push_back(info_of(*scene));
    return list;
}

// The first match in list order wins when several scenes share a name.
std::optional<SceneInfo> Engine::find_scene(std::string_view name) const {
    auto s = state_.read();
    for (const auto& scene : s->scenes)
        if (!scene->is_internal() && ascii::equals_ignoring_case(scene->name, name)) return info_of(*scene);
    return std::nullopt;
}

std::optional<float> Engine::load_progress(std::uint32_t scene_id) const {
    auto s = state_.read();
    const auto found = std::find_if(s->scenes.begin(), s->scenes.end(),
                                    [&](const auto& scene) { return scene->id == scene_id; });
    // An unknown id and a scene that is not loading give the same answer, none.
    if (found == s->scenes.end() || (*found)->load_state != Scene::Loading) return std::nullopt;
    const LoadStatusHandle status = s->scene_loader ? s->scene_loader->load_status() : LoadStatusHandle();
    // The scene is marked as loading but there is no status to read, so the share is 0 rather than
    // none.
    if (!status) return 0.0f;
    // Lock order: the state, then the status (the workers lock the status alone).
    if (auto share = load_status::scene_progress(*status.read(), scene_id)) return share;
    // Read whole, its build jobs not yet run.
    return 1.0f;
}

void Engine::set_active_scene(std::uint32_t id) { state_.write()->set_active_scene(id); }

bool Engine::load_scene(std::uint32_t id) { return state_.write()->load_scene(id); }

bool Engine::unload_scene(std::uint32_t id) { return state_.write()->unload_scene(id); }

// The id is copied out before the temporary guard goes at the end of the statement; a reference to
// the new scene would outlive the lock.
std::uint32_t Engine::add_scene(std::string name) { return state_.write()->add_scene(std::move(name)).id; }

bool Engine::remove_scene(std::uint32_t id) { return state_.write()->remove_scene(id); }

std::vector<std::uint32_t> Engine::link_scene_files(const std::vector<std::string>& paths) {
    // The temporary guard keeps the state locked for the whole call, so the paths are all linked
    // under one lock.
    return project_loader::link_scene_files(*state_.write(), paths);
}

}  // namespace tavik
