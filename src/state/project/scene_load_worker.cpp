// The worker half of a scene load: scene files, models and sound files are
// read here; results travel to the main thread only as queued jobs.

#include <algorithm>
#include <exception>
#include <filesystem>

#include "helper/console_log.hpp"
#include "helper/ascii.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/resources/utilities/resource_utils.hpp"

namespace tavik::project_loader {

namespace {

constexpr const char* log_target = "tavik::state::project::loader";

// The reader's name for a model path: "obj", "gltf" or "glb", whatever the
// letter case; other extensions are refused instead of loading nothing.
Result<std::string> model_extension(const std::string& path) {
    // The extension comes with its dot: "Tree.GLB" gives ".GLB", then "GLB", then "glb". A path
    // without one stays empty and ends in the error below.
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    extension = ascii::to_lower(extension);
    if (extension == "obj" || extension == "gltf" || extension == "glb") return extension;
    return Error(fmt::format("unsupported model file type '{}'", extension));
}

// A worker exception as a message: the load of one object or scene fails, the rest goes on.
std::string exception_text() {
    // A bare throw raises the exception being handled again, so this may be called from inside a
    // catch block only; with none active the program terminates.
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Lives for one load_scene call and refers to its path and job, so it must not outlive them.
// Materials start empty for every scene, while textures, sounds and parsed models sit in the job
// and carry over to the next one.
struct SceneContext {
    const std::string& scene_path;
    SceneLoadJob& job;
    std::unordered_map<std::string, ComponentItem> materials;  // this scene's, by name
    // How many objects still to load name each model path: the job's parse of
    // a file is let go after its last one, not kept to the job's end.
    std::unordered_map<std::string, std::size_t> model_uses;
};

// Must run over the whole tree before the first object loads, or a file would be let go while
// later objects still need it. Counts go by resolved path, so two spellings that resolve alike
// share one count. A source that does not resolve is not counted, and load_object does not release
// it either.
void count_model_uses(const std::vector<SceneObject>& objects, SceneContext& scene) {
    for (const SceneObject& object : objects) {
        if (object.source) {
            auto path = resolve_source(scene.scene_path, scene.job.project_folder, *object.source);
            if (path) ++scene.model_uses[*path];
        }
        count_model_uses(object.objects, scene);
    }
}

void release_model(const std::string& path, SceneContext& scene) {
    auto it = scene.model_uses.find(path);
    // With three objects on one file the count goes 3, 2, 1, 0, and the third call forgets the
    // parse. An uncounted path returns before the decrement.
    if (it == scene.model_uses.end() || --it->second > 0) return;
    scene.model_uses.erase(it);
    if (scene.job.parsed_models) scene.job.parsed_models->forget(path);
}

// Exceptions of the loader come back as an error, so load_object still gets to release the path
// and go on to the children.
Result<AssetContainer> load_model(const SceneObject& object, const std::string& path, SceneContext& scene) {
    auto extension = model_extension(path);
    if (!extension) return extension.error();
    if (!scene.job.load_model) return Error("no model loader is installed");
    ModelLoadOptions options;
    options.path = path;
    options.extension = *extension;
    // Holds what earlier objects, also those of earlier scenes in this job, have added, so a
    // texture already loaded can be found again.
    options.texture_cache = scene.job.known_textures;
    options.material_cache = scene.materials;
    options.max_texture_resolution = scene.job.max_texture_resolution;
    options.create_mipmaps = scene.job.create_mipmaps;
    options.reuse_materials_by_name = object.options.reuse_materials_by_name.value_or(false);
    options.prune_unused_textures = true;
    options.parsed_models = scene.job.parsed_models;
    try {
        return scene.job.load_model(options);
    } catch (...) {
        return Error(exception_text());
    }
}

// Loads the object, then its children depth first. A failed model leaves the source set and the
// model empty; object_node reads that pair as a failure and drops the node with its children,
// while no source at all means an empty node.
LoadedObject load_object(const SceneObject& object, SceneContext& scene) {
    LoadedObject loaded{
        .name = object.name,
        .uuid = object.uuid,
        .source = object.source,
        .model = std::nullopt,
        .options = object.options,
        .position = object.position,
        .rotation = object.rotation,
        .scale = object.scale,
        .rotation_quat = object.rotation_quat,
        .components = object.components,
        .extras = object.extras,
        .tags = object.tags,
        .children = {},
    };
    if (object.source) {
        load_status::set_current(scene.job.status, *object.source);
        auto path = resolve_source(scene.scene_path, scene.job.project_folder, *object.source);
        auto model = path ? load_model(object, *path, scene) : Result<AssetContainer>(path.error());
        // Counted down after a failed load too, since count_model_uses counted the object by its
        // path alone.
        if (path) release_model(*path, scene);
        if (!model) {
            log_error(log_target, "failed to load object '{}': {}", *object.source, model.error().to_string());
        } else {
            for (const TextureItem& texture : model->textures) {
                // Resolution limit and mipmap choice are part of the key, so the same image
                // prepared differently gets its own entry.
                std::string key = resource_utils::texture_cache_key(
                    texture.read()->hash, scene.job.max_texture_resolution, scene.job.create_mipmaps);
                scene.job.known_textures.emplace(std::move(key), texture);
            }
            // Materials are shared by name just among objects that ask for it. The first material
            // of a name stays, as emplace does not overwrite, and unnamed ones are left out.
            if (object.options.reuse_materials_by_name.value_or(false)) {
                for (const ComponentItem& material : model->materials) {
                    std::string name = material.read()->name();
                    if (!name.empty()) scene.materials.emplace(name, material);
                }
            }
            loaded.model.emplace(std::move(*model));
        }
    }
    // One step for an object whether its model loaded, failed or was never named, so that failures
    // do not hold the progress back.
    load_status::step(scene.job.status, scene.job.progress, object.source);
    for (const SceneObject& child : object.objects) loaded.children.push_back(load_object(child, scene));
    return loaded;
}

// Empty both for a sound already known and for one that cannot be read; either way one step is
// counted. The second case is logged.
std::optional<LoadedSound> load_scene_sound(const SceneSound& sound, SceneContext& scene) {
    if (scene.job.known_sounds.contains(sound.uuid)) {
        load_status::step(scene.job.status, scene.job.progress, std::nullopt);
        return std::nullopt;
    }
    load_status::set_current(scene.job.status, sound.source);
    std::optional<LoadedSound> loaded;
    auto path = resolve_source(scene.scene_path, scene.job.project_folder, sound.source);
    auto bytes = path ? resources::read_file(*path) : Result<std::vector<std::uint8_t>>(path.error());
    if (!bytes) {
        log_error(log_target, "can not load sound '{}' ({}): {}", sound.name, sound.source, bytes.error().to_string());
    } else {
        loaded = LoadedSound{sound.uuid, sound.name, sound.source, *path, std::move(*bytes)};
    }
    load_status::step(scene.job.status, scene.job.progress, sound.source);
    return loaded;
}

// Editor cameras are passed on just when the worker read the file itself; with a file handed in,
// the list stays empty and keep_editor_cameras does nothing.
LoadedScene load_scene(const SceneFile& file, bool read_here, const std::string& path, std::uint32_t scene_id,
                       SceneLoadJob& job) {
    SceneContext scene{path, job, {}, {}};
    count_model_uses(file.objects, scene);
    LoadedScene loaded{.scene_id = scene_id,
                       .sounds = {},
                       .editor_cameras = read_here ? file.editor_cameras : std::vector<json::Value>{},
                       .sound_uuids = {},
                       .tags = file.tags,
                       .settings = file.settings,
                       .physics = file.physics,
                       .objects = {},
                       .cameras = file.cameras,
                       .lights = file.lights,
                       .controller = file.controller};
    for (const SceneObject& object : file.objects) {
        // An exception that gets past load_object costs this top-level object and its whole
        // subtree; its siblings still load.
        try {
            loaded.objects.push_back(load_object(object, scene));
        } catch (...) {
            log_error(log_target, "failed to load object '{}': {}", object.source.value_or(object.name),
                      exception_text());
        }
    }
    for (const SceneSound& sound : file.sounds) {
        // Listed even when the sound is already known or unreadable: the scene records the sounds
        // its file names, not those read here.
        loaded.sound_uuids.push_back(sound.uuid);
        if (auto read = load_scene_sound(sound, scene)) loaded.sounds.push_back(std::move(*read));
    }
    // Lets later scenes of the job skip these sounds: one named by two scenes is read for the
    // first.
    for (const SceneSound& sound : file.sounds) job.known_sounds.insert(sound.uuid);
    return loaded;
}

// Posts the finish job and resets the shared cells when the worker leaves,
// also by an exception: every scene not reported by then counts as failed.
class FinishGuard {
public:
    explicit FinishGuard(SceneLoadJob& job) : job_(job) {}
    FinishGuard(const FinishGuard&) = delete;
    FinishGuard& operator=(const FinishGuard&) = delete;
    ~FinishGuard() {
        for (std::uint32_t id : job_.scene_ids) {
            // If three scenes were asked for and one reported success before the worker left, the
            // other two get this error and the log says 2 of 3 failed.
            bool reported = std::any_of(results_.begin(), results_.end(),
                                        [&](const SceneLoadResult& r) { return r.scene_id == id; });
            if (!reported) results_.push_back(SceneLoadResult{id, Error("the scene load stopped early")});
        }
        // A failed scene is no success: the state logs each one as it files the results.
        const auto failed = static_cast<std::size_t>(
            std::count_if(results_.begin(), results_.end(), [](const SceneLoadResult& r) { return !r.status; }));
        // Both counts are taken before the results move into the queued job below, which leaves
        // the vector unspecified.
        const std::size_t scenes = results_.size();
        job_.queue.post([results = std::move(results_)](State& state) { state.file_loaded_scenes(results); });
        // Status and progress are reset first and the loading flag is cleared last, so whoever
        // sees the flag down finds them already reset.
        load_status::remove_scenes(job_.status, job_.scene_ids);
        *job_.progress.write() = 0.0f;
        if (failed == 0) {
            log_success(log_target, "{} loaded", job_.label);
        } else {
            log_warning(log_target, "{} not loaded: {} of {} scenes failed", job_.label, failed, scenes);
        }
        *job_.loading_flag.write() = false;
    }
    void report(std::uint32_t scene_id, Status status) { results_.push_back({scene_id, std::move(status)}); }

private:
    SceneLoadJob& job_;
    std::vector<SceneLoadResult> results_;
};

}  // namespace

// Logs the reason itself and returns nothing for a read or a parse failure alike, so the worker's
// report just names the path.
std::optional<SceneFile> read_scene_file(const std::string& path) {
    auto text = resources::read_text(path);
    if (!text) {
        log_error(log_target, "failed to load scene '{}': {}", path, text.error().to_string());
        return std::nullopt;
    }
    auto file = SceneFile::from_json(*text);
    if (!file) {
        log_error(log_target, "failed to parse scene '{}': {}", path, file.error().to_string());
        return std::nullopt;
    }
    return std::move(*file);
}

void scene_load_worker(SceneLoadJob job) {
    // Made before any scene work so that every way out passes through it. It refers to the job
    // parameter, which outlives it, and its finish job is posted after the scene builds and the
    // callback.
    FinishGuard finish(job);
    log_info(log_target, "loading {} ({} scenes)", job.label, job.requests.size());
    for (SceneFileRequest& request : job.requests) {
        try {
            // Taken before the file is filled in: afterwards a file read here and one handed in
            // look the same.
            const bool read_here = !request.scene_file;
            if (read_here) {
                load_status::set_current(job.status, request.path);
                request.scene_file = read_scene_file(request.path);
                if (!request.scene_file) {
                    finish.report(request.scene_id, Error(fmt::format("scene file '{}' not read", request.path)));
                    continue;
                }
                // The amount of work is known once the file is parsed, and must be added before
                // load_scene starts stepping: a count of 4 objects with 2 sounds adds 6 units.
                load_status::add_units(job.status,
                                       count_objects(request.scene_file->objects) + request.scene_file->sounds.size());
            }
            LoadedScene loaded = load_scene(*request.scene_file, read_here, request.path, request.scene_id, job);
            // Mutable because the build moves the scene out of the capture, so the job is good for
            // a single run. Touching the state is left to the main thread.
            job.queue.post([scene = std::move(loaded)](State& state) mutable {
                build_loaded_scene(state, std::move(scene));
            });
            // Success means the scene was loaded and its build queued; single objects or sounds
            // that failed are only in the log.
            finish.report(request.scene_id, {});
        } catch (...) {
            std::string text = exception_text();
            log_error(log_target, "failed to load scene '{}': {}", request.path, text);
            finish.report(request.scene_id, Error(text));
        }
    }
    // Posted behind the builds queued above, and also when some scenes failed.
    if (job.callback) {
        job.queue.post([callback = std::move(job.callback)](State& state) { callback(state); });
    }
}

}  // namespace tavik::project_loader
