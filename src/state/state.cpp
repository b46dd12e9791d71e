// The state's frame update, its scene list and the loading of listed scenes.
#include "state/state.hpp"

#include <algorithm>

#include "helper/console_log.hpp"
#include "state/scene/components/material.hpp"

namespace tavik {

namespace {
constexpr std::string_view log_target = "tavik::state::state";

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

namespace ids {
void remove_all(std::vector<std::uint32_t>& list, std::uint32_t id) { std::erase(list, id); }
}  // namespace ids

// The name before :: is looked up only among namespaces and types, so component_menu::entries()
// finds the namespace although the member has the same name.
State::State(AudioOutputHandle audio_output) : component_menu(component_menu::entries()) {
    frame_context.audio_output = std::move(audio_output);
}

// Passes every scene the current answer, so an inactive one is told false as well. The raw
// run_mode counts here, not the mode lowered by a pause: pausing in mode 3 still passes true for
// the active scene.
void State::switch_physics() {
    for (auto& scene : scenes)
        if (scene->physics_world) scene->physics_world->rebuild(run_mode >= 2 && scene->active);
}

// Inactive scenes are drained too, and ids already queued stay in front. Clearing the scene's own
// list keeps an id from being announced twice.
void State::collect_removed_node_ids() {
    for (auto& scene : scenes) {
        removed_node_ids.insert(removed_node_ids.end(), scene->removed_node_ids.begin(),
                                scene->removed_node_ids.end());
        scene->removed_node_ids.clear();
    }
}

float State::update(std::uint64_t frame_time_us, float frame_factor, std::uint64_t frame) {
    switch_physics();
    const bool held = paused || paused_by_app || edit_mode;
    // Holding lowers the mode to 1 but never raises it: run_mode 3 while paused gives 1, so hooks
    // still run without physics, and run_mode 0 stays 0.
    const std::uint8_t effective_mode = held ? (run_mode != 0 ? 1 : 0) : run_mode;

    float physics_us = 0.0f;
    for (auto& scene : scenes)
        if (scene->active) physics_us += scene->update(frame_context, frame_time_us, frame_factor, frame, effective_mode);
    // Runs after the scenes, so nodes removed during this very update are already in the list when
    // update returns.
    collect_removed_node_ids();

    purge_textures();
    upkeep_mesh_resources();
    purge_sounds();

    UpdateContext context{&frame_context, &frame_context.input, frame_time_us, frame_factor, frame, effective_mode};
    for (const auto& sound : playing_sounds) sound.write()->update(NodeItem(), context);
    if (frame_context.audio_output) frame_context.audio_output.write()->changes_applied();
    // Keyed by source id, so several sounds of one source that end in the same frame are judged
    // once.
    std::map<std::uint32_t, SoundSourceItem> finished;
    drop_finished_sounds(playing_sounds, finished);
    for (auto& [source_id, source] : finished) {
        // The two expected handles are the store's and the one in this map. Any further holder
        // makes the count 3 or more, and the source stays.
        if (source.use_count() != 2) continue;
        auto s = source.write();
        // purge_sounds has already run in this frame, so the flagged source leaves the store in
        // the next update.
        if (s->remove_when_unused) s->delete_requested = true;
    }
    return physics_us;
}

// The reference points at the heap object, not into the vector, so it survives later additions and
// ends only when the scene is removed.
Scene& State::add_scene(std::string name) {
    auto scene = std::make_unique<Scene>(std::move(name));
    if (scenes.empty()) scene->active = true;
    scene->default_material();
    scenes.push_back(std::move(scene));
    return *scenes.back();
}

Scene* State::find_scene(std::uint32_t id) {
    for (auto& scene : scenes)
        if (scene->id == id) return scene.get();
    return nullptr;
}

bool State::is_scene_loaded(std::uint32_t id) {
    Scene* scene = find_scene(id);
    return scene && scene->load_state == Scene::Loaded;
}

bool State::is_scene_loading(std::uint32_t id) {
    Scene* scene = find_scene(id);
    return scene && scene->load_state == Scene::Loading;
}

// Works in two passes: all active flags are set and physics is switched before any scene is
// notified, so hooks see the final state. Choosing the scene that is already active changes
// nothing and notifies nobody; an unknown id leaves every scene inactive.
void State::set_active_scene(std::uint32_t id) {
    std::vector<Scene*> changed;
    for (auto& scene : scenes) {
        bool active = scene->id == id;
        if (scene->active != active) changed.push_back(scene.get());
        scene->active = active;
    }
    switch_physics();
    for (Scene* scene : changed) {
        if (!scene->active) {
            // To its hooks, a scene that loses the active role drops to mode 1, and one that gains
            // it rises from 1. With run_mode 3 that is 3 to 1 here and 1 to 3 below.
            scene->notify_run_mode_changed(run_mode, 1);
        } else if (scene->load_state == Scene::Loaded) {
            scene->notify_run_mode_changed(1, run_mode);
        } else {
            // The id waits here until scene_load_finished makes up for the missed notification. It
            // can already be listed when the user of this call switches away and back during one
            // load.
            if (!contains(pending_activation_ids, scene->id)) pending_activation_ids.push_back(scene->id);
            load_scene(scene->id);
        }
    }
}

bool State::unload_scene(std::uint32_t id) {
    Scene* scene = find_scene(id);
    if (!scene) return false;
    if (scene->load_state == Scene::NotLoaded) return true;
    if (scene->load_state == Scene::Loading) {
        log_warning(log_target, "scene '{}' is still loading - it can not be unloaded yet", scene->name);
        return false;
    }
    if (scene->active) {
        log_warning(log_target, "scene '{}' is active - activate another one before unloading it", scene->name);
        return false;
    }
    if (!scene->file) {
        log_warning(log_target, "scene '{}' has no file to load it from again - save the project first", scene->name);
        return false;
    }

    const auto [freed_textures, freed_meshes] = free_cleared(scene->clear());
    ids::remove_all(pending_activation_ids, id);
    // Loading does the reverse, so an id sits in one of the two lists: a scene loaded and unloaded
    // between two announcements is reported as unloaded only.
    ids::remove_all(loaded_scene_ids, id);
    unloaded_scene_ids.push_back(id);
    log_info(log_target, "scene '{}' unloaded: {} textures, {} meshes freed", scene->name, freed_textures,
             freed_meshes);
    return true;
}

// Only flags what is unused; the entries leave their stores in purge_textures and
// upkeep_mesh_resources on the next update. Textures are judged by searching the materials of the
// listed scenes, meshes by their handle count.
std::pair<std::size_t, std::size_t> State::free_cleared(const ClearedResources& cleared) {
    std::size_t freed_textures = 0;
    for (const auto& texture : cleared.textures) {
        const std::uint32_t texture_id = texture.read()->id;  // the materials' look-up reads the texture again
        if (texture_in_use(texture_id)) continue;
        texture.write()->delete_requested = true;
        ++freed_textures;
    }
    std::size_t freed_meshes = 0;
    for (const auto& mesh : cleared.meshes) {
        // One handle is in the cleared list and one in the store, so a third means that something
        // else still holds the mesh.
        if (mesh.use_count() > 2) continue;
        mesh.write()->delete_requested = true;
        ++freed_meshes;
    }
    return {freed_textures, freed_meshes};
}

bool State::remove_scene(std::uint32_t id) {
    auto found = std::find_if(scenes.begin(), scenes.end(), [&](const auto& scene) { return scene->id == id; });
    if (found == scenes.end()) return false;
    // Keeps the scene alive to the end of the method, since clearing it, its removed node ids and
    // the log line all need it.
    std::unique_ptr<Scene> gone = std::move(*found);
    scenes.erase(found);
    // Out of the list first, so that what it used counts as unused unless another scene holds it.
    const ClearedResources cleared = gone->clear();
    // collect_removed_node_ids walks only the listed scenes, so the ids of this one have to be
    // taken over by hand.
    removed_node_ids.insert(removed_node_ids.end(), gone->removed_node_ids.begin(), gone->removed_node_ids.end());
    const auto [freed_textures, freed_meshes] = free_cleared(cleared);
    // A load still running files nothing: its scene is gone when it ends.
    ids::remove_all(pending_activation_ids, id);
    ids::remove_all(loaded_scene_ids, id);
    // A scene unloaded earlier in the same frame may already have its id queued.
    if (!contains(unloaded_scene_ids, id)) unloaded_scene_ids.push_back(id);
    log_info(log_target, "scene '{}' removed: {} textures, {} meshes freed", gone->name, freed_textures, freed_meshes);
    return true;
}

void State::clear_scenes(bool clear_first) {
    if (clear_first) {
        for (auto& scene : scenes) scene->clear_content(true, true);
        keep_internal_sounds();
    }
    // Has to come after the contents are cleared and before the scenes are destroyed, or the ids
    // of their removed nodes would be lost.
    collect_removed_node_ids();
    scenes.clear();
    pending_activation_ids.clear();
}

bool State::load_scene(std::uint32_t id) {
    Scene* scene = find_scene(id);
    if (!scene) return false;
    // A load already running also answers true, so asking twice starts one read.
    if (scene->load_state != Scene::NotLoaded) return true;
    if (!scene->file) {
        log_warning(log_target, "scene '{}' has no file to load", scene->name);
        return false;
    }
    if (!scene_loader) {
        log_error(log_target, "scene: no scene loader is installed to load '{}'", scene->name);
        return false;
    }
    // Set before the loader starts, because file_loaded_scenes drops results for scenes that are
    // not in the Loading state.
    scene->load_state = Scene::Loading;
    scene_loader->load_scene_async(*this, SceneLoadRequest{scene->id, scene->file->path}, "scene: " + scene->name);
    return true;
}

void State::file_loaded_scenes(const std::vector<SceneLoadResult>& results) {
    for (const auto& result : results) {
        Scene* scene = find_scene(result.scene_id);
        // Unloaded or cleared meanwhile: nothing to file.
        if (!scene || scene->load_state != Scene::Loading) continue;
        if (result.status) {
            scene_load_finished(result.scene_id);
            continue;
        }
        log_error(log_target, "scene: '{}' could not be loaded: {}", scene->name, result.status.error().to_string());
        // Back to NotLoaded, so a later load_scene can try again.
        scene->load_state = Scene::NotLoaded;
        ids::remove_all(pending_activation_ids, result.scene_id);
    }
}

void State::scene_load_finished(std::uint32_t id) {
    // Read before the id is removed below. It tells a scene activated while unloaded from one that
    // was merely loaded.
    const bool was_pending = contains(pending_activation_ids, id);
    ids::remove_all(pending_activation_ids, id);
    Scene* scene = find_scene(id);
    if (!scene) return;
    scene->load_state = Scene::Loaded;
    // The active check covers a scene that was switched away from while its file was being read:
    // it loads without being started.
    if (scene->active && was_pending) scene->notify_run_mode_changed(1, run_mode);
    ids::remove_all(unloaded_scene_ids, id);
    if (!contains(loaded_scene_ids, id)) loaded_scene_ids.push_back(id);
}

// Searches all listed scenes, inactive ones included, so the cost grows with the total number of
// materials.
bool State::texture_in_use(std::uint32_t texture_id) const {
    for (const auto& scene : scenes) {
        for (const auto& [material_id, material] : scene->materials) {
            auto m = material.read();
            const auto* as_material = component::as<Material>(*m);
            if (as_material && as_material->uses_texture(texture_id)) return true;
        }
    }
    return false;
}

}  // namespace tavik
