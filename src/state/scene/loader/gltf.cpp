#define TINYGLTF_IMPLEMENTATION
#include "state/scene/loader/gltf.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string_view>

#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "helper/json/parse.hpp"
#include "resources/resources.hpp"
#include "state/resources/utilities/resource_utils.hpp"
#include "state/scene/loader/gltf_document.hpp"
#include "state/scene/loader/gltf_uri.hpp"
#include "state/scene/loader/model_nodes.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik::gltf {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader::gltf";

// A picture's encoded bytes: a view into the document's buffer, or bytes
// read or decoded for it.
struct ImageData {
    std::span<const std::uint8_t> view;
    std::vector<std::uint8_t> storage;  // used when there is no view
    std::span<const std::uint8_t> bytes() const { return view.empty() ? std::span(storage) : view; }
    std::string name;
    std::optional<std::string> format_hint;
};

// The glTF library reads external buffers through these, so that they are
// found the way every other file is (beside the model, through the resources
// folders) and never outside the model's folder.
struct FileAccess {
    std::string model_path;
};

std::string expand_path(const std::string& uri, void* user) {
    auto path = resolve_uri(uri, static_cast<FileAccess*>(user)->model_path);
    return path ? *path : std::string();
}
bool file_exists(const std::string& path, void*) { return !path.empty() && resources::exists(path); }
bool read_whole_file(std::vector<unsigned char>* out, std::string* error, const std::string& path, void*) {
    auto bytes = resources::read_file(path);
    if (!bytes) {
        if (error) *error += bytes.error().to_string();
        return false;
    }
    *out = std::move(bytes).value();
    return true;
}
bool refuse_write(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Pictures are decoded by the import, not by the library.
bool keep_image_undecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                          void*) {
    return true;
}

const std::string* json_string(const json::Object* object, std::string_view key) {
    if (!object) return nullptr;
    const json::Value* value = object->find(key);
    return value ? value->as_string() : nullptr;
}

Status load_buffers(tinygltf::Model& document, const json::Value& json) {
    for (std::size_t i = 0; i < document.buffers.size(); ++i) {
        auto& data = document.buffers[i].data;
        const std::string* uri = json_string(json_entry(json, "buffers", i), "uri");
        if (uri && is_data_uri(*uri)) {
            auto bytes = data_uri_bytes(*uri);
            if (!bytes) return bytes.error().context("gltf: buffer " + std::to_string(i));
            data = std::move(bytes).value();
        }
        // Accessors may read whole 4-byte words at the end of a buffer.
        data.resize((data.size() + 3) / 4 * 4, 0);
    }
    return {};
}

Result<ImageData> load_image_data(const tinygltf::Model& document, const json::Value& json, std::size_t index,
                                  const std::string& model_path) {
    const tinygltf::Image& image = document.images[index];
    ImageData data;
    std::string mime = image.mimeType;
    const std::string* uri = json_string(json_entry(json, "images", index), "uri");
    if (image.bufferView >= 0) {
        if (std::size_t(image.bufferView) >= document.bufferViews.size())
            return Error("gltf: image buffer view does not exist");
        const auto& view = document.bufferViews[std::size_t(image.bufferView)];
        if (view.buffer < 0 || std::size_t(view.buffer) >= document.buffers.size() ||
            view.byteOffset + view.byteLength > document.buffers[std::size_t(view.buffer)].data.size())
            return Error("gltf: image buffer view outside its buffer");
        const auto* begin = document.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset;
        data.view = std::span<const std::uint8_t>(begin, view.byteLength);
        data.name = "#ImageView" + std::to_string(index);
    } else if (uri && is_data_uri(*uri)) {
        auto bytes = data_uri_bytes(*uri);
        if (!bytes) return bytes.error();
        data.storage = std::move(bytes).value();
        data.name = "#ImageData_" + std::to_string(index);
        if (mime.empty()) mime = data_uri_mime_type(*uri);
    } else if (uri) {
        auto path = resolve_uri(*uri, model_path);
        if (!path) return path.error();
        auto bytes = resources::read_file(*path);
        if (!bytes) return bytes.error();
        data.storage = std::move(bytes).value();
        data.name = *path;
    } else {
        return Error("gltf: image without data");
    }
    data.format_hint = format_hint(mime);
    return data;
}

void load_textures(ParsedFile& parsed, const ModelLoadRequest& request) {
    const bool use_known = request.known_textures && !request.known_textures->empty();
    const auto& images = parsed.document.images;
    parsed.image_textures.resize(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string name = images[i].name.empty() ? "unknown" : images[i].name;
        auto data = load_image_data(parsed.document, parsed.json, i, request.path);
        if (!data) {
            log_error(log_target, "gltf: image {} left out: {}", name, data.error().to_string());
            continue;
        }
        TextureItem texture;
        std::optional<std::string> content_hash;
        if (use_known) {
            content_hash = hash::xxh3_128_hex(data->bytes());
            const std::string key = resource_utils::texture_cache_key(*content_hash, request.max_texture_resolution,
                                                                      request.create_mipmaps);
            if (auto it = request.known_textures->find(key); it != request.known_textures->end()) {
                console_log::log("reusing cached texture " + name, LogLevel::Info, false);
                texture = it->second;
            }
        }
        if (!texture) {
            auto loaded = resource_utils::load_texture(request.max_texture_resolution, request.create_mipmaps,
                                                       data->bytes(), name, request.path, data->format_hint,
                                                       std::move(content_hash));
            if (!loaded) {
                log_error(log_target, "gltf: image {} ({}) left out: {}", name, data->name, loaded.error().to_string());
                continue;
            }
            texture = std::move(loaded).value();
            merge_json_extras(texture.write()->extras, json_extras(parsed.json, "images", i));
        }
        parsed.textures.push_back(texture);
        parsed.image_textures[i] = texture;
    }
}

// Walks the JSON text outside its strings (their contents and escapes are
// skipped): `visit(i)` sees each other character and answers the position to
// go on after, or none to stop the walk, which then answers false.
template <typename Visit>
bool walk_outside_strings(std::string_view text, Visit&& visit) {
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (const std::optional<std::size_t> next = visit(i)) {
            i = *next;
        } else {
            return false;
        }
    }
    return true;
}

// Whether no array or object of the text opens deeper than our reader
// allows: the glTF library walks extras and extensions recursively, so a
// document our reader would refuse never reaches it. A linear look at the
// brackets outside strings, no parse.
bool nesting_within_limit(std::string_view text) {
    std::size_t depth = 0;
    return walk_outside_strings(text, [&](std::size_t i) -> std::optional<std::size_t> {
        const char c = text[i];
        if (c == '[' || c == '{') {
            if (++depth > json::max_depth) return std::nullopt;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
        return i;
    });
}

// Whether the library's value of an extras entry holds all of it. The
// library drops nulls and empty arrays and objects and keeps whole numbers
// in 32 bits; `text` is its own compact writing of the entry, which shows
// them. A look at the text, no parse: a string that merely looks like one
// of them only costs a reading of the text.
bool library_value_is_whole(std::string_view text) {
    return walk_outside_strings(text, [&](std::size_t i) -> std::optional<std::size_t> {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // A number: more than nine digits of a whole one may not fit 32 bits.
            const std::size_t end = std::min(text.find_first_not_of("0123456789.eE+-", i), text.size());
            const std::string_view number = text.substr(i, end - i);
            if (number.find_first_of(".eE") == std::string_view::npos && number.size() > 9) return std::nullopt;
            return end - 1;
        }
        if (c == 'n') return std::nullopt;  // null: no other bare word of JSON holds an n
        if ((c == '[' || c == '{') && i + 1 < text.size() && (text[i + 1] == ']' || text[i + 1] == '}'))
            return std::nullopt;
        return i;
    });
}

// The library's value as our reader gives it: whole numbers as integers,
// others as floats, object keys in the library's (sorted) order.
json::Value from_library_value(const tinygltf::Value& value) {
    switch (value.Type()) {
        case tinygltf::BOOL_TYPE: return value.Get<bool>();
        case tinygltf::INT_TYPE: return value.Get<int>();
        case tinygltf::REAL_TYPE: return value.Get<double>();
        case tinygltf::STRING_TYPE: return value.Get<std::string>();
        case tinygltf::ARRAY_TYPE: {
            json::Array array;
            array.reserve(value.ArrayLen());
            for (const tinygltf::Value& item : value.Get<tinygltf::Value::Array>()) array.push_back(from_library_value(item));
            return array;
        }
        case tinygltf::OBJECT_TYPE: {
            json::Object object;
            for (const auto& [key, item] : value.Get<tinygltf::Value::Object>()) object.append(key, from_library_value(item));
            return object;
        }
        default: return nullptr;
    }
}

// An entry's extras as our reader reads them (exact 64-bit integers, every
// kind of value): taken from the library's value when that holds all of
// them, else read from the library's writing of the entry's extras.
Status add_extras(json::Object& entry, const tinygltf::Value& extras, const std::string& extras_text) {
    if (extras_text.empty()) return {};
    if (library_value_is_whole(extras_text)) {
        entry.append("extras", from_library_value(extras));
        return {};
    }
    json::ParseOptions lenient;
    lenient.duplicate_keys = json::DuplicateKeys::Keep;
    auto read = json::parse(extras_text, lenient);
    if (!read) return read.error();
    entry.append("extras", std::move(*read));
    return {};
}

template <typename Entries, typename Fill>
Status add_list(json::Object& document, std::string_view list, const Entries& entries, const Fill& fill) {
    json::Array array;
    array.reserve(entries.size());
    bool any = false;
    for (const auto& item : entries) {
        json::Object entry;
        if (auto filled = fill(entry, item); !filled) return filled;
        any = any || !entry.empty();
        array.emplace_back(std::move(entry));
    }
    if (any) document.append(std::string(list), std::move(array));
    return {};
}

// What the import reads as written, which the glTF library keeps only as
// text or not at all, in the shape of the document: buffer and image URIs
// and the extras of images, materials, meshes and nodes. The document's JSON
// is parsed once, by the library; only the extras texts are read again.
Result<json::Value> as_written(const tinygltf::Model& document) {
    json::Object written;
    Status status = add_list(written, "buffers", document.buffers, [](json::Object& entry, const tinygltf::Buffer& b) {
        if (!b.uri.empty()) entry.append("uri", b.uri);
        return Status{};
    });
    const auto with_extras = [](json::Object& entry, const auto& item) {
        return add_extras(entry, item.extras, item.extras_json_string);
    };
    if (status)
        status = add_list(written, "images", document.images, [](json::Object& entry, const tinygltf::Image& image) {
            if (!image.uri.empty()) entry.append("uri", image.uri);
            return add_extras(entry, image.extras, image.extras_json_string);
        });
    if (status) status = add_list(written, "materials", document.materials, with_extras);
    if (status) status = add_list(written, "meshes", document.meshes, with_extras);
    if (status) status = add_list(written, "nodes", document.nodes, with_extras);
    if (!status) return status.error().context("gltf: extras");
    return json::Value(std::move(written));
}

// The library keeps no data URI of an image: such a document's URIs are
// taken from our own reading of the whole text.
bool has_data_uri_image(const tinygltf::Model& document) {
    return std::any_of(document.images.begin(), document.images.end(),
                       [](const tinygltf::Image& image) { return image.bufferView < 0 && image.uri.empty(); });
}

void log_step(const std::string& text) { console_log::log(text, LogLevel::Info, false); }

// The depth of the scenes' node hierarchies as the import walks them (each node
// where it is reached first, children in order), found with a stack of its own
// and given up past `max_node_depth`.
std::size_t hierarchy_depth(const tinygltf::Model& document) {
    std::vector<bool> reached(document.nodes.size(), false);
    std::vector<std::pair<int, std::size_t>> open;  // node, its depth
    std::size_t deepest = 0;
    const auto push_reversed = [&open](const std::vector<int>& nodes, std::size_t depth) {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) open.emplace_back(*it, depth);
    };
    for (const auto& scene : document.scenes) {
        std::fill(reached.begin(), reached.end(), false);
        push_reversed(scene.nodes, 1);
        while (!open.empty()) {
            const auto [index, depth] = open.back();
            open.pop_back();
            if (index < 0 || std::size_t(index) >= document.nodes.size() || reached[std::size_t(index)]) continue;
            reached[std::size_t(index)] = true;
            deepest = std::max(deepest, depth);
            if (deepest > max_node_depth) return deepest;
            push_reversed(document.nodes[std::size_t(index)].children, depth + 1);
        }
    }
    return deepest;
}

long long elapsed_ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

const json::Object* json_entry(const json::Value& document, std::string_view list, std::size_t index) {
    const json::Object* root = document.as_object();
    const json::Value* entries = root ? root->find(list) : nullptr;
    const json::Array* array = entries ? entries->as_array() : nullptr;
    if (!array || index >= array->size()) return nullptr;
    return (*array)[index].as_object();
}

const json::Value* json_extras(const json::Value& document, std::string_view list, std::size_t index) {
    const json::Object* entry = json_entry(document, list, index);
    return entry ? entry->find("extras") : nullptr;
}

Result<std::shared_ptr<ParsedFile>> parse_file(const ModelLoadRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    log_step("load gltf file " + request.path);

    auto file = resources::read_file(request.path);
    if (!file) return file.error();
    auto text = json_text(*file);
    if (!text) return text.error().context("gltf: can not load " + request.path);
    json::ParseOptions lenient;
    lenient.duplicate_keys = json::DuplicateKeys::Keep;
    const auto parse_own_json = [&]() -> Result<json::Value> {
        auto parsed = json::parse(*text, lenient);
        if (!parsed) return parsed.error().context("gltf: can not load " + request.path);
        return parsed;
    };
    // Our reader's refusal of over-deep nesting, with its message.
    if (!nesting_within_limit(*text)) {
        if (auto own = parse_own_json(); !own) return own.error();
    }

    auto parsed = std::make_shared<ParsedFile>();
    tinygltf::Model& document = parsed->document;
    {
        tinygltf::TinyGLTF parser;
        FileAccess access{request.path};
        parser.SetFsCallbacks({&file_exists, &expand_path, &read_whole_file, &refuse_write, &access});
        parser.SetImageLoader(&keep_image_undecoded, nullptr);
        parser.SetStoreOriginalJSONForExtrasAndExtensions(true);
        std::string error;
        std::string warning;
        const bool binary = file->size() >= 4 && std::memcmp(file->data(), "glTF", 4) == 0;
        const bool read =
            binary ? parser.LoadBinaryFromMemory(&document, &error, &warning, file->data(),
                                                 static_cast<unsigned int>(file->size()), "")
                   : parser.LoadASCIIFromString(&document, &error, &warning, text->data(),
                                                static_cast<unsigned int>(text->size()), "");
        if (!read) {
            // The reader's own parse names where broken JSON breaks.
            if (auto own = parse_own_json(); !own) return own.error();
            return Error("gltf: can not load " + request.path + ": " + error);
        }
    }
    if (hierarchy_depth(document) > max_node_depth)
        return Error(fmt::format("gltf: can not load {}: its node hierarchy is more than {} levels deep",
                                 request.path, max_node_depth));
    auto written = has_data_uri_image(document) ? parse_own_json() : as_written(document);
    if (!written) return written.error().context("gltf: can not load " + request.path);
    parsed->json = std::move(*written);

    log_step("loading buffers...");
    if (auto loaded = load_buffers(document, parsed->json); !loaded)
        return loaded.error().context("gltf: can not load " + request.path);
    log_step(fmt::format("buffers loader {}ms", elapsed_ms(start)));

    log_step("loading textures...");
    load_textures(*parsed, request);
    log_step(fmt::format("textures loaded {}ms", elapsed_ms(start)));
    return parsed;
}

Result<LoadedModel> build_model(ParsedFile& parsed, const ModelLoadRequest& request, bool log_steps) {
    const auto start = std::chrono::steady_clock::now();
    const auto step = [log_steps](const std::string& text) {
        if (log_steps) log_step(text);
    };
    LoadedModel result(request);
    Import import{parsed, parsed.document, parsed.json, result, {}, request.path, log_steps, {}};

    step("loading materials...");
    load_materials(import);
    // After the materials: a picture used in two colour spaces has its second texture by now.
    result.textures = parsed.textures;
    step(fmt::format("materials loaded {}ms", elapsed_ms(start)));

    step("loading scene items...");
    NodeItem root = model_nodes::create_model_root(resource_utils::file_stem(request.path), request.path);
    result.roots.push_back(root);
    result.nodes.push_back(root);

    step("reading nodes...");
    for (const auto& scene : parsed.document.scenes) {
        import.nodes_reached.assign(parsed.document.nodes.size(), false);
        for (int node : scene.nodes) load_node(import, node, root, glm::mat4(1.0f), 1);
    }
    for (const auto& node : node::collect_nodes_recursive(root.read()->children)) result.nodes.push_back(node);

    step("loading skeletons...");
    load_skins(import, root);
    step("loading animations...");
    load_animations(import, root);
    step("mapping animatables...");
    map_animatables(root);
    step("calc local transform...");
    load_joint_poses(root);
    step("calc bbox skin...");
    load_skin_bounds(root);
    step("tagging components...");
    model_nodes::tag_components_from_file(root);
    if (log_steps) log_info(log_target, "done {}ms", elapsed_ms(start));
    return result;
}

Result<LoadedModel> load_file(const ModelLoadRequest& request) {
    auto parsed = parse_file(request);
    if (!parsed) return parsed.error();
    return build_model(**parsed, request, true);
}

}  // namespace tavik::gltf
