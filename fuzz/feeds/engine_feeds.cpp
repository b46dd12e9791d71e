// Feeds of the engine's readers: JSON, project and scene files, models, pictures, sounds.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "feeds/feed_functions.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/project/loader.hpp"
#include "state/project/project_file.hpp"
#include "state/project/scene_file.hpp"
#include "state/resources/sound_decoder.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/loader/loader.hpp"
#include "state/scene/node.hpp"
#include "state/state.hpp"

namespace tavik::fuzz {
namespace {

std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// What the reader accepted, the writer writes, and that text reads back the same.
void expect_json_round_trip(const json::Value& value, json::ParseOptions options) {
    for (const json::WriteOptions write : {json::WriteOptions{}, json::WriteOptions{.pretty = false, .sort_keys = true}}) {
        auto text = json::to_text(value, write);
        if (!text) broken_promise("json: a read value does not write: " + text.error().to_string());
        auto again = json::parse(*text, options);
        if (!again) broken_promise("json: the written text does not read back: " + again.error().to_string());
        if (!write.sort_keys && !(*again == value)) broken_promise("json: the written text reads back different");
    }
}

Result<LoadedModel> load_model(const std::filesystem::path& path, std::string extension) {
    ModelLoadRequest request;
    request.path = path.string();
    request.extension = std::move(extension);
    request.max_texture_resolution = 256;
    request.create_mipmaps = true;
    request.skip_lights_and_cameras = false;
    return loader::load_model_file(request);
}

// What every object's model stands for in the scene feeds (the model readers have
// feeds of their own): one root node named after the file, so that the objects are
// placed and their components and the controllers that name them are read.
Result<AssetContainer> stand_in_model(const ModelLoadOptions& options) {
    AssetContainer container;
    const NodeItem root = Node::create(std::filesystem::path(options.path).stem().string());
    root.write()->model_root = true;
    container.root_nodes.push_back(root);
    container.nodes.push_back(root);
    container.options = options;
    return container;
}

// The loader as a project opens it, its worker run at once, then the main thread's part.
ProjectLoader immediate_loader() {
    return ProjectLoader(stand_in_model, [](std::function<void()> body) { body(); });
}

}  // namespace

Status feed_json(std::span<const std::uint8_t> bytes) {
    Status verdict;
    for (const auto duplicates : {json::DuplicateKeys::Reject, json::DuplicateKeys::Keep}) {
        const json::ParseOptions options{.duplicate_keys = duplicates};
        auto value = json::parse(as_text(bytes), options);
        // What a damaged text still holds is a value that writes; a whole text's is its value.
        const json::Prefix prefix = json::parse_prefix(as_text(bytes), options);
        if (prefix.error.has_value() == value.ok()) broken_promise("json: the prefix and the parse disagree");
        if (value && !(prefix.value == *value)) broken_promise("json: a whole text's prefix is not its value");
        if (auto text = json::to_text(prefix.value); !text) {
            broken_promise("json: a prefix does not write: " + text.error().to_string());
        }
        if (!value) {
            if (duplicates == json::DuplicateKeys::Reject) verdict = value.error();
            continue;
        }
        expect_json_round_trip(*value, options);
    }
    return verdict;
}

// The project text, then (after a line "#--- NAME", NAME a plain file name) the files
// beside it, such as the scenes it lists: opened as the game opens a project, so that
// the scenes' objects, components and controllers are read where they are read in play.
Status feed_project_file(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view marker = "\n#--- ";
    const std::string_view text = as_text(bytes);
    const std::string_view project = text.substr(0, text.find(marker));
    auto file = ProjectFile::from_json(project);
    if (!file) return file.error();
    auto written = file->to_json();
    if (!written) broken_promise("project file: a read file does not write: " + written.error().to_string());
    auto again = ProjectFile::from_json(*written);
    if (!again || !(again->format == file->format && again->settings == file->settings &&
                    again->scenes == file->scenes)) {
        broken_promise("project file: the written file reads back different");
    }

    clear_scratch_folder("project");
    for (std::size_t at = text.find(marker); at != std::string_view::npos;) {
        const std::size_t name_start = at + marker.size();
        const std::size_t name_end = std::min(text.find('\n', name_start), text.size());
        const std::size_t next = text.find(marker, name_end);
        const std::string name(text.substr(name_start, name_end - name_start));
        const std::string_view content =
            name_end >= text.size() ? std::string_view{} : text.substr(name_end + 1, next - std::min(next, name_end + 1));
        // A plain file name: no folder part, and no NUL byte, which no file name can hold.
        constexpr std::string_view not_in_a_name("/\\\0", 3);
        if (!name.empty() && name != "." && name != ".." && name.find_first_of(not_in_a_name) == std::string::npos)
            scratch_file("project/" + name, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
        at = next;
    }
    const std::filesystem::path path =
        scratch_file("project/fuzz.project", {reinterpret_cast<const std::uint8_t*>(project.data()), project.size()});
    State state;
    ProjectLoader loader = immediate_loader();
    const Status opened = loader.open_project(state, path.generic_string());
    state.execution_queue.drain(state);
    return opened;
}

// The whole scene load a project's scene file goes through, from the text to
// the built scene: objects, components, controllers, cameras, lights and sounds.
// Each object's model is a stand-in (the model readers have feeds of their own).
Status feed_scene_file(std::span<const std::uint8_t> bytes) {
    auto file = SceneFile::from_json(as_text(bytes));
    if (!file) return file.error();
    auto text = file->to_json();
    if (!text) broken_promise("scene file: a read file does not write: " + text.error().to_string());
    auto again = SceneFile::from_json(*text);
    if (!again) broken_promise("scene file: the written file does not read back: " + again.error().to_string());
    if (auto text_again = again->to_json(); !text_again || *text_again != *text) {
        broken_promise("scene file: the written file reads back different");
    }

    const std::filesystem::path path = scratch_file("fuzz.scene", bytes);
    State state;
    ProjectLoader loader = immediate_loader();
    const std::uint32_t scene_id = state.add_scene("fuzz").id;
    std::vector<SceneFileRequest> requests;
    requests.push_back({std::move(*file), scene_id, path.generic_string()});
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), "fuzz",
                             {});
    state.execution_queue.drain(state);
    return {};
}

// glb by its magic, else glTF text.
Status feed_gltf(std::span<const std::uint8_t> bytes) {
    const bool binary = bytes.size() >= 4 && as_text(bytes).substr(0, 4) == "glTF";
    const std::string name = binary ? "model.glb" : "model.gltf";
    auto model = load_model(scratch_file(name, bytes), binary ? "glb" : "gltf");
    if (!model) return model.error();
    return {};
}

// The OBJ text, then (after a line "#--- box.mtl") the material library it may name.
Status feed_obj(std::span<const std::uint8_t> bytes) {
    const std::string_view text = as_text(bytes);
    constexpr std::string_view mtl_marker = "#--- box.mtl\n";
    const std::size_t split = text.find(mtl_marker);
    const std::string_view obj = text.substr(0, split);
    const std::string_view mtl = split == std::string_view::npos ? "" : text.substr(split + mtl_marker.size());
    scratch_file("box.mtl", {reinterpret_cast<const std::uint8_t*>(mtl.data()), mtl.size()});
    auto model = load_model(scratch_file("model.obj", {reinterpret_cast<const std::uint8_t*>(obj.data()), obj.size()}),
                            "obj");
    if (!model) return model.error();
    return {};
}

// Every format the texture decoder reads, found by the bytes; then the mip
// chain and a scaled copy, as a scene load makes them.
Status feed_texture(std::span<const std::uint8_t> bytes) {
    auto texture = Texture::from_file("fuzz", bytes, std::nullopt, 0);
    if (!texture) return texture.error();
    (void)texture->mip_chain();
    auto limited = Texture::from_file("fuzz", bytes, std::nullopt, 64);
    if (!limited) broken_promise("texture: decodes without a limit but not with one: " + limited.error().to_string());
    if (texture->picture.width == 0 || texture->picture.height == 0) broken_promise("texture: a picture of no pixels");
    if (limited->picture.width > 64 || limited->picture.height > 64) broken_promise("texture: the limit is not kept");
    return {};
}

// WAV and Ogg Vorbis, found by the bytes; every sample decoded must lie in [-1, 1].
Status feed_sound(std::span<const std::uint8_t> bytes) {
    auto decoder = SoundDecoder::open(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
    if (!decoder) return decoder.error();
    std::array<float, 4096> samples{};
    // A bound on the work per input: a few seconds of sound is plenty to find a bad sample.
    for (int block = 0; block < 256; ++block) {
        auto count = (*decoder)->read(samples);
        if (!count) return count.error();
        if (*count == 0) break;
        if (*count > samples.size()) broken_promise("sound: more samples than asked for");
        for (std::size_t i = 0; i < *count; ++i) {
            if (!(samples[i] >= -1.0f && samples[i] <= 1.0f)) broken_promise("sound: a sample outside [-1, 1]");
        }
    }
    return {};
}

}  // namespace tavik::fuzz
