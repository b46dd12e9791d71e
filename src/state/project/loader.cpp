/*
 * Opens projects and sends their scene files to background loads. open_project reads the project
 * file, replaces the scenes of the state and gathers one request per scene to load;
 * load_scenes_async marks those scenes as loading, counts the work and fills a job with what the
 * state already holds; start passes that job to the launcher. The job carries the execution queue
 * of the state rather than the State, which is read and changed here on the calling thread. The
 * path helpers decide which file a reference means and refuse those outside the permitted folder.
 */
#include "state/project/loader.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

#include "helper/concurrency/thread.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/resources/utilities/resource_utils.hpp"

namespace tavik {

namespace {

constexpr const char* log_target = "tavik::state::project::loader";
constexpr std::string_view resources_prefix = "resources://";

// Nothing joins the thread, so the body must own, or share ownership of, whatever it uses.
void detached_thread(std::function<void()> body) {
    concurrency::start_thread("scene load", std::move(body)).detach();
}

// Compares whole path components: "a/../b" matches, a file named "a..b" does not.
bool has_dot_dot(const std::filesystem::path& path) {
    return std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
}

// Whether the lexically normal `path` lies in `folder` (also normal).
bool inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // An empty folder stands for the working directory. A normalized relative path keeps ".." only
    // at its front, so finding one means the path climbs out.
    if (folder.empty()) return !path.is_absolute() && !has_dot_dot(path);
    // Walks both paths component by component, so "game2/a" is not inside "game" as a text prefix
    // test would claim. A folder written "game/" ends in an empty component, which "game/a" does
    // not match; the second condition below accepts that case.
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end() || (std::next(f) == folder.end() && f->empty());
}

}  // namespace

namespace project_loader {

// Places a path beside the file that mentions it: "game/project.json" and "scenes/a.json" give
// "game/scenes/a.json". When the base has no folder, or sits directly in the root, the relative
// path is kept as given. The result has forward slashes but is not normalized, so ".." parts
// remain.
std::string resolve_relative_path(const std::string& base_file, const std::string& relative) {
    std::filesystem::path folder = std::filesystem::path(base_file).parent_path();
    std::string joined = relative;
    if (!folder.empty() && folder != folder.root_path()) joined = (folder / relative).string();
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}

Result<std::string> resolve_source(const std::string& scene_path, const std::string& project_folder,
                                   const std::string& source) {
    std::string slashed = source;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (slashed.starts_with(resources_prefix)) {
        std::filesystem::path rest(slashed.substr(resources_prefix.size()));
        // Tested without normalizing first, so "a/../b" is refused here even though it would come
        // out as "b".
        if (rest.is_absolute() || rest.has_root_name() || has_dot_dot(rest)) {
            return Error(fmt::format("source '{}' leaves the resources folders", source));
        }
        return rest.generic_string();
    }
    std::filesystem::path given(slashed);
    if (given.is_absolute() || given.has_root_name()) {
        return Error(fmt::format("source '{}' is an absolute path", source));
    }
    // Normalized before the folder test, so ".." is fine as long as the result stays inside: in
    // "game/scenes/a.json", the source "../models/b.glb" becomes "game/models/b.glb", which lies
    // in "game".
    std::filesystem::path resolved = std::filesystem::path(resolve_relative_path(scene_path, slashed)).lexically_normal();
    // Without an open project, the folder of the scene file is the limit.
    std::filesystem::path root = project_folder.empty()
                                     ? std::filesystem::path(scene_path).parent_path().lexically_normal()
                                     : std::filesystem::path(project_folder).lexically_normal();
    if (!inside(resolved, root)) return Error(fmt::format("source '{}' leaves the project folder", source));
    return resolved.generic_string();
}

// Counts the objects at all depths; one object with two childless children gives 3. Together with
// the sounds this is the number of units a parsed scene adds to the load status.
std::uint64_t count_objects(const std::vector<SceneObject>& objects) {
    std::uint64_t count = 0;
    for (const SceneObject& object : objects) count += 1 + count_objects(object.objects);
    return count;
}

// Every setting handled here is written, also when the project leaves it out: it then falls back
// to its default, so nothing carries over from the project opened before.
void apply_project_settings(ProjectSettingsInForce& in_force, const ProjectSettings& settings) {
    Rendering rendering;
    if (settings.rendering) {
        auto read = json::read<Rendering>(*settings.rendering);
        if (read) {
            rendering = *read;
        } else {
            // Settings that fail to parse do not stop the project from opening: the default
            // rendering values are applied instead.
            log_error(log_target, "failed to parse rendering settings: {}", read.error().to_string());
        }
    }
    in_force.rendering.apply(rendering, in_force.gpu_limits);
    in_force.volume = settings.audio ? settings.audio->volume : 1.0f;
    // Raised even when the volume is the same, unlike the fullscreen flag below, which is raised
    // only on a real change.
    in_force.volume_changed = true;
    bool fullscreen = settings.window ? settings.window->fullscreen : false;
    if (fullscreen != in_force.fullscreen) {
        in_force.fullscreen = fullscreen;
        in_force.fullscreen_changed = true;
    }
    in_force.mouse_capture = settings.input ? settings.input->mouse_capture : MouseCaptureMode::Always;
}

Scene& add_scene_before_its_file(State& state, const std::string& path) {
    // "scenes/level.json" names the scene "level". A path without a file name, such as one ending
    // in a slash, has an empty stem and is used whole.
    std::string name = std::filesystem::path(path).stem().string();
    if (name.empty()) name = path;
    Scene& scene = state.add_scene(name);
    scene.load_state = Scene::NotLoaded;
    scene.file = ResourceFile{path, {}, {}};
    // Nothing is built for it until its file is there and loads.
    scene.created_before_file = true;
    scene.physics_world.reset();
    return scene;
}

void log_missing_scene_files(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    log_warning(log_target, "{} linked scene files are not there (yet) - empty until their files exist: {}",
                paths.size(), fmt::join(paths, ", "));
}

// Adds an unloaded scene for each path that is not linked yet and returns the ids of just these
// new scenes. Files that already exist are added in the same way; no load is started here.
std::vector<std::uint32_t> link_scene_files(State& state, const std::vector<std::string>& paths) {
    std::vector<std::uint32_t> added;
    std::vector<std::string> missing;
    for (const std::string& path : paths) {
        if (auto refused = resources::resolve_path(path); !refused) {
            log_warning(log_target, "scene file '{}' is left out: {}", path, refused.error().to_string());
            continue;
        }
        // The search also covers scenes added earlier in this loop, so a path given twice is
        // linked once. Paths are compared as exact text, so two spellings of one file count as
        // different.
        const bool linked = std::any_of(state.scenes.begin(), state.scenes.end(), [&](const auto& scene) {
            return scene->file && scene->file->path == path;
        });
        if (linked) continue;
        if (!resources::exists(path)) missing.push_back(path);
        added.push_back(add_scene_before_its_file(state, path).id);
    }
    log_missing_scene_files(missing);
    return added;
}

}  // namespace project_loader

// Adapts the engine's model loader to the function type the jobs call, so that ProjectLoader can
// be given another loader in its place.
ModelFileLoader engine_model_loader() {
    return [](const ModelLoadOptions& options) -> Result<AssetContainer> {
        ModelLoadRequest request;
        request.path = options.path;
        request.extension = options.extension;
        request.known_textures = options.texture_cache;
        request.known_materials = options.material_cache;
        request.max_texture_resolution = options.max_texture_resolution;
        request.create_mipmaps = options.create_mipmaps;
        request.reuse_materials_by_name = options.reuse_materials_by_name;
        request.drop_unused_textures = options.prune_unused_textures;
        request.parsed_models = options.parsed_models;
        auto model = loader::load_model_file(request);
        if (!model) return model.error();
        AssetContainer container = AssetContainer::from_loaded_model(std::move(*model));
        container.options = options;
        // The parsed files are the job's: a container waiting to be placed does not keep them.
        container.options.parsed_models.reset();
        return container;
    };
}

// An empty launcher selects a detached thread per job. A launcher that runs the body at once makes
// the loads happen inside the call.
ProjectLoader::ProjectLoader(ModelFileLoader load_model, ThreadLauncher launch)
    : load_model_(std::move(load_model)),
      launch_(launch ? std::move(launch) : ThreadLauncher(detached_thread)),
      status_(LoadStatusHandle::make()) {}

SceneLoadJob ProjectLoader::new_job(const State& state, std::string label, std::vector<SceneFileRequest> requests,
                                    LoadingFlag loading_flag, ProgressCell progress, LoadCallback callback) const {
    const ProjectSettingsInForce& settings = state.settings;
    // Collected before the requests are moved into the job below.
    std::vector<std::uint32_t> ids;
    for (const SceneFileRequest& request : requests) ids.push_back(request.scene_id);
    return SceneLoadJob{
        .label = std::move(label),
        .requests = std::move(requests),
        .scene_ids = std::move(ids),
        .loading_flag = std::move(loading_flag),
        .progress = std::move(progress),
        .status = status_,
        .queue = state.execution_queue,
        .known_textures = {},
        .known_sounds = {},
        .create_mipmaps = settings.rendering.values.create_mipmaps,
        .max_texture_resolution = settings.rendering.texture_size_limit(settings.gpu_limits),
        .project_folder = project_folder_,
        .load_model = load_model_,
        .callback = std::move(callback),
    };
}

// The flag and the progress are set before the launch: set afterwards, they could overwrite what a
// fast worker has already reported.
void ProjectLoader::start(SceneLoadJob job) {
    *job.loading_flag.write() = true;
    *job.progress.write() = 0.0f;
    // The body moves the job out of itself, so a launcher must run it no more than once.
    launch_([job = std::move(job)]() mutable { project_loader::scene_load_worker(std::move(job)); });
}

// The request holds a path and no parsed content, so this load begins with no units counted.
void ProjectLoader::load_scene_async(State& state, SceneLoadRequest request, std::string job_name) {
    std::vector<SceneFileRequest> requests{SceneFileRequest{std::nullopt, request.scene_id, request.path}};
    load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f),
                      std::move(job_name), {});
}

// Must be called where the State may be changed: scenes are marked and the known textures and
// sounds are gathered before the worker starts.
void ProjectLoader::load_scenes_async(State& state, std::vector<SceneFileRequest> requests, LoadingFlag loading_flag,
                                      ProgressCell progress, std::string label, LoadCallback callback) {
    std::vector<std::pair<std::uint32_t, std::string>> pairs;
    std::uint64_t units = 0;
    for (const SceneFileRequest& request : requests) {
        // An id without a scene is missing from the status list, but its request still goes to the
        // worker.
        if (Scene* scene = state.find_scene(request.scene_id)) {
            scene->load_state = Scene::Loading;
            pairs.emplace_back(scene->id, scene->name);
        }
        if (request.scene_file) {
            units += project_loader::count_objects(request.scene_file->objects) + request.scene_file->sounds.size();
        }
    }
    // Comes before the launch, because the reset inside begin could otherwise wipe steps the
    // worker has already counted. The units were summed above while the requests still held their
    // files; the next statement moves them away.
    load_status::begin(status_, pairs, units);
    SceneLoadJob job = new_job(state, std::move(label), std::move(requests), std::move(loading_flag),
                               std::move(progress), std::move(callback));
    for (const auto& [key, texture] : state.textures) {
        auto t = texture.read();
        if (t->delete_requested) continue;
        // The key joins the content hash with the size limit and the mipmap choice, so an image is
        // matched by how it was prepared as well as by what it shows.
        job.known_textures.emplace(
            resource_utils::texture_cache_key(t->hash, job.max_texture_resolution, t->create_mipmaps), texture);
    }
    for (const auto& [key, sound] : state.sound_sources) {
        auto s = sound.read();
        // A sound goes by its own uuid and by those in its list, so the job is told about all of
        // them.
        job.known_sounds.insert(s->uuid);
        job.known_sounds.insert(s->uuids.begin(), s->uuids.end());
    }
    start(std::move(job));
}

// The three early failures (unreadable file, bad content, no scenes) return before the state is
// touched, so the project open until then stays as it is. A success means that the load was handed
// over, not that it has finished.
Status ProjectLoader::open_project(State& state, const std::string& path, LoadCallback callback) {
    auto text = resources::read_text(path);
    if (!text) {
        log_error(log_target, "failed to load project: {}", text.error().to_string());
        return text.error();
    }
    auto file = ProjectFile::from_json(*text);
    if (!file) {
        log_error(log_target, "failed to parse project: {}", file.error().to_string());
        return file.error();
    }
    if (file->scenes.empty()) {
        log_error(log_target, "no scenes found in project '{}'", file->project.name);
        return Error(fmt::format("no scenes found in project '{}'", file->project.name));
    }
    state.project = file->project;
    state.project_path = path;
    project_loader::apply_project_settings(state.settings, file->settings);
    state.clear_scenes(true);
    // Has to be set before load_scenes_async below, since new_job hands this folder to the job.
    project_folder_ = std::filesystem::path(path).parent_path().generic_string();

    struct Entry {
        std::string path;
        std::optional<SceneFile> content;
        bool active;
        bool preload;
    };
    std::vector<Entry> entries;
    std::vector<std::string> missing;
    // A file listed again is the same scene: read, built and held once.
    std::set<std::string> listed;
    // Lets a file listed three times give one warning instead of two.
    std::set<std::string> repeated;
    // "scenes/./a.json" and "scenes/b/../a.json" both become "scenes/a.json". Only the text is
    // compared, so a symbolic link counts as a file of its own.
    const auto same_file = [](const std::string& scene_path) {
        return std::filesystem::path(scene_path).lexically_normal().generic_string();
    };
    for (const ProjectSceneRef& ref : file->scenes) {
        std::string scene_path = project_loader::resolve_relative_path(path, ref.path);
        if (!listed.insert(same_file(scene_path)).second) {
            if (repeated.insert(same_file(scene_path)).second)
                log_warning(log_target, "scene file '{}' is listed more than once in the project: loaded once",
                            ref.path);
            // The one scene is active, or preloaded, when any of its listings is.
            for (Entry& entry : entries) {
                // No entry matches when the first listing was refused or could not be read; the
                // repeat is then dropped as well.
                if (same_file(entry.path) != same_file(scene_path)) continue;
                entry.active = entry.active || ref.active;
                entry.preload = entry.preload || ref.preload;
            }
            continue;
        }
        // A path the resources look-up refuses (leaving its folder, a full path
        // elsewhere) can never be there: it is left out, with the reason.
        if (auto refused = resources::resolve_path(scene_path); !refused) {
            log_warning(log_target, "scene file '{}' is left out: {}", ref.path, refused.error().to_string());
            continue;
        }
        if (!resources::exists(scene_path)) {
            missing.push_back(scene_path);
            // An entry without content marks a file that is not there; it still gets a scene
            // below, with the flags of its listing.
            entries.push_back({scene_path, std::nullopt, ref.active, ref.preload});
            continue;
        }
        auto content = project_loader::read_scene_file(scene_path);
        // A file that exists but yields no content gets no entry, and so no scene.
        if (content) entries.push_back({scene_path, std::move(content), ref.active, ref.preload});
    }
    // With no scene marked active, the first one that could be read is chosen. A missing file
    // marked active already counts, so nothing is chosen in its place.
    if (std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return e.active; })) {
        auto first = std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.content.has_value(); });
        if (first != entries.end()) first->active = true;
    }
    project_loader::log_missing_scene_files(missing);

    std::vector<SceneFileRequest> load_list;
    for (Entry& entry : entries) {
        if (!entry.content) {
            Scene& scene = project_loader::add_scene_before_its_file(state, entry.path);
            scene.active = entry.active;
            scene.preload = entry.preload;
            continue;
        }
        std::string name = entry.content->name.empty() ? entry.path : entry.content->name;
        Scene& scene = state.add_scene(name);
        scene.active = entry.active;
        scene.preload = entry.preload;
        scene.load_state = Scene::NotLoaded;
        scene.file = ResourceFile{entry.path, {}, {}};
        if (entry.content->settings) scene.settings = *entry.content->settings;
        // The origin records that the tag came from the scene file; its color stays the default.
        for (const std::string& tag : entry.content->tags) scene.tags[tag] = TagData{.origin = Origin::Scene};
        project_loader::keep_editor_cameras(scene, entry.content->editor_cameras);
        // Moves the parsed file into the request, so the name, settings, tags and cameras have to
        // be taken from it before this line.
        SceneFileRequest request{std::move(entry.content), scene.id, entry.path};
        if (entry.active) {
            // Active scenes go to the front, ahead of the preloaded ones, and the later listed
            // comes first: active A, preloaded B and active C give C, A, B. A scene that is
            // neither stays in the state as not loaded, and its parsed content is dropped.
            load_list.insert(load_list.begin(), std::move(request));
        } else if (entry.preload) {
            load_list.push_back(std::move(request));
        }
    }
    std::string label =
        fmt::format("editor project: {} ({} of {} scenes)", state.project.name, load_list.size(), entries.size());
    // Runs even with an empty list, so the callback still travels with a job.
    load_scenes_async(state, std::move(load_list), LoadingFlag::make(false), ProgressCell::make(0.0f),
                      std::move(label), std::move(callback));
    return {};
}

}  // namespace tavik
