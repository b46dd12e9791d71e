/*
 * Loads a model file through the reader its extension names and, when the request has a cache,
 * builds from a kept parse. The cache is asked by path first and then by file content; a miss
 * there notes the content key under which keep files the new parse. forget passes a parse on to
 * another copy of the file or sets it aside for a while. Textures that no material uses are
 * dropped at the end if the request wants it. The glTF helpers filter nodes and read morph target
 * data.
 */
#include "state/scene/loader/loader.hpp"

#include <algorithm>
#include <filesystem>

#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "resources/resources.hpp"
#include "helper/ascii.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/loader/gltf.hpp"
#include "state/scene/loader/gltf_accessor.hpp"
#include "state/scene/loader/wavefront.hpp"

namespace tavik {

namespace loader {

namespace {
constexpr std::string_view log_target = "tavik::state::scene::loader::loader";

// Without a cache the reader loads the file whole. With one, the first
// request for a file parses it into the cache, and every request builds from
// the kept parse.
template <typename File, typename Load, typename Parse, typename Build>
Result<LoadedModel> load_through_cache(const ModelLoadRequest& request, const Load& load, const Parse& parse,
                                       const Build& build) {
    if (!request.parsed_models) return load(request);
    ParsedModelCache& cache = *request.parsed_models;
    const ParsedModelCache::Parsed* kept = cache.find(request);
    // Comes second because it reads and hashes the whole file. On a miss it leaves the content key
    // in the cache, where the keep call below picks it up for the same request.
    if (!kept) kept = cache.find_same_bytes(request);
    // The builder receives this as its last argument; in wavefront::build_model it switches the
    // step logging, so a file's texture steps are logged for its first model alone.
    const bool first = kept == nullptr;
    if (first) {
        auto parsed = parse(request);
        kept = &cache.keep(request, parsed ? ParsedModelCache::Parsed(ParsedModelCache::File(std::move(*parsed)))
                                           : ParsedModelCache::Parsed(parsed.error()));
    }
    if (!*kept) return kept->error();
    // Null when the kept parse came from the other reader: copies are matched by folder, bytes and
    // settings, so "a.obj" and "a.gltf" with equal bytes lead to one parse.
    const auto* file = std::get_if<std::shared_ptr<File>>(&kept->value());
    if (!file) return Error(fmt::format("loader: {} was read by another reader in this load", request.path));
    return build(**file, request, first);
}

}  // namespace

// Holds the settings that change the decoded data. Without the size limit here, a parse made for a
// limit of 512 would answer a request that has none.
ParsedModelCache::Key ParsedModelCache::key(const ModelLoadRequest& request) {
    return {request.path, request.max_texture_resolution, request.create_mipmaps};
}

// Null means that no parse is kept, while a kept failure comes back as a pointer to its error. The
// pointer holds until the entry is forgotten, since std::map does not move its entries.
const ParsedModelCache::Parsed* ParsedModelCache::find(const ModelLoadRequest& request) const {
    auto it = files_.find(key(request));
    return it == files_.end() ? nullptr : &it->second;
}

const ParsedModelCache::Parsed* ParsedModelCache::find_same_bytes(const ModelLoadRequest& request) {
    // Cleared before anything can return, so keep never meets the content key of an earlier
    // request.
    pending_.reset();
    auto bytes = resources::read_file(request.path);
    if (!bytes) return nullptr;
    const Key own = key(request);
    const BytesKey content{std::filesystem::path(request.path).parent_path().generic_string(),
                           hash::xxh3_128_hex(*bytes), bytes->size(), request.max_texture_resolution,
                           request.create_mipmaps};
    const Parsed* shared = nullptr;
    if (auto it = by_bytes_.find(content); it != by_bytes_.end())
        if (auto file = files_.find(it->second); file != files_.end()) shared = &file->second;
    auto forgotten = std::find_if(forgotten_.begin(), forgotten_.end(), [&](const Forgotten& entry) {
        return entry.content == content && std::get<0>(entry.key) != request.path;
    });
    if (!shared && forgotten == forgotten_.end()) {
        pending_.emplace(own, content);
        return nullptr;
    }
    // Copying a shared parse copies only the pointer, so both paths use one ParsedFile and what
    // was made in it for one serves the other. A forgotten parse is moved out instead and then
    // leaves the list.
    Parsed parsed = shared ? *shared : std::move(forgotten->parsed);
    if (!shared) forgotten_.erase(forgotten);
    // Adds an entry only when the parse came from the forgotten list; for a shared one the content
    // key goes on naming the earlier path.
    by_bytes_.try_emplace(content, own);
    bytes_of_.insert_or_assign(own, content);
    return &files_.insert_or_assign(own, std::move(parsed)).first->second;
}

const ParsedModelCache::Parsed& ParsedModelCache::keep(const ModelLoadRequest& request, Parsed parsed) {
    const Key own = key(request);
    // A failed parse gets no content key, so a copy with the same bytes is parsed on its own. The
    // test has to come before `parsed` is moved away below.
    if (pending_ && pending_->first == own && parsed) {
        by_bytes_.insert_or_assign(pending_->second, own);
        bytes_of_.insert_or_assign(own, pending_->second);
    }
    pending_.reset();
    return files_.insert_or_assign(own, std::move(parsed)).first->second;
}

void ParsedModelCache::forget(const std::string& path) {
    // A path alone does not name one entry: the same file may be kept under several size limits
    // and mipmap settings, so the whole map is walked.
    for (auto it = files_.begin(); it != files_.end();) {
        if (std::get<0>(it->first) != path) {
            ++it;
            continue;
        }
        if (auto bytes = bytes_of_.find(it->first); bytes != bytes_of_.end()) {
            // Copied because the erase below destroys the original. That erase comes before the
            // search, which would otherwise find this same path as its own successor.
            const BytesKey content = bytes->second;
            bytes_of_.erase(bytes);
            // Another path with the same bytes takes the parse over; without
            // one it waits among the forgotten for a copy still to come.
            auto other = std::find_if(bytes_of_.begin(), bytes_of_.end(),
                                      [&](const auto& entry) { return entry.second == content; });
            if (other != bytes_of_.end()) {
                by_bytes_.insert_or_assign(content, other->first);
            } else {
                by_bytes_.erase(content);
                // With four parses waiting, the oldest, at the front, makes room for the new one.
                if (forgotten_.size() == forgotten_kept) forgotten_.erase(forgotten_.begin());
                forgotten_.push_back({content, it->first, std::move(it->second)});
            }
        }
        it = files_.erase(it);
    }
}

Result<LoadedModel> load_model_file(const ModelLoadRequest& request) {
    // Extensions come from file names, where "Car.GLB" is as common as "car.glb".
    ModelLoadRequest read = request;
    read.extension = ascii::to_lower(request.extension);
    auto loaded = [&]() -> Result<LoadedModel> {
        if (read.extension == "obj")
            return load_through_cache<wavefront::ParsedFile>(read, wavefront::load_obj, wavefront::parse_file,
                                                             wavefront::build_model);
        if (read.extension == "glb" || read.extension == "gltf")
            return load_through_cache<gltf::ParsedFile>(read, gltf::load_file, gltf::parse_file, gltf::build_model);
        log_error(log_target, "can not load {}", request.path);
        return Error(fmt::format("loader: no reader for the extension '{}' of {}", request.extension, request.path));
    }();
    if (loaded && request.drop_unused_textures) drop_unused_textures(*loaded);
    return loaded;
}

void drop_unused_textures(std::vector<TextureItem>& textures, const std::vector<ComponentItem>& materials) {
    // A component that is not a Material counts as using nothing, and with an empty material list
    // every texture goes.
    std::erase_if(textures, [&](const TextureItem& texture) {
        const std::uint32_t id = texture.read()->id;
        return std::none_of(materials.begin(), materials.end(), [id](const ComponentItem& item) {
            const auto* material = component::as<Material>(*item.read());
            return material && material->uses_texture(id);
        });
    });
}

}  // namespace loader

namespace gltf {

namespace {
constexpr std::string_view log_target = "tavik::state::scene::loader::loader";
}  // namespace

std::vector<NodeItem> nodes_with_json_index(const std::vector<NodeItem>& nodes, std::uint64_t index) {
    std::vector<NodeItem> found;
    for (const auto& item : nodes) {
        // A node without the extra matches no index, not even 0.
        const auto* value = item.read()->extras.get<USize>(json_index_key);
        if (value && value->value == index) found.push_back(item);
    }
    return found;
}

std::vector<std::string> json_string_list(const tinygltf::Value& array) {
    std::vector<std::string> texts;
    if (!array.IsArray()) return texts;
    for (std::size_t i = 0; i < array.ArrayLen(); ++i) {
        const tinygltf::Value& element = array.Get(static_cast<int>(i));
        if (element.IsString())
            texts.push_back(element.Get<std::string>());
        else
            log_warning(log_target, "gltf: morph target name {} is not a text, skipped", i);
    }
    return texts;
}

std::optional<std::vector<glm::vec3>> read_vec3_accessor(const tinygltf::Model& model, int accessor_index) {
    if (accessor_index < 0 || static_cast<std::size_t>(accessor_index) >= model.accessors.size()) return std::nullopt;
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(accessor_index)];
    if (accessor.type != TINYGLTF_TYPE_VEC3 || accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        accessor.normalized)
        return std::nullopt;
    auto floats = read_floats(model, accessor_index);
    if (!floats) return std::nullopt;
    // Twelve floats give four vectors; vector 1 takes floats 3, 4 and 5.
    std::vector<glm::vec3> values(floats->size() / 3);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = {(*floats)[3 * i], (*floats)[3 * i + 1], (*floats)[3 * i + 2]};
    return values;
}

std::optional<MorphTargetDisplacements> read_morph_target(const tinygltf::Model& model,
                                                          const std::map<std::string, int>& target) {
    MorphTargetDisplacements read;
    // The pointers lead into `read`, so each list that is found lands in its field. Attributes of
    // other names are not looked at and cannot make the target fail.
    const std::pair<const char*, std::vector<glm::vec3>*> attributes[] = {
        {"POSITION", &read.positions}, {"NORMAL", &read.normals}, {"TANGENT", &read.tangents}};
    for (const auto& [name, list] : attributes) {
        auto it = target.find(name);
        if (it == target.end()) continue;
        auto values = read_vec3_accessor(model, it->second);
        if (!values) return std::nullopt;
        *list = std::move(*values);
    }
    return read;
}

}  // namespace gltf

}  // namespace tavik
