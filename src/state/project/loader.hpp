#pragma once
// ProjectLoader: loads the scenes of a project in the background. One worker
// thread per call reads the scene files, loads every object's model and every
// sound file, and posts one build job per scene to the execution queue; the
// main thread builds the scenes there. The worker never touches the state.
//
// Jobs of a call run in this order: one build job per scene read, the
// callback (when given), then the finish job, which hands every scene's
// outcome to State::file_loaded_scenes. The finish job is posted whatever
// happens on the worker, so no scene stays "loading".

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "helper/json/value.hpp"
#include "helper/result.hpp"
#include "state/project/load_status.hpp"
#include "state/project/project_file.hpp"
#include "state/project/rendering.hpp"
#include "state/project/settings_in_force.hpp"
#include "state/project/scene_file.hpp"
#include "state/scene/loader/asset_container.hpp"
#include "state/scene/loader/loader.hpp"
#include "state/state.hpp"

namespace tavik {

// One scene to load; without a parsed file the worker reads `path`.
struct SceneFileRequest {
    std::optional<SceneFile> scene_file;
    std::uint32_t scene_id = 0;
    std::string path;  // already resolved against the project file
};

// A model file loaded on the worker: the container to place on the main thread.
using ModelFileLoader = std::function<Result<AssetContainer>(const ModelLoadOptions& options)>;
// Runs a worker body; the default starts a detached thread, tests run it at once.
using ThreadLauncher = std::function<void(std::function<void()> body)>;
using LoadCallback = std::function<void(State& state)>;

struct LoadedObject {
    std::string name;
    std::optional<std::string> uuid;
    std::optional<std::string> source;
    std::optional<AssetContainer> model;  // none without source or when the model failed
    SceneObjectOptions options;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};
    std::optional<glm::quat> rotation_quat;
    std::vector<json::Value> components;
    std::map<std::string, json::Value> extras;
    std::vector<std::string> tags;
    std::vector<LoadedObject> children;
};

struct LoadedSound {
    std::string uuid;
    std::string name;
    std::string source;
    std::string path;
    std::vector<std::uint8_t> data;
};

struct LoadedScene {
    std::uint32_t scene_id = 0;
    std::vector<LoadedSound> sounds;
    // Only when the worker read the file itself: opening a project applies
    // the view of the files it read.
    std::vector<json::Value> editor_cameras;
    std::vector<std::string> sound_uuids;
    std::vector<std::string> tags;
    std::optional<SceneSettings> settings;
    std::optional<PhysicsWorldSettings> physics;
    std::vector<LoadedObject> objects;
    // Converted on the main thread, one by one.
    std::vector<json::Value> cameras;
    std::vector<json::Value> lights;
    std::vector<json::Value> controller;
};

// Everything one worker owns.
struct SceneLoadJob {
    std::string label;
    std::vector<SceneFileRequest> requests;
    std::vector<std::uint32_t> scene_ids;
    LoadingFlag loading_flag;
    ProgressCell progress;
    LoadStatusHandle status;
    ExecutionQueue queue;
    // Textures by resource_utils::texture_cache_key (content hash, size
    // limit, mip flag), the key the model readers look them up by: the stored
    // ones at the start, then every one a model of this job loads.
    std::unordered_map<std::string, TextureItem> known_textures;
    std::set<std::string> known_sounds;
    bool create_mipmaps = true;
    std::uint32_t max_texture_resolution = texture::max_side;
    // Sources must stay inside this folder (the project's), or inside the
    // resources folders with "resources://".
    std::string project_folder;
    ModelFileLoader load_model;
    LoadCallback callback;
    // Every object naming a model file already read by this job is built from
    // that one parse, kept while objects of the scene being loaded still name it.
    std::shared_ptr<loader::ParsedModelCache> parsed_models = std::make_shared<loader::ParsedModelCache>();
};

// The engine's model readers (glTF, glb, OBJ) as a scene load uses them.
ModelFileLoader engine_model_loader();

class ProjectLoader final : public SceneFileLoader {
public:
    explicit ProjectLoader(ModelFileLoader load_model = engine_model_loader(), ThreadLauncher launch = {});

    // One more scene of the project, asked for by State::load_scene (which
    // marked it loading).
    void load_scene_async(State& state, SceneLoadRequest request, std::string job_name) override;
    // Main thread: marks the scenes loading, publishes them in the status and
    // starts one worker for all of them.
    void load_scenes_async(State& state, std::vector<SceneFileRequest> requests, LoadingFlag loading_flag,
                           ProgressCell progress, std::string label, LoadCallback callback);

    // Opens a project file: its data and settings are taken over, its scenes
    // replace the state's, and the active and preloaded ones start loading.
    // The state is left as it was when the file cannot be read or holds no scene.
    Status open_project(State& state, const std::string& path, LoadCallback callback = {});

    const LoadStatusHandle& status() const { return status_; }
    LoadStatusHandle load_status() const override { return status_; }

private:
    SceneLoadJob new_job(const State& state, std::string label, std::vector<SceneFileRequest> requests,
                         LoadingFlag loading_flag, ProgressCell progress, LoadCallback callback) const;
    void start(SceneLoadJob job);

    ModelFileLoader load_model_;
    ThreadLauncher launch_;
    LoadStatusHandle status_;
    std::string project_folder_;
};

namespace project_loader {

// `relative` taken against the folder of `base_file`, with forward slashes.
std::string resolve_relative_path(const std::string& base_file, const std::string& relative);
// An object's or sound's source: "resources://" names a file of the resources
// folders; anything else is relative to the scene file and must stay inside
// `project_folder`. Absolute paths and ".." that leave a folder are refused.
Result<std::string> resolve_source(const std::string& scene_path, const std::string& project_folder,
                                   const std::string& source);
// Each object counts 1 plus its own objects, recursively.
std::uint64_t count_objects(const std::vector<SceneObject>& objects);
// Logs its own failure.
std::optional<SceneFile> read_scene_file(const std::string& path);
// The worker's body; the finish job is posted and the flags reset however it ends.
void scene_load_worker(SceneLoadJob job);
// Main thread: files one scene's results into the state.
void build_loaded_scene(State& state, LoadedScene scene);
// The editor view of a scene file, kept as the scene's "editor_view" extra
// (one compact JSON array); nothing when the file has none.
void keep_editor_cameras(Scene& scene, const std::vector<json::Value>& values);
void apply_project_settings(ProjectSettingsInForce& in_force, const ProjectSettings& settings);
// Registers a scene for a file that is not read now (it may not be there yet):
// not loaded, named after the file's stem, with no physics world until its file loads.
Scene& add_scene_before_its_file(State& state, const std::string& path);
// The one warning about linked scene files that are not there; nothing for an empty list.
void log_missing_scene_files(const std::vector<std::string>& paths);
// Links scene files to the open project after its opening, as its own entries
// are linked: each path (already resolved, as a project's entry is) that is
// no scene's file yet gets a scene that is not loaded, and those whose file is
// not there are logged in one warning. A path the resources refuse is left out
// (logged). Answers the ids of the scenes added, in path order.
std::vector<std::uint32_t> link_scene_files(State& state, const std::vector<std::string>& paths);

}  // namespace project_loader

}  // namespace tavik
