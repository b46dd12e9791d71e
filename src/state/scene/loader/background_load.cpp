/*
 * Loads a model or picture file in two halves: the calling thread reads the file, and a job posted
 * to the execution queue changes the state. A model is parsed before its job is posted, while a
 * picture travels as encoded bytes and is decoded inside the job. Jobs carry ids instead of
 * pointers and look up their scene or materials when they run, since these may have gone in the
 * meantime. Failures end in the log and are not returned to the caller.
 */
#include "state/scene/loader/background_load.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/resources/utilities/resource_utils.hpp"
#include "state/scene/loader/asset_container.hpp"
#include "state/scene/loader/loader.hpp"
#include "state/state.hpp"

namespace tavik::loader {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader";

// The extension as the path gives it, without the dot; empty when it has none.
std::string extension_of(const std::string& path) {
    // Only the last suffix counts and its case is kept: "a/Chair.v2.GLB" gives ".GLB" here and
    // "GLB" as the result.
    std::string extension = std::filesystem::path(path).extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

// Turns whatever the loader throws into an `Error`, so a broken file takes the same logged path as
// an ordinary failure. An exception that leaves a thread's function would end the whole program.
Result<LoadedModel> load_guarded(const ModelLoadRequest& request) {
    try {
        return load_model_file(request);
    } catch (const std::exception& e) {
        return Error(e.what());
    } catch (...) {
        return Error("unknown exception");
    }
}

void place_model(State& state, std::uint32_t scene_id, const std::string& path, LoadedModel model) {
    Scene* scene = state.find_scene(scene_id);
    if (scene == nullptr) {
        log_warning(log_target, "model '{}' is not placed: scene {} is gone", path, scene_id);
        return;
    }
    // The container made from the model names no parent node, so its root nodes land at the top of
    // the scene.
    auto placed = AssetContainer::from_loaded_model(std::move(model)).add_to_scene(scene, state);
    if (!placed) log_error(log_target, "failed to place model '{}': {}", path, placed.error().to_string());
}

// Stores the picture (a stored texture of the same content is reused) and
// marks it for upload; none when it does not decode.
std::optional<TextureItem> store_texture(State& state, const std::string& path, const std::vector<std::uint8_t>& bytes,
                                         BackgroundLoadSettings settings) {
    std::string extension = extension_of(path);
    auto texture = state.add_texture(bytes, resource_utils::file_stem(path),
                                     extension.empty() ? std::nullopt : std::optional(extension),
                                     settings.max_texture_resolution);
    if (!texture) {
        log_error(log_target, "can not load texture '{}': {}", path, texture.error().to_string());
        return std::nullopt;
    }
    // Levels are built on the CPU once, as for the textures of a scene load.
    std::vector<image::Image> levels;
    // A reused texture may already have its levels, and these are kept. The chain is built before
    // the write guard below is taken, so that guard is held only for the assignments.
    if (settings.create_mipmaps && texture->read()->mipmaps.empty()) levels = texture->read()->mip_chain();
    {
        auto t = texture->write();
        t->changed = true;
        t->create_mipmaps = settings.create_mipmaps;
        if (!levels.empty()) t->mipmaps = std::move(levels);
        // A reused texture keeps the file it was first stored with; this path is recorded only
        // where there is none.
        if (!t->file) t->file = ResourceFile{path, "", ""};
    }
    return *texture;
}

void file_texture(State& state, const std::string& path, const std::vector<std::uint8_t>& bytes, TextureType type,
                  std::uint32_t material_id, BackgroundLoadSettings settings) {
    const std::optional<TextureItem> texture = store_texture(state, path, bytes, settings);
    if (!texture) return;
    // The texture is stored once, before this loop, so matching materials in several scenes share
    // one item. It stays stored even when no material has the id.
    for (const auto& scene : state.scenes) {
        ComponentItem found = scene->material_by_id(material_id);
        if (!found) continue;
        auto guard = found.write();
        // The id may belong to a component that is no material; the cast then gives null and that
        // component is left as it is. The pointer is good only while `guard` lives.
        if (auto* material = dynamic_cast<Material*>(&*guard)) material->set_texture(*texture, type);
    }
}

void file_environment(State& state, const std::string& path, const std::vector<std::uint8_t>& bytes,
                      std::uint32_t scene_id, BackgroundLoadSettings settings) {
    // The scene is looked up before the picture is stored, so a scene that is gone leaves nothing
    // new in the stores.
    Scene* scene = state.find_scene(scene_id);
    if (scene == nullptr) {
        log_warning(log_target, "environment picture '{}' is not placed: scene {} is gone", path, scene_id);
        return;
    }
    const std::optional<TextureItem> texture = store_texture(state, path, bytes, settings);
    if (texture) scene->set_environment_texture(*texture);
}

bool is_picture(const std::string& extension) {
    // The list is copied into a local because `FileKinds{}` is a temporary, and `begin` and `end`
    // must come from the same vector. Lowering the case lets "PNG" match an entry "png".
    const std::vector<std::string> pictures = FileKinds{}.images;
    return std::find(pictures.begin(), pictures.end(), ascii::to_lower(extension)) != pictures.end();
}

}  // namespace

void load_model_into_container(const std::string& path, const ExecutionQueue& queue, std::uint32_t scene_id,
                               BackgroundLoadSettings settings) {
    if (is_picture(extension_of(path))) {
        // Its light is read at every level of detail, so a picture always gets its levels.
        settings.create_mipmaps = true;
        queue_environment_file(path, queue, scene_id, settings);
        return;
    }
    ModelLoadRequest request;
    request.path = path;
    request.extension = extension_of(path);
    request.max_texture_resolution = settings.max_texture_resolution;
    request.create_mipmaps = settings.create_mipmaps;
    auto model = load_guarded(request);
    if (!model) {
        log_error(log_target, "can not load model '{}': {}", path, model.error().to_string());
        return;
    }
    // The job owns copies of the path and id, as the caller's may be gone when it runs. `mutable`
    // lets it move the model out instead of copying it, so the job can place its model only once.
    queue.post([path, scene_id, model = std::move(*model)](State& state) mutable {
        place_model(state, scene_id, path, std::move(model));
    });
}

void queue_texture_file(const std::string& path, const ExecutionQueue& queue, TextureType type,
                        std::uint32_t material_id, BackgroundLoadSettings settings) {
    auto bytes = resources::read_file(path);
    if (!bytes) {
        log_error(log_target, "can not load texture '{}': {}", path, bytes.error().to_string());
        return;
    }
    // `settings` goes along because the size limit and the levels are applied in the job, where
    // the bytes are decoded.
    queue.post([path, bytes = std::move(*bytes), type, material_id, settings](State& state) {
        file_texture(state, path, bytes, type, material_id, settings);
    });
}

void queue_environment_file(const std::string& path, const ExecutionQueue& queue, std::uint32_t scene_id,
                            BackgroundLoadSettings settings) {
    auto bytes = resources::read_file(path);
    if (!bytes) {
        log_error(log_target, "can not load environment picture '{}': {}", path, bytes.error().to_string());
        return;
    }
    queue.post([path, bytes = std::move(*bytes), scene_id, settings](State& state) {
        file_environment(state, path, bytes, scene_id, settings);
    });
}

}  // namespace tavik::loader
