#pragma once
// The track of a level as the race reads it: the lap zones, the path of
// position nodes that measures the distance round the lap, the AI node graph
// the drivers follow, the direction signs and the thrower triggers. The
// converter keeps each as a JSON text in an extra of the level's root node;
// the track is built from them once, when the race starts, and only read
// afterwards.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "core/extras_keys.hpp"
#include "helper/json/value.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil {

// One oriented box; the lap zones, the sign boxes and the thrower triggers.
struct TrackZone {
    std::int32_t id = 0;  // the zone's number round the lap; boxes may share one
    glm::vec3 center{0.0f};
    glm::vec3 axes[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit vectors
    glm::vec3 half_size{0.0f};

    bool contains(const glm::vec3& point) const;
};

struct TrackSign {
    TrackZone box;
    std::uint64_t sign = 0;  // the kind of sign the HUD shows
    std::int32_t order = 0;  // its number within the lap
};

struct PathNode {
    std::vector<std::size_t> prev, next;
    glm::vec3 position{0.0f};
    float distance = 0.0f;  // metres still to go to the finish line
};

struct AiNode {
    std::vector<std::size_t> prev, next;  // two or more `next`: a fork
    glm::vec3 left{0.0f}, right{0.0f};    // the track's edges here
    float racing_line = 0.5f;             // 0 at `left`, 1 at `right`

    glm::vec3 midpoint() const { return (left + right) * 0.5f; }
    float width() const;
};

// Where a point lies on the AI node graph: the nearest point of the segment
// from the midpoint of `from` to that of `to` (`from` == `to` for a node with
// no `next`).
struct AiLocation {
    std::size_t from = 0, to = 0;
    float t = 0.0f;             // 0..1 along the segment
    float track_offset = 0.0f;  // metres; 3.5 m of height forgiven, the rest counted thrice
    float distance = 0.0f;      // metres; the whole height counted thrice
};

struct TrackData {
    std::vector<TrackZone> zones;  // never empty for a read track
    // The highest zone id plus one, in 64 bits: ids reach up to the i32 limit.
    std::int64_t zone_count = 1;
    std::vector<PathNode> path;  // never empty for a read track
    std::size_t start_node = 0;
    float lap_length = 1.0f;  // metres; finite and above 0 for a read track
    std::vector<AiNode> ai_nodes;
    std::vector<TrackSign> signs;
    std::vector<TrackZone> throws;

    // The five texts as JSON values (track_json.cpp); none when the zones, the
    // path, its start or its lap length are missing or unusable. Every link in
    // `prev` and `next` of the result lies within its list.
    static std::optional<TrackData> from_json(const tavik::json::Value& zones, const tavik::json::Value& path,
                                              const tavik::json::Value* signs, const tavik::json::Value* ai_nodes,
                                              const tavik::json::Value* throws);

    // The queries of locate.cpp. Node indices must lie within their list.

    // The horizontal unit vector from the midpoint of a to that of b; (0, 0, -1)
    // when they are 0.001 m or less apart.
    glm::vec3 ai_direction(std::size_t a, std::size_t b) const;
    AiLocation project_on_ai_segment(std::size_t a, std::size_t b, const glm::vec3& point) const;
    // Searches round the hint first (three links), then the whole graph; none
    // only without AI nodes. A hint that names no node counts as none.
    std::optional<AiLocation> locate(const glm::vec3& point, const std::optional<AiLocation>& hint) const;
    // A unit vector along the path at node i, or zero.
    glm::vec3 path_direction(std::size_t i) const;
    // The direction at node i bent toward that of the neighbour the point lies toward.
    glm::vec3 path_direction_near(std::size_t i, const glm::vec3& point) const;
    bool inside_any_zone(const glm::vec3& point) const;
};

// The extras of the level node that hold the texts, and the marks of that node.
namespace track_keys {
inline constexpr const char* level_tag = dravon_extras::level;
inline constexpr const char* zones = dravon_extras::track_zones;
inline constexpr const char* path = dravon_extras::track_path;
inline constexpr const char* ai_nodes = dravon_extras::ai_nodes;
inline constexpr const char* signs = dravon_extras::track_signs;
inline constexpr const char* throws = dravon_extras::track_throws;
}  // namespace track_keys

namespace track {

using NodePredicate = std::function<bool(const tavik::Node&)>;

// Depth first, each node before its children and its children before its next
// sibling. The predicate runs under the node's read lock; children are searched
// after that lock is released.
tavik::NodeItem find_node(const std::vector<tavik::NodeItem>& nodes, const NodePredicate& predicate);

// The track of a loaded scene: its first node tagged as the level that carries
// the zones extra. Text extras only; a text that does not parse counts as missing.
std::optional<TrackData> load_track_data(const std::vector<tavik::NodeItem>& scene_nodes);

struct TrackFileInfo {
    TrackData track;
    std::optional<std::string> level_name;
};

// Whether the scene file is there. A scene the project lists without its file
// (a conversion of fewer levels than the project names) is not offered: it is
// passed over quietly.
bool has_scene_file(const std::optional<std::string>& scene_file_path);

// The same, read from the scene file of a level that is not loaded
// (SceneInfo::file_path); the level name from its glb when the level object
// names one. Load failures are logged by the scene file reader.
std::optional<TrackFileInfo> read_track_data_file(const std::optional<std::string>& scene_file_path);
// The level name alone: the glb of the first object tagged as the level.
std::optional<std::string> read_level_file_info(const std::optional<std::string>& scene_file_path);

// Fifteen numbers per element: centre, the three axes, half size; whatever is
// missing or no number reads as 0 and nothing is skipped.
using TriggerBox = std::array<float, 15>;
std::vector<TriggerBox> read_trigger_boxes(const tavik::json::Value& boxes);

}  // namespace track

}  // namespace tavik_quil
