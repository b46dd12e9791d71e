// The five track texts as JSON values into a TrackData. An element that lacks
// a value it needs, or holds one of the wrong kind, is skipped and the rest is
// read; only the zones, the path and its two numbers decide whether there is a
// track at all.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "helper/console_log.hpp"
#include "race/track_data.hpp"

namespace tavik_quil {
namespace {

using tavik::json::Array;
using tavik::json::Value;

constexpr const char* log_target = "tavik_quil::track";

// Null stands for both a value that is no object and an object without the key, so a caller needs
// one test for the two.
const Value* member(const Value& object, std::string_view key) {
    const auto* members = object.as_object();
    return members ? members->find(key) : nullptr;
}

// Takes the null that member gives for an absent key, so the two calls nest without a check
// between them. The size of the number is not judged here, which is why from_json still tests the
// lap length with isfinite.
std::optional<float> number(const Value* value) {
    if (!value) return std::nullopt;
    const std::optional<double> read = value->as_f64();
    if (!read) return std::nullopt;
    return static_cast<float>(*read);
}

// An array whose first three elements are numbers.
std::optional<glm::vec3> vector(const Value* value) {
    const Array* elements = value ? value->as_array() : nullptr;
    // The size test keeps the indexing below in range; elements past the third are ignored.
    if (!elements || elements->size() < 3) return std::nullopt;
    glm::vec3 v;
    for (int k = 0; k < 3; ++k) {
        const std::optional<float> component = number(&(*elements)[k]);
        if (!component) return std::nullopt;
        v[k] = *component;
    }
    return v;
}

// The non-negative integers of an array, in order; anything else is passed over.
std::vector<std::size_t> links(const Value* value) {
    std::vector<std::size_t> out;
    const Array* elements = value ? value->as_array() : nullptr;
    if (!elements) return out;
    for (const Value& element : *elements) {
        const std::optional<std::uint64_t> index = element.as_u64();
        // The bound matters only where size_t is narrower than 64 bits, as the cast would wrap to
        // another index there. Whether the index names a node is not known until the whole list is
        // read: drop_outside_links settles that.
        if (index && *index <= std::numeric_limits<std::size_t>::max()) out.push_back(static_cast<std::size_t>(*index));
    }
    return out;
}

// The id inside the box is already cut to 32 bits, so the wide one travels beside it for boxes to
// test: 4294967297 would become 1 in the box and pass for zone 1.
struct ReadBox {
    TrackZone box;
    std::int64_t id = 0;  // as written: whether it fits the zone id is the caller's rule
};

// All or nothing: the centre, the half size and three axes must each read as a vector, and only
// the id may be absent. The axes are copied as written, not normalised.
std::optional<ReadBox> box(const Value& element) {
    const std::optional<glm::vec3> center = vector(member(element, "center"));
    const std::optional<glm::vec3> half_size = vector(member(element, "half_size"));
    const Value* axes_value = member(element, "axes");
    const Array* axes = axes_value ? axes_value->as_array() : nullptr;
    if (!center || !half_size || !axes || axes->size() < 3) return std::nullopt;
    ReadBox read;
    for (int k = 0; k < 3; ++k) {
        const std::optional<glm::vec3> axis = vector(&(*axes)[k]);
        if (!axis) return std::nullopt;
        read.box.axes[k] = *axis;
    }
    read.box.center = *center;
    read.box.half_size = *half_size;
    // A missing id, a float or an integer beyond the signed 64-bit range all read as 0.
    const Value* id = member(element, "id");
    read.id = id ? id->as_i64().value_or(0) : 0;
    read.box.id = static_cast<std::int32_t>(read.id);
    return read;
}

// 0 and 2147483647 pass, -1 and 2147483648 do not. For an id that passes, the cast in box has lost
// nothing.
bool fits_zone_id(std::int64_t id) { return id >= 0 && id <= std::numeric_limits<std::int32_t>::max(); }

// `zone_ids` is true for the lap zones, whose ids from_json turns into zone_count, and false for
// the throws, which stay whatever their id. A box that does not read is passed over without a
// word; only refused ids are counted for the warning.
std::vector<TrackZone> boxes(const Value* value, bool zone_ids) {
    std::vector<TrackZone> out;
    const Array* elements = value ? value->as_array() : nullptr;
    if (!elements) return out;
    std::size_t refused = 0;
    for (const Value& element : *elements) {
        std::optional<ReadBox> read = box(element);
        if (!read) continue;
        // A lap zone numbers the lap: a negative id or one past the i32 range
        // would be cut into some other zone's number.
        if (zone_ids && !fits_zone_id(read->id)) {
            ++refused;
            continue;
        }
        out.push_back(read->box);
    }
    if (refused > 0) {
        tavik::log_warning(log_target, "track: {} zones with an id outside 0 to {} skipped - re-convert the level",
                           refused, std::numeric_limits<std::int32_t>::max());
    }
    return out;
}

std::vector<TrackSign> read_signs(const Value* value) {
    std::vector<TrackSign> out;
    const Array* elements = value ? value->as_array() : nullptr;
    if (!elements) return out;
    for (const Value& element : *elements) {
        const Value* order = member(element, "order");
        const Value* kind = member(element, "sign");
        const std::optional<std::int64_t> order_read = order ? order->as_i64() : std::nullopt;
        const std::optional<std::uint64_t> kind_read = kind ? kind->as_u64() : std::nullopt;
        const std::optional<ReadBox> read = box(element);
        // Order, kind and box are all needed. The box's own id is not: without one the sign is
        // kept and that id reads as 0.
        if (!order_read || !kind_read || !read) continue;
        out.push_back({read->box, *kind_read, static_cast<std::int32_t>(*order_read)});
    }
    return out;
}

std::vector<PathNode> path_nodes(const Array& elements) {
    std::vector<PathNode> out;
    for (const Value& element : elements) {
        const std::optional<glm::vec3> position = vector(member(element, "position"));
        const std::optional<float> distance = number(member(element, "distance"));
        if (!position || !distance) continue;
        // Absent `prev` or `next` lists read as empty and do not cost the node its place, unlike a
        // missing position or distance.
        out.push_back({links(member(element, "prev")), links(member(element, "next")), *position, *distance});
    }
    return out;
}

std::vector<AiNode> read_ai_nodes(const Value* value) {
    std::vector<AiNode> out;
    // The elements sit under "nodes", not in a bare array as the zones do. A null value, from a
    // level without this text, ends in an empty list, which from_json accepts.
    const Value* nodes = value ? member(*value, "nodes") : nullptr;
    const Array* elements = nodes ? nodes->as_array() : nullptr;
    if (!elements) return out;
    for (const Value& element : *elements) {
        const std::optional<glm::vec3> left = vector(member(element, "left"));
        const std::optional<glm::vec3> right = vector(member(element, "right"));
        const std::optional<float> racing_line = number(member(element, "racing_line"));
        if (!left || !right || !racing_line) continue;
        // The values follow the field order of AiNode. `left` and `right` share a type, as do
        // `prev` and `next`, so swapping either pair would still compile.
        out.push_back({links(member(element, "prev")), links(member(element, "next")), *left, *right, *racing_line});
    }
    return out;
}

// Links past the end of their list (a damaged file) would stop the race later:
// they are dropped here. Answers how many went.
template <typename GraphNode>
std::size_t drop_outside_links(std::vector<GraphNode>& nodes) {
    std::size_t dropped = 0;
    // Indices count from 0: with 5 nodes, 4 is the last that stays and 5 goes. The loop shortens
    // only the link lists, never `nodes`, so the limit holds throughout.
    const auto outside = [&](std::size_t index) { return index >= nodes.size(); };
    for (GraphNode& node : nodes) {
        for (std::vector<std::size_t>* list : {&node.prev, &node.next}) {
            // remove_if moves the kept links forward in their order and leaves a tail behind. The
            // tail must be counted before the erase cuts it off.
            const auto kept = std::remove_if(list->begin(), list->end(), outside);
            dropped += static_cast<std::size_t>(list->end() - kept);
            list->erase(kept, list->end());
        }
    }
    return dropped;
}

}  // namespace

// The zones and the path must be there; the other three may be null and then leave their lists
// empty. The first failed test ends the reading with none, by which time boxes may already have
// logged a warning.
std::optional<TrackData> TrackData::from_json(const Value& zones, const Value& path, const Value* signs_value,
                                              const Value* ai_value, const Value* throws_value) {
    if (!zones.as_array()) return std::nullopt;
    TrackData track;
    track.zones = boxes(&zones, true);
    track.throws = boxes(throws_value, false);
    track.signs = read_signs(signs_value);
    const Value* path_nodes_value = member(path, "nodes");
    const Array* path_elements = path_nodes_value ? path_nodes_value->as_array() : nullptr;
    if (!path_elements) return std::nullopt;
    track.path = path_nodes(*path_elements);
    track.ai_nodes = read_ai_nodes(ai_value);
    // The steps below lean on this test: with an empty path, size() - 1 in the clamp of the start
    // node would wrap round to a huge index.
    if (track.zones.empty() || track.path.empty()) return std::nullopt;

    std::int64_t highest = 0;
    // The highest id counts, not the number of boxes, since boxes may share an id: 0, 1, 1 and 3
    // give a zone_count of 4. The sum is made in 64 bits because 2147483647 + 1 does not fit the
    // id's own type.
    for (const TrackZone& zone : track.zones) highest = std::max<std::int64_t>(highest, zone.id);
    track.zone_count = highest + 1;

    const Value* start = member(path, "start");
    const std::optional<std::uint64_t> start_read = start ? start->as_u64() : std::nullopt;
    if (!start_read) return std::nullopt;
    // A start past the end is moved to the last node, not refused: 12 in a path of 10 nodes
    // becomes 9.
    track.start_node = static_cast<std::size_t>(std::min<std::uint64_t>(*start_read, track.path.size() - 1));

    // The lap fraction divides by the length: 0, a negative one and one that
    // overflows f32 count as missing.
    const std::optional<float> length = number(member(path, "length"));
    if (!length || !std::isfinite(*length) || *length <= 0.0f) return std::nullopt;
    track.lap_length = *length;

    // Each list is trimmed against its own final size. Up to here the links are as written in the
    // file, so no step above may follow one.
    const std::size_t dropped = drop_outside_links(track.path) + drop_outside_links(track.ai_nodes);
    if (dropped > 0)
        tavik::log_warning(log_target, "track: {} links to nodes past the end of their list dropped - re-convert the level",
                           dropped);
    return track;
}

namespace track {

// Unlike boxes, this gives one result per element, even for one that is no object, so result k
// belongs to element k of the text. A value that is no array gives an empty list.
std::vector<TriggerBox> read_trigger_boxes(const Value& boxes_value) {
    std::vector<TriggerBox> out;
    const Array* elements = boxes_value.as_array();
    if (!elements) return out;
    // Null in gives null out, as does an index past the end, so a missing vector or axis runs
    // through number and ends as 0.
    const auto element_at = [](const Value* array, std::size_t k) -> const Value* {
        const Array* items = array ? array->as_array() : nullptr;
        return items && k < items->size() ? &(*items)[k] : nullptr;
    };
    const auto put = [&](TriggerBox& box, std::size_t at, const Value* vector_value) {
        for (std::size_t k = 0; k < 3; ++k) box[at + k] = number(element_at(vector_value, k)).value_or(0.0f);
    };
    for (const Value& element : *elements) {
        TriggerBox box{};
        put(box, 0, member(element, "center"));
        const Value* axes = member(element, "axes");
        // The axes start at slots 3, 6 and 9, which fills 3 to 11 between the centre at 0 and the
        // half size at 12.
        for (std::size_t axis = 0; axis < 3; ++axis) put(box, 3 + axis * 3, element_at(axes, axis));
        put(box, 12, member(element, "half_size"));
        out.push_back(box);
    }
    return out;
}

}  // namespace track

}  // namespace tavik_quil
