/*
 * Reads a level's track files and turns them into JSON texts keyed by extras name. Each step finds
 * its file, reads it, mirrors the records if asked, and then converts them to the output axes and
 * scale. Mirroring works on legacy coordinates, so it must come before the conversion. The steps
 * do not depend on each other: a missing file is a warning, an unreadable one an error, and either
 * way only that step's key is absent.
 */
#include "convert/track.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/extras_keys.hpp"
#include "core/files.hpp"
#include "glb/json_text.hpp"

namespace dravon_converter::track {

namespace json = tavik::json;

namespace {

// After scaling to metres, four decimals keep a tenth of a millimetre. Axis components are at most
// about 1 and get two more digits.
constexpr int length_decimals = 4;
constexpr int direction_decimals = 6;

// The track direction sign trigger and the object thrower trigger.
constexpr std::int32_t sign_trigger = 2;
constexpr std::int32_t throw_trigger = 6;

// Flips y and z, which is a half turn about x and so keeps left and right. At scale 0.01 the point
// 100, 50, -200 becomes 1, -0.5, 2. The product is taken in double before rounding.
json::Value position(const glm::vec3& p, float scale) {
    const double s = scale;
    return json::Array{rounded(p.x * s, length_decimals), rounded(-p.y * s, length_decimals),
                       rounded(-p.z * s, length_decimals)};
}

// The same flip as for positions, but without the scale, since a direction has no length to
// convert.
json::Value direction(const glm::vec3& d) {
    return json::Array{rounded(d.x, direction_decimals), rounded(-d.y, direction_decimals),
                       rounded(-d.z, direction_decimals)};
}

json::Value axes(const std::array<glm::vec3, 3>& rows) {
    return json::Array{direction(rows[0]), direction(rows[1]), direction(rows[2])};
}

// Extents along the box's own axes, so they are scaled but keep their signs.
json::Value half_size(const glm::vec3& h, float scale) {
    const double s = scale;
    return json::Array{rounded(h.x * s, length_decimals), rounded(h.y * s, length_decimals),
                       rounded(h.z * s, length_decimals)};
}

// Negative entries, which stand for no link, are written too, so the array has N entries for every
// node.
template <std::size_t N>
json::Value links(const std::array<std::int32_t, N>& values) {
    json::Array out;
    for (std::int32_t link : values) out.push_back(link);
    return out;
}

// A value that cannot be written becomes an empty text instead of failing the step.
std::string text_of(const json::Value& value) { return glb::compact_text(value).value_or(""); }

using Texts = std::map<std::string, std::string>;

// The file of the step, reported as read; none (with the warning) when missing.
std::optional<std::filesystem::path> step_file(const std::filesystem::path& folder, std::string_view level_name,
                                               std::string_view extension, const Reporter& reporter) {
    const auto found = files::find_ignoring_case(folder, fmt::format("{}.{}", level_name, extension));
    if (!found) {
        reporter.warning(fmt::format("  no .{} file", extension));
        return std::nullopt;
    }
    reporter.file_read(*found);
    return found;
}

void zones_step(const std::filesystem::path& folder, std::string_view name, float scale, bool mirrored,
                const Reporter& reporter, Texts& texts) {
    const auto path = step_file(folder, name, "taz", reporter);
    if (!path) return;
    auto zones = reader::read_track_zones(*path);
    if (!zones) {
        reporter.error(fmt::format("  {}: {}", path->string(), zones.error().to_string()));
        return;
    }
    if (mirrored) {
        for (auto& zone : *zones) mirror_zone(zone);
    }
    // Taken from the last zone, so it is the highest id only if the file lists them in rising
    // order; it serves the report alone. With 12 boxes and last id 9, two boxes share ids. An
    // empty file gives -1, and no sharing is reported.
    const std::int64_t last_id = zones->empty() ? -1 : zones->back().id;
    const auto boxes = static_cast<std::int64_t>(zones->size());
    const std::string shared = boxes > last_id + 1 ? fmt::format(", {} more boxes on shared ids", boxes - (last_id + 1)) : "";
    reporter.info(fmt::format("  {} zones, ids 0..{}{}", boxes, last_id, shared));
    // Set even for an empty zone list, unlike the keys of the other steps.
    texts[dravon_extras::track_zones] = text_of(zones_json(*zones, scale));
}

void path_step(const std::filesystem::path& folder, std::string_view name, float scale, bool mirrored,
               const Reporter& reporter, Texts& texts) {
    const auto path = step_file(folder, name, "pan", reporter);
    if (!path) return;
    auto file = reader::read_position_nodes(*path);
    if (!file) {
        reporter.error(fmt::format("  {}: {}", path->string(), file.error().to_string()));
        return;
    }
    // An empty file is normal for levels without a lap, so it is reported as information and sets
    // no key.
    if (file->nodes.empty()) {
        reporter.info("  no position nodes (battle / stunt level)");
        return;
    }
    if (mirrored) {
        // Links are indices and the distances do not change in a mirror image, so x is all that
        // needs flipping.
        for (auto& node : file->nodes) node.position.x = -node.position.x;
    }
    std::size_t branches = 0;
    for (const auto& node : file->nodes) {
        // A branch is a node with more than one real onward link; negative links do not count.
        if (std::count_if(node.next.begin(), node.next.end(), [](std::int32_t link) { return link >= 0; }) > 1) ++branches;
    }
    reporter.info(fmt::format("  {} position nodes, start node {}, lap {:.1f} m, {} branches", file->nodes.size(),
                              file->start_node, file->lap_length * scale, branches));
    const json::Value value = json::Object{{"length", rounded(static_cast<double>(file->lap_length) * scale, length_decimals)},
                                           {"nodes", path_json(file->nodes, scale)},
                                           {"start", file->start_node}};
    texts[dravon_extras::track_path] = text_of(value);
}

void ai_step(const std::filesystem::path& folder, std::string_view name, float scale, bool mirrored,
             const Reporter& reporter, Texts& texts) {
    const auto path = step_file(folder, name, "fan", reporter);
    if (!path) return;
    auto file = reader::read_ai_nodes(*path);
    if (!file) {
        reporter.error(fmt::format("  {}: {}", path->string(), file.error().to_string()));
        return;
    }
    if (file->nodes.empty()) {
        reporter.info("  no AI nodes (battle / stunt level)");
        return;
    }
    if (mirrored) {
        for (auto& node : file->nodes) mirror_ai_node(node);
    }
    // Counted for the report only; each node's own value goes into the output.
    const auto starts = std::count_if(file->nodes.begin(), file->nodes.end(), [](const reader::AiNode& n) { return n.start_node != 0; });
    reporter.info(fmt::format("  {} AI nodes, {} start nodes, header {} / tail {} {:.1f} m (unknown)", file->nodes.size(), starts,
                              file->header, file->trailer_int, file->trailer_float * scale));
    texts[dravon_extras::ai_nodes] = text_of(json::Object{{"nodes", ai_nodes_json(file->nodes, scale)}});
}

// Signs and throwers share the `.tri` file; each step reads it for itself.
void trigger_step(const std::filesystem::path& folder, std::string_view name, float scale, bool mirrored, bool signs,
                  const Reporter& reporter, Texts& texts) {
    const auto path = step_file(folder, name, "tri", reporter);
    if (!path) return;
    auto triggers = reader::read_triggers(*path);
    if (!triggers) {
        reporter.error(fmt::format("  {}: {}", path->string(), triggers.error().to_string()));
        return;
    }
    json::Array chosen;
    // A copy, so mirroring changes only this record and not the list that was read.
    for (auto trigger : *triggers) {
        if (trigger.id != (signs ? sign_trigger : throw_trigger)) continue;
        // Must come before the flags are split below, because mirroring can change the sign number
        // held in them.
        if (mirrored) mirror_trigger(trigger);
        json::Object object{{"axes", axes(trigger.axes)},
                            {"center", position(trigger.position, scale)},
                            {"half_size", half_size(trigger.size, scale)}};
        if (signs) {
            // The flags hold two numbers for a sign: 0x00030001 is order 3, sign 1. For a thrower
            // the whole value is the id.
            object.set("order", trigger.flags >> 16);
            object.set("sign", trigger.flags & 0xFFFF);
        } else {
            object.set("id", trigger.flags);
        }
        chosen.push_back(std::move(object));
    }
    if (signs) {
        reporter.info(fmt::format("  {} triggers, {} track direction signs", triggers->size(), chosen.size()));
    } else {
        reporter.info(fmt::format("  {} object thrower triggers", chosen.size()));
    }
    // No matching trigger leaves the key out, so readers must expect it to be absent.
    if (chosen.empty()) return;
    texts[signs ? dravon_extras::track_signs : dravon_extras::track_throws] = text_of(json::Value(std::move(chosen)));
}

}  // namespace

// JSON has no infinity or NaN, so those become null. Otherwise 1.23456 with four decimals gives
// 1.2346.
json::Value rounded(double value, int decimals) {
    if (!std::isfinite(value)) return nullptr;
    const double factor = std::pow(10.0, decimals);
    return std::round(value * factor) / factor;
}

// Distances and the two edge points are scaled. The line values are fractions across the track and
// the speeds keep their legacy numbers, so neither is. Note that the key "line2" holds the field
// `line`.
json::Array ai_nodes_json(std::span<const reader::AiNode> nodes, float scale) {
    json::Array out;
    for (const auto& n : nodes) {
        out.push_back(json::Object{
            {"centre_speed", n.centre_speed},
            {"finish_distance", rounded(n.finish_distance * scale, length_decimals)},
            {"flag", n.flag},
            {"left", position(n.left, scale)},
            {"left_speed", n.left_speed},
            {"line2", rounded(n.line, length_decimals)},
            {"next", links(n.next)},
            {"prev", links(n.prev)},
            {"priority", n.priority},
            {"racing_line", rounded(n.racing_line, length_decimals)},
            {"racing_line_speed", n.racing_line_speed},
            {"right", position(n.right, scale)},
            {"right_speed", n.right_speed},
            {"start_node", n.start_node},
            {"unknown", n.unknown},
        });
    }
    return out;
}

// Array order is the node numbering, so no node may be dropped or moved without breaking the
// links.
json::Array path_json(std::span<const reader::PositionNode> nodes, float scale) {
    json::Array out;
    for (const auto& n : nodes) {
        out.push_back(json::Object{{"distance", rounded(n.distance * scale, length_decimals)},
                                   {"next", links(n.next)},
                                   {"position", position(n.position, scale)},
                                   {"prev", links(n.prev)}});
    }
    return out;
}

// Several boxes may carry the same id; each stays a separate entry in file order.
json::Array zones_json(std::span<const reader::TrackZone> zones, float scale) {
    json::Array out;
    for (const auto& z : zones) {
        out.push_back(json::Object{{"axes", axes(z.axes)},
                                   {"center", position(z.centre, scale)},
                                   {"half_size", half_size(z.half_size, scale)},
                                   {"id", z.id}});
    }
    return out;
}

// Reflects the box at x = 0. Negating x in all three axes would turn the frame left-handed, so the
// first axis is reversed as well: its x flips twice and stays, while its y and z change. An axis
// of 0.8, 0, 0.6 becomes 0.8, 0, -0.6. The half sizes still fit, since a box is symmetric along
// each axis.
void mirror_zone(reader::TrackZone& zone) {
    zone.centre.x = -zone.centre.x;
    zone.axes[0].y = -zone.axes[0].y;
    zone.axes[0].z = -zone.axes[0].z;
    zone.axes[1].x = -zone.axes[1].x;
    zone.axes[2].x = -zone.axes[2].x;
}

// The box is reflected as for a zone. Sign numbers 0 to 7 also have bit 4 toggled, so 1 becomes 5
// and 5 becomes 1, while 8 and above stay. The order in the upper half is kept, and throwers keep
// their flags because they hold an id.
void mirror_trigger(reader::Trigger& trigger) {
    trigger.position.x = -trigger.position.x;
    trigger.axes[0].y = -trigger.axes[0].y;
    trigger.axes[0].z = -trigger.axes[0].z;
    trigger.axes[1].x = -trigger.axes[1].x;
    trigger.axes[2].x = -trigger.axes[2].x;
    // A plain left or right sign points the other way.
    if (trigger.id == sign_trigger && ((trigger.flags & 0xFFFF) & 0xFFF8) == 0) trigger.flags ^= 0x4;
}

void mirror_ai_node(reader::AiNode& node) {
    std::swap(node.left, node.right);
    node.left.x = -node.left.x;
    node.right.x = -node.right.x;
    std::swap(node.left_speed, node.right_speed);
    node.racing_line = 1.0f - node.racing_line;
    node.line = 1.0f - node.line;
}

// A fresh map is filled, and a step that fails does not stop those after it. Callers tell from the
// absence of a key that the level has no such data.
std::map<std::string, std::string> convert_track_data(const std::filesystem::path& variant_folder,
                                                      std::string_view level_name, float scale, bool mirrored,
                                                      const Reporter& reporter) {
    Texts texts;
    zones_step(variant_folder, level_name, scale, mirrored, reporter, texts);
    path_step(variant_folder, level_name, scale, mirrored, reporter, texts);
    ai_step(variant_folder, level_name, scale, mirrored, reporter, texts);
    // The trigger file is read twice, first for signs and then for throwers, so a missing or
    // unreadable one is reported twice.
    trigger_step(variant_folder, level_name, scale, mirrored, true, reporter, texts);
    trigger_step(variant_folder, level_name, scale, mirrored, false, reporter, texts);
    return texts;
}

}  // namespace dravon_converter::track
