#pragma once
// State: the engine's one mutable world, used on the main thread only: the
// project's scenes, the shared stores of textures, mesh resources and sound
// sources (each keyed by a content hash, so equal data is held once), the
// sounds that play outside any node, the run mode and pause flags, the open
// project's settings in force, and the id lists the frame step announces to
// the game. Worker threads reach it only
// through jobs on its execution queue.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "helper/concurrency/execution_queue.hpp"
#include "helper/result.hpp"
#include "state/frame_context.hpp"
#include "state/project/load_status.hpp"
#include "state/project/project_data.hpp"
#include "state/project/settings_in_force.hpp"
#include "state/resources/resource_stores.hpp"
#include "state/run_mode.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/scene.hpp"
#include "state/sound_playback.hpp"

namespace tavik {

// One scene file to read on a worker thread.
struct SceneLoadRequest {
    std::uint32_t scene_id = 0;
    std::string path;
};

// What a scene load posts back when it ends, successful or not.
struct SceneLoadResult {
    std::uint32_t scene_id = 0;
    Status status;
};

struct State;

// The scene file loader, as the state starts it. It reads the file on a
// worker thread and, whatever happens, posts State::file_loaded_scenes with
// the outcome on the state's queue. The state is lent for the start only:
// the loader takes what it reuses (stored textures, known sounds) from it.
class SceneFileLoader {
public:
    virtual ~SceneFileLoader() = default;
    virtual void load_scene_async(State& state, SceneLoadRequest request, std::string job_name) = 0;
    // What the running loads are doing; an empty handle from a loader that publishes nothing.
    virtual LoadStatusHandle load_status() const { return {}; }
};

// The file extensions the engine accepts, by kind.
struct FileKinds {
    std::vector<std::string> models{"obj", "gltf", "glb"};
    std::vector<std::string> scenes{"scene"};
    std::vector<std::string> images{"jpg", "jpeg", "png", "webp"};
    std::vector<std::string> materials{"mat"};
    std::vector<std::string> sounds{"ogg", "mp3", "wav"};
};

// The state holds the resource stores as its base, so code that places
// resources can be lent the stores alone.
struct State : ResourceStores {
    // 0 nothing updates; 1 hooks and updates run, physics off; 2 physics
    // runs; 3 (`game_run_mode`) as 2 and the game application is alive.
    std::uint8_t run_mode = game_run_mode;
    bool paused = false;
    bool paused_by_app = false;
    bool edit_mode = false;

    ProjectData project;
    std::optional<std::string> project_path;  // the open project file; none while no project is open
    ProjectSettingsInForce settings;
    FrameContext frame_context;
    std::vector<std::unique_ptr<Scene>> scenes;  // in insertion order

    // Announced by the frame step and emptied by it.
    std::vector<std::uint32_t> loaded_scene_ids;
    std::vector<std::uint32_t> unloaded_scene_ids;
    std::vector<std::uint32_t> removed_node_ids;
    // Scenes made active before they were loaded.
    std::vector<std::uint32_t> pending_activation_ids;

    // Sounds started by the state itself, attached to no node (Sound components).
    std::vector<ComponentItem> playing_sounds;
    std::vector<component_menu::MenuEntry> component_menu;
    FileKinds file_kinds;
    ExecutionQueue execution_queue;
    std::unique_ptr<SceneFileLoader> scene_loader;  // installed by the project code
    std::unique_ptr<SoundPlayback> sound_playback;  // installed by the audio code
    std::uint64_t frame_number = 0;

    explicit State(AudioOutputHandle audio_output = {});

    // One frame of world simulation; answers the summed physics microseconds
    // of the active scenes.
    float update(std::uint64_t frame_time_us, float frame_factor, std::uint64_t frame_number);

    // --- Scene list.

    // A new loaded scene without file; the first one becomes active.
    Scene& add_scene(std::string name);
    Scene* find_scene(std::uint32_t id);
    void set_active_scene(std::uint32_t id);
    // Frees a loaded, inactive scene that has a file to load it from again.
    // True when unloaded or not loaded; false when unknown or refused.
    bool unload_scene(std::uint32_t id);
    // Takes the scene out of the list, whatever its load state, frees what
    // only it used and queues its id as unloaded. False when unknown.
    bool remove_scene(std::uint32_t id);
    // With clear_first, empties every scene and drops non-internal sounds
    // first; then drops every scene.
    void clear_scenes(bool clear_first);
    bool is_scene_loaded(std::uint32_t id);
    bool is_scene_loading(std::uint32_t id);

    // --- Scene loading.

    // True when the scene is loading or loaded afterwards; false when it is
    // unknown, has no file or no loader is installed.
    bool load_scene(std::uint32_t id);
    // The completion job of scene loads (main thread).
    void file_loaded_scenes(const std::vector<SceneLoadResult>& results);
    // A scene's data is in place: it counts as loaded and is announced.
    void scene_load_finished(std::uint32_t id);

    // --- Picture files.

    // Picture file bytes, keyed by their content hash: a hit returns the
    // stored texture (the bytes are not decoded again), a miss decodes them
    // (by the extension when given) within `max_size` (0: no limit).
    // Bytes that do not decode store nothing and give the error.
    Result<TextureItem> add_texture(std::span<const std::uint8_t> bytes, const std::string& name,
                                    std::optional<std::string> extension, std::uint32_t max_size);
    // A picture file of the resources folders, named by its stem, through
    // add_texture; an unreadable file gives the read error and stores nothing.
    Result<TextureItem> load_texture_file(const std::string& path, std::optional<std::string> extension,
                                          std::uint32_t max_size);

    // Loads the model file on a worker thread of its own, within the texture
    // size limit and mip setting in force; a job places it at the top of the
    // scene with that id.
    void load_file_async(const std::string& path, std::uint32_t scene_id);

    // --- Sound files (the stores' other entry points are ResourceStores').

    // Sound file bytes, keyed by their content hash; a hit is kept even when
    // no sound uses it.
    SoundSourceItem add_sound_from_file(std::vector<std::uint8_t> bytes, const std::string& name,
                                        const std::string& path);

    // --- Sounds of the state itself.

    // Starts a non-positional sound of the source and keeps it until it ends.
    void play_sound(const SoundSourceItem& source, float volume, float speed = 1.0f);
    // The same, placed in the world.
    void play_sound_at(const SoundSourceItem& source, glm::vec3 position, float volume, float speed,
                       float distance_scale);
    // The main-thread half of a one-shot sound file read on a worker: the
    // source leaves the store once nothing plays it any more.
    void play_sound_file_once(const std::string& name, const std::string& path, std::vector<std::uint8_t> bytes,
                              float volume);

    // Whether a material of any scene uses the texture.
    bool texture_in_use(std::uint32_t texture_id) const;

    // --- Store upkeep, run by update after the scenes. Each pass looks only at
    // the entries written or added since the last (see StoreWatch).

    // A flagged texture that a material of some scene still uses is kept
    // and its flag taken back: a scene only knows its own materials.
    void purge_textures();
    // Flagged mesh resources leave; those whose resource changed its hash
    // move to the new key.
    void upkeep_mesh_resources();
    void purge_sounds();
    // Drops every sound source that is not internal.
    void keep_internal_sounds();
    // Removes the finished sounds from the list and collects their sources by id.
    static void drop_finished_sounds(std::vector<ComponentItem>& sounds,
                                     std::map<std::uint32_t, SoundSourceItem>& sources);

private:
    void switch_physics();
    // Flags the textures and meshes of a cleared scene that no scene uses any more;
    // answers how many textures and meshes that freed.
    std::pair<std::size_t, std::size_t> free_cleared(const ClearedResources& cleared);
    void collect_removed_node_ids();
};

namespace ids {
// Removes every occurrence of the id, keeping the order of the rest.
void remove_all(std::vector<std::uint32_t>& list, std::uint32_t id);
}  // namespace ids

}  // namespace tavik
