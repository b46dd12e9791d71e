// Finding the level node and its track texts, in a loaded scene or in a scene
// file that is not loaded.

#include "race/track_data.hpp"

#include <cmath>
#include <string>

#include "helper/json/parse.hpp"
#include "race/glb_probe.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"

namespace tavik_quil {

namespace {

using tavik::json::Value;

constexpr const char* resources_prefix = "resources://";

// A text that parses, or none.
std::optional<Value> parse_text(const std::string* text) {
    if (!text) return std::nullopt;
    tavik::Result<Value> parsed = tavik::json::parse(*text);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

// The five texts, each none when it is not a string or does not parse.
struct TrackTexts {
    std::optional<Value> zones, path, signs, ai_nodes, throws;

    std::optional<TrackData> build() const {
        if (!zones || !path) return std::nullopt;
        return TrackData::from_json(*zones, *path, signs ? &*signs : nullptr, ai_nodes ? &*ai_nodes : nullptr,
                                    throws ? &*throws : nullptr);
    }
};

template <typename TextOf>
TrackTexts texts(const TextOf& text_of) {
    return {parse_text(text_of(track_keys::zones)), parse_text(text_of(track_keys::path)),
            parse_text(text_of(track_keys::signs)), parse_text(text_of(track_keys::ai_nodes)),
            parse_text(text_of(track_keys::throws))};
}

bool has_tag(const tavik::SceneObject& object, const char* tag) {
    for (const std::string& name : object.tags)
        if (name == tag) return true;
    return false;
}

// Each object before its own objects, the file's objects in order.
template <typename Accept>
const tavik::SceneObject* find_object(const std::vector<tavik::SceneObject>& objects, const Accept& accept) {
    for (const tavik::SceneObject& object : objects) {
        if (accept(object)) return &object;
        if (const tavik::SceneObject* found = find_object(object.objects, accept)) return found;
    }
    return nullptr;
}

// The level glb's name. The source must stay within the scene file's folder:
// a scene file names what is read, and a name shaped by it may not reach
// anywhere else on the disk.
std::optional<std::string> level_name_from_source(const std::string& scene_path, const tavik::SceneObject& object) {
    if (!object.source || object.source->starts_with(resources_prefix)) return std::nullopt;
    const tavik::Result<std::string> resolved = tavik::project_loader::resolve_source(scene_path, "", *object.source);
    if (!resolved) return std::nullopt;
    return track::read_glb_level_name(*resolved);
}

}  // namespace

bool TrackZone::contains(const glm::vec3& point) const {
    const glm::vec3 d = point - center;
    for (int k = 0; k < 3; ++k)
        if (!(std::abs(glm::dot(d, axes[k])) <= half_size[k])) return false;
    return true;
}

float AiNode::width() const { return glm::length(right - left); }

bool TrackData::inside_any_zone(const glm::vec3& point) const {
    for (const TrackZone& zone : zones)
        if (zone.contains(point)) return true;
    return false;
}

namespace track {

tavik::NodeItem find_node(const std::vector<tavik::NodeItem>& nodes, const NodePredicate& predicate) {
    // An explicit stack keeps deep trees off the call stack; children are
    // pushed last first so that they come out in order.
    std::vector<tavik::NodeItem> stack(nodes.rbegin(), nodes.rend());
    while (!stack.empty()) {
        tavik::NodeItem node = std::move(stack.back());
        stack.pop_back();
        std::vector<tavik::NodeItem> children;
        {
            auto guard = node.read();
            if (predicate(*guard)) return node;
            children = guard->children;
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return {};
}

std::optional<TrackData> load_track_data(const std::vector<tavik::NodeItem>& scene_nodes) {
    const tavik::NodeItem level = find_node(scene_nodes, [](const tavik::Node& node) {
        return node.tags.contains(track_keys::level_tag) && node.extras.find(track_keys::zones) != nullptr;
    });
    if (!level) return std::nullopt;
    auto guard = level.read();
    return texts([&](const char* key) { return guard->extras.get<std::string>(key); }).build();
}

bool has_scene_file(const std::optional<std::string>& scene_file_path) {
    return scene_file_path && tavik::resources::exists(*scene_file_path);
}

std::optional<TrackFileInfo> read_track_data_file(const std::optional<std::string>& scene_file_path) {
    if (!has_scene_file(scene_file_path)) return std::nullopt;
    const std::optional<tavik::SceneFile> file = tavik::project_loader::read_scene_file(*scene_file_path);
    if (!file) return std::nullopt;
    const tavik::SceneObject* level = find_object(file->objects, [](const tavik::SceneObject& object) {
        return has_tag(object, track_keys::level_tag) && object.extras.contains(track_keys::zones);
    });
    if (!level) return std::nullopt;
    std::optional<TrackData> track = texts([&](const char* key) -> const std::string* {
                                         const auto found = level->extras.find(key);
                                         return found == level->extras.end() ? nullptr : found->second.as_string();
                                     }).build();
    if (!track) return std::nullopt;
    return TrackFileInfo{std::move(*track), level_name_from_source(*scene_file_path, *level)};
}

std::optional<std::string> read_level_file_info(const std::optional<std::string>& scene_file_path) {
    if (!has_scene_file(scene_file_path)) return std::nullopt;
    const std::optional<tavik::SceneFile> file = tavik::project_loader::read_scene_file(*scene_file_path);
    if (!file) return std::nullopt;
    const tavik::SceneObject* level = find_object(
        file->objects, [](const tavik::SceneObject& object) { return has_tag(object, track_keys::level_tag); });
    if (!level) return std::nullopt;
    return level_name_from_source(*scene_file_path, *level);
}

}  // namespace track

}  // namespace tavik_quil
