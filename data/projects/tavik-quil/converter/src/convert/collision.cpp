/*
 * Turns polygons stored as a face plane plus edge planes into indexed triangle meshes, and answers
 * floor and ray queries on the planes themselves. Conversion runs from polygon_corners, which
 * rebuilds the corners, through a fan split into groups by surface, to one material, mesh and node
 * for each group that holds triangles. Input is in legacy axes with y pointing down; output
 * negates y and z and multiplies by the scale. The surface table is indexed by a polygon's surface
 * number and serves both the conversion and the report. Polygons flagged camera only take no part
 * in the meshes or in either query.
 */
#include "convert/collision.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "convert/mesh_builder.hpp"
#include "core/extras_keys.hpp"
#include "core/legacy_content.hpp"
#include "helper/checked.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter::collision {

namespace json = tavik::json;
using reader::CollisionPolygon;
namespace flags = reader::collision_flags;

namespace {

// Row of "boundary" in the table of surfaces(), counted from 0; the two have to be changed
// together.
constexpr std::size_t boundary_surface = 8;
// These three masks test SurfaceInfo::flags, not the flags of a polygon. Sand with 0x22 is dusty
// but not corrugated, and a conveyor with 0x18 is both corrugated and moving.
constexpr std::uint32_t dusty_flag = 0x20;
constexpr std::uint32_t corrugated_flag = 0x08;
constexpr std::uint32_t conveyor_flag = 0x10;

std::string conveyor_name(std::size_t which) { return fmt::format("conveyor_{}", legacy_content::supermarket_levels[which]); }

// Corners are merged when all three rounded coordinates are equal, so small differences left by
// the plane intersection do not split a shared vertex.
struct QuantisedKey {
    std::int64_t x = 0, y = 0, z = 0;
    bool operator==(const QuantisedKey&) const = default;
};
struct QuantisedKeyHash {
    std::size_t operator()(const QuantisedKey& k) const {
        std::size_t h = std::hash<std::int64_t>()(k.x);
        h = h * 1000003u ^ std::hash<std::int64_t>()(k.y);
        return h * 1000003u ^ std::hash<std::int64_t>()(k.z);
    }
};

// A multiple of 0.0001 m, ties away from zero.
std::int64_t quantised(float coordinate) {
    // 1.00001 and 1.00004 both become 10000 and count as one coordinate, while 1.00006 becomes
    // 10001. The product is taken in double so that the scaling adds no float rounding, and values
    // beyond the integer range stop at its ends.
    return tavik::checked::saturating_cast<std::int64_t>(std::round(static_cast<double>(coordinate) * 10000.0));
}

// The mesh under construction for one surface and one no-skid state. Vertices are shared only
// inside a group, since each group becomes a mesh of its own.
struct Group {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::unordered_map<QuantisedKey, std::uint32_t, QuantisedKeyHash> lookup;
    std::uint64_t polygons = 0;
    // The flags of all polygons in the group joined by OR, so a set bit means that at least one
    // polygon carries it.
    std::uint32_t flags = 0;

    // Returns the index of a corner and adds the corner on first sight. The position stored is the
    // first one seen, and later corners that round to the same key are snapped onto it. The
    // candidate index is the vertex count before insertion, so with 6 floats stored a new corner
    // gets index 2.
    std::uint32_t vertex(const glm::vec3& p) {
        const QuantisedKey key{quantised(p.x), quantised(p.y), quantised(p.z)};
        const auto [found, added] = lookup.try_emplace(key, static_cast<std::uint32_t>(positions.size() / 3));
        if (added) positions.insert(positions.end(), {p.x, p.y, p.z});
        return found->second;
    }
};

// Widens to double for the corner solution, where products of nearly parallel normals would lose
// too many digits in float.
glm::dvec3 wide(const glm::vec3& v) { return {v.x, v.y, v.z}; }

glm::dvec3 cross(const glm::dvec3& a, const glm::dvec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const glm::dvec3& a, const glm::dvec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

glm::vec3 cross(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const glm::vec3& a, const glm::vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Signed distance from the plane if its normal has unit length: positive on the side the normal
// points to, zero on the plane.
float plane_value(const reader::Plane& plane, const glm::vec3& p) { return dot(plane.normal, p) + plane.distance; }

// A triangle uses only the first three edge planes; the fourth must not be read for it.
std::size_t edge_count(const CollisionPolygon& polygon) { return polygon.is_quad() ? 4 : 3; }

// All edge values at most the tolerance; a value that is not a number fails.
bool inside_edges(const CollisionPolygon& polygon, const glm::vec3& p, float tolerance) {
    for (std::size_t e = 0; e < edge_count(polygon); ++e) {
        if (!(plane_value(polygon.edges[e], p) <= tolerance)) return false;
    }
    return true;
}

// Maps a float to an integer that sorts in the same order. Negative floats grow in magnitude as
// their bits grow, so their lower 31 bits are flipped: -2.0 then sorts below -1.0. -0.0 maps to -1
// and +0.0 to 0, which gives even the two zeros a fixed order.
std::int32_t total_order_key(float value) {
    auto bits = std::bit_cast<std::int32_t>(value);
    if (bits < 0) bits ^= 0x7FFFFFFF;
    return bits;
}

}  // namespace

const std::array<SurfaceInfo, surface_count>& surfaces() {
    // SurfaceInfo::name is only a view, so these strings are static and come before the table that
    // points into them.
    static const std::array<std::string, 2> conveyors = {conveyor_name(0), conveyor_name(1)};
    // The row number is the surface number in the file, so the order of rows must not change.
    // Columns follow the fields of SurfaceInfo: name, flags, roughness, grip, hardness,
    // corrugation, dust, conveyor, colour. Roughness stands before grip, so carpettile has
    // roughness 1.0 and grip 0.7.
    static const std::array<SurfaceInfo, surface_count> table = {{
        {"default", 0x03, 1.0f, 1.0f, 1.0f, 0, 0, {0, 0, 0}, {0x99, 0x99, 0x99}},
        {"marble", 0x03, 0.9f, 0.9f, 0.5f, 0, 0, {0, 0, 0}, {0x82, 0x5b, 0x5b}},
        {"stone", 0x03, 0.9f, 0.9f, 0.5f, 0, 0, {0, 0, 0}, {0x38, 0x38, 0x38}},
        {"wood", 0x02, 0.8f, 0.8f, 0.3f, 0, 0, {0, 0, 0}, {0x77, 0x4c, 0x23}},
        {"sand", 0x22, 0.5f, 0.6f, 0.0f, 0, 2, {0, 0, 0}, {0xf4, 0xc1, 0x7f}},
        {"plastic", 0x02, 0.7f, 0.9f, 0.2f, 0, 0, {0, 0, 0}, {0x16, 0x16, 0x16}},
        {"carpettile", 0x02, 1.0f, 0.7f, 0.0f, 0, 0, {0, 0, 0}, {0xaa, 0x14, 0x00}},
        {"carpetshag", 0x02, 1.0f, 0.7f, 0.0f, 0, 0, {0, 0, 0}, {0x87, 0x2d, 0x21}},
        {"boundary", 0x04, 1.0f, 1.0f, 0.0f, 0, 0, {0, 0, 0}, {0xff, 0x00, 0xff}},
        {"glass", 0x03, 0.7f, 0.8f, 0.3f, 0, 0, {0, 0, 0}, {0xff, 0xff, 0xff}},
        {"ice1", 0x03, 0.4f, 0.4f, 0.2f, 0, 0, {0, 0, 0}, {0xb8, 0xff, 0xf2}},
        {"metal", 0x03, 0.8f, 0.8f, 0.4f, 0, 0, {0, 0, 0}, {0x87, 0x99, 0xa3}},
        {"grass", 0x2a, 0.7f, 0.5f, 0.0f, 3, 3, {0, 0, 0}, {0x2d, 0x5b, 0x0c}},
        {"bumpmetal", 0x0b, 0.8f, 0.8f, 0.4f, 3, 0, {0, 0, 0}, {0x38, 0x3d, 0x33}},
        {"pebbles", 0x2b, 0.7f, 0.7f, 0.2f, 1, 1, {0, 0, 0}, {0x8c, 0x8c, 0x7c}},
        {"gravel", 0x2b, 0.9f, 0.8f, 0.2f, 2, 1, {0, 0, 0}, {0xc9, 0xc4, 0xc1}},
        {"conveyor1", 0x18, 1.0f, 1.0f, 0.0f, 3, 0, {-287.4f, 128.7f, 388.4f}, {0x38, 0x00, 0x80}},
        {"conveyor2", 0x18, 1.0f, 1.0f, 0.0f, 3, 0, {287.4f, 128.7f, -388.4f}, {0x33, 0x26, 0x3d}},
        {"dirt1", 0x2a, 1.0f, 1.0f, 0.0f, 5, 4, {0, 0, 0}, {0x87, 0x63, 0x49}},
        {"dirt2", 0x2a, 1.0f, 1.0f, 0.0f, 6, 4, {0, 0, 0}, {0x5b, 0x42, 0x30}},
        {"dirt3", 0x2a, 1.0f, 1.0f, 0.0f, 7, 4, {0, 0, 0}, {0x42, 0x28, 0x19}},
        {"ice2", 0x03, 0.45f, 0.45f, 0.2f, 0, 0, {0, 0, 0}, {0x84, 0xb5, 0xb2}},
        {"ice3", 0x03, 0.5f, 0.5f, 0.2f, 0, 0, {0, 0, 0}, {0x66, 0x88, 0x86}},
        {"wood2", 0x02, 0.8f, 0.8f, 0.4f, 0, 0, {0, 0, 0}, {0x77, 0x4c, 0x2b}},
        {conveyors[0], 0x18, 1.0f, 1.0f, 0.0f, 3, 0, {0, 0, 357.8f}, {0x00, 0x14, 0x38}},
        {conveyors[1], 0x18, 1.0f, 1.0f, 0.0f, 3, 0, {-357.8f, 0, 0}, {0x19, 0x21, 0x33}},
        {"paving", 0x03, 0.9f, 0.9f, 0.5f, 0, 5, {0, 0, 0}, {0x8e, 0x7f, 0x72}},
    }};
    return table;
}

// Sums the counters of several files. A counter added to the struct needs a line here too, or its
// total is lost.
CollisionStats& CollisionStats::operator+=(const CollisionStats& other) {
    polygons += other.polygons;
    triangles += other.triangles;
    camera_only += other.camera_only;
    parallel += other.parallel;
    pulled += other.pulled;
    surface_out_of_range += other.surface_out_of_range;
    return *this;
}

// The first line is printed even for zero polygons; the others appear only when their count is
// above zero. Losses that change the collision are warnings, expected ones plain information.
void CollisionStats::report(const Reporter& reporter) const {
    reporter.info(fmt::format("  {} polygons --> {} triangles", polygons, triangles));
    if (camera_only > 0) {
        reporter.info(fmt::format("  {} camera only polygons left out (the camera collides with the visible mesh)", camera_only));
    }
    if (pulled > 0) {
        reporter.info(fmt::format("  {} polygons with a corner pulled into their bounding box (non planar quads)", pulled));
    }
    if (parallel > 0) reporter.warning(fmt::format("  {} polygons left out - two of their planes are parallel", parallel));
    if (surface_out_of_range > 0) {
        reporter.warning(fmt::format("  {} polygons with an unknown surface - treated as default", surface_out_of_range));
    }
}

// Corner i is the point shared by the face plane, edge i and edge i + 1, with the last corner
// wrapping round to edge 0. With the face normal (0, -1, 0) at distance 0 and the edges (1, 0, 0)
// at -2 and (0, 0, 1) at -3, the determinant is 1 and the corner is (2, 0, 3).
std::optional<PolygonCorners> polygon_corners(const CollisionPolygon& polygon) {
    const std::size_t n = edge_count(polygon);
    PolygonCorners out;
    const glm::dvec3 f = wide(polygon.plane.normal);
    for (std::size_t i = 0; i < n; ++i) {
        const reader::Plane& ei = polygon.edges[i];
        const reader::Plane& ej = polygon.edges[(i + 1) % n];
        const glm::dvec3 a = wide(ei.normal);
        const glm::dvec3 b = wide(ej.normal);
        const double determinant = dot(f, cross(a, b));
        // The determinant nears zero when the three planes have no single common point. The
        // negated comparison also catches a determinant that is not a number, which a plain "less
        // than" would let through.
        if (!(std::fabs(determinant) >= 1e-9)) return std::nullopt;
        // Cramer's rule for three planes of the form normal · p + distance = 0, which is why each
        // distance enters with a minus sign.
        const glm::dvec3 corner = (-static_cast<double>(polygon.plane.distance) * cross(a, b) -
                                   static_cast<double>(ei.distance) * cross(b, f) -
                                   static_cast<double>(ej.distance) * cross(f, a)) /
                                  determinant;
        glm::vec3 clamped(0.0f);
        for (int axis = 0; axis < 3; ++axis) {
            const float low = polygon.bbox_min[axis];
            const float high = polygon.bbox_max[axis];
            const auto computed = static_cast<float>(corner[axis]);
            // Bounds that hold no value cannot place the corner.
            if (!(low <= high) || std::isnan(computed)) return std::nullopt;
            // Nearly parallel planes can meet far away, so each coordinate is held inside the
            // bounding box. With an upper bound of 10, a computed 12.5 becomes 10 and sets pulled,
            // while 10.5 becomes 10 without setting it.
            clamped[axis] = std::min(std::max(computed, low), high);
            if (std::fabs(clamped[axis] - computed) > 1.0f) out.pulled = true;
        }
        out.corners.push_back(clamped);
    }
    return out;
}

// Fills the groups in a first pass over the polygons, then writes the groups in a second. The
// counters in stats are added to, not reset, so one object can gather several files.
std::vector<std::uint32_t> convert_collision(glb::GlbBuilder& glb, const reader::CollisionFile& file, float scale,
                                             bool hide, CollisionStats& stats) {
    // An ordered map makes the node order depend on the keys alone and not on the order of
    // polygons in the file.
    std::map<std::pair<std::size_t, bool>, Group> groups;
    for (const CollisionPolygon& polygon : file.polygons) {
        ++stats.polygons;
        if ((polygon.flags & flags::camera_only) != 0) {
            ++stats.camera_only;
            continue;
        }
        // A surface number outside the table falls back to row 0, "default", so the polygon keeps
        // its collision and later lookups stay in range.
        std::size_t surface = 0;
        if (polygon.surface < 0 || polygon.surface >= static_cast<std::int32_t>(surface_count)) {
            ++stats.surface_out_of_range;
        } else {
            surface = static_cast<std::size_t>(polygon.surface);
        }
        const auto corners = polygon_corners(polygon);
        if (!corners) {
            ++stats.parallel;
            continue;
        }
        if (corners->pulled) ++stats.pulled;
        std::vector<glm::vec3> c;
        // Negating both y and z is a half turn about the x axis, not a mirroring, so it does not
        // reverse the winding.
        for (const glm::vec3& p : corners->corners) c.emplace_back(p.x * scale, -p.y * scale, -p.z * scale);
        // The entry is created before any triangle is known to be usable, so a group can end up
        // with polygons but without indices.
        Group& group = groups[{surface, (polygon.flags & flags::no_skid) != 0}];
        ++group.polygons;
        group.flags |= polygon.flags;
        // The normal takes the same half turn as the corners, or the winding test below would
        // compare vectors in different axes.
        const glm::vec3 normal(polygon.plane.normal.x, -polygon.plane.normal.y, -polygon.plane.normal.z);
        // Fan around corner 0: a triangle gives (0, 1, 2), a quad gives (0, 1, 2) and (0, 2, 3).
        for (std::size_t k = 1; k + 1 < c.size(); ++k) {
            glm::vec3 b = c[k];
            glm::vec3 d = c[k + 1];
            const glm::vec3 m = cross(b - c[0], d - c[0]);
            // The length of m is twice the triangle's area, so triangles below about 0.0000005 m²
            // are dropped. Clamped corners that coincide end here.
            if (dot(m, m) < 1e-12f) continue;
            // Orders the corners counter-clockwise as seen from the side the plane normal points
            // to, which glTF takes as the front.
            if (dot(m, normal) < 0.0f) std::swap(b, d);
            group.indices.push_back(group.vertex(c[0]));
            group.indices.push_back(group.vertex(b));
            group.indices.push_back(group.vertex(d));
            ++stats.triangles;
        }
    }

    std::vector<std::uint32_t> nodes;
    constexpr std::string_view unlit = "KHR_materials_unlit";
    for (auto& [key, group] : groups) {
        // Left in, such a group would write a mesh without a single triangle.
        if (group.indices.empty()) continue;
        const auto& [surface, no_skid] = key;
        const SurfaceInfo& info = surfaces()[surface];
        const std::string name = fmt::format("collision_{}{}", info.name, no_skid ? "_noskid" : "");
        // The table holds sRGB bytes, whereas glTF expects baseColorFactor in linear values, hence
        // the conversion.
        glb.materials().emplace_back(json::Object{
            {"name", name},
            {"pbrMetallicRoughness",
             json::Object{{"baseColorFactor", json::Array{glb::srgb_to_linear(info.colour[0]), glb::srgb_to_linear(info.colour[1]),
                                                          glb::srgb_to_linear(info.colour[2]), 1.0}},
                          {"metallicFactor", 0.0},
                          {"roughnessFactor", 1.0}}},
            {"doubleSided", true},
            {"extensions", json::Object{{unlit, json::Object{}}}},
        });
        // Index of the material just appended; it has to be taken before anything else adds one.
        const auto material = static_cast<std::uint32_t>(glb.materials().size() - 1);
        glb.use_extension(unlit);
        const std::uint32_t positions = glb.add_float_accessor(group.positions, "VEC3", true);
        const std::uint32_t indices = glb.add_index_accessor(group.indices);
        const std::uint32_t mesh = glb.add_mesh(
            name, json::Array{json::Object{{"attributes", json::Object{{"POSITION", positions}}},
                                           {"indices", indices},
                                           {"material", material}}});
        // The surface number here is the one after the fallback, so an unknown surface reads as 0.
        // Friction is derived from grip: marble with 0.9 gets 0.63.
        json::Object extras{
            {"dravon_collision", true},
            {dravon_extras::surface, surface},
            {"dravon_surface_name", info.name},
            {"dravon_grip", info.grip},
            {"dravon_roughness", info.roughness},
            {"dravon_hardness", info.hardness},
            {"dravon_surface_flags", info.flags},
            {"dravon_no_skid", no_skid},
            {"dravon_dusty", (info.flags & dusty_flag) != 0},
            {"dravon_corrugated", (info.flags & corrugated_flag) != 0},
            {"dravon_out_of_bounds", surface == boundary_surface},
            {"dravon_corrugation", info.corrugation},
            {"dravon_dust", info.dust},
            {"dravon_ncp_flags", static_cast<std::int32_t>(group.flags)},
            {"dravon_polygons", group.polygons},
            {tavik::node_extras_keys::friction, info.grip * 0.7f},
            {tavik::node_extras_keys::camera_collision, false},
        };
        // The belt velocity takes the same axis change as the corners. With a scale of 0.01,
        // conveyor1's (-287.4, 128.7, 388.4) becomes (-2.874, -1.287, -3.884).
        if ((info.flags & conveyor_flag) != 0) {
            extras.set(dravon_extras::conveyor_x, info.conveyor.x * scale);
            extras.set(dravon_extras::conveyor_y, -(info.conveyor.y * scale));
            extras.set(dravon_extras::conveyor_z, -(info.conveyor.z * scale));
        }
        if (hide) extras.set(tavik::node_extras_keys::visible, false);
        nodes.push_back(glb.add_node(json::Object{{"name", name}, {"mesh", mesh}, {"extras", std::move(extras)}}));
    }
    return nodes;
}

// "quad" must stay the first entry, because report_collision_file skips that one by position. The
// table is static, so the returned span stays valid.
std::span<const std::pair<std::uint32_t, std::string_view>> flag_names() {
    static constexpr std::pair<std::uint32_t, std::string_view> table[] = {
        {0x1, "quad"},     {0x2, "double"}, {0x4, "object only"},   {0x8, "camera only"},   {0x10, "non planar"},
        {0x20, "no skid"}, {0x40, "oil"},   {0x400, "unknown 1024"}, {0x800, "unknown 2048"}};
    return table;
}

// A polygon with several flags counts once under each, so the counts can add up to more than the
// number of polygons.
std::vector<std::string> flag_counts(std::span<const CollisionPolygon> polygons,
                                     std::span<const std::pair<std::uint32_t, std::string_view>> table) {
    std::vector<std::string> out;
    for (const auto& [mask, name] : table) {
        std::uint64_t count = 0;
        for (const CollisionPolygon& polygon : polygons) count += (polygon.flags & mask) != 0 ? 1 : 0;
        if (count > 0) out.push_back(fmt::format("{} {}", name, count));
    }
    return out;
}

// Reports the file as read: camera only polygons are included, so the numbers can exceed those of
// CollisionStats for the converted mesh.
void report_collision_file(const reader::CollisionFile& file, const Reporter& reporter) {
    std::uint64_t quads = 0;
    for (const CollisionPolygon& polygon : file.polygons) quads += polygon.is_quad() ? 1 : 0;
    reporter.info(fmt::format("  .ncp      {} polygons ({} quads, {} triangles)", file.polygons.size(), quads,
                              file.polygons.size() - quads));
    // Quads already appear in the line above, so the first flag is left out.
    if (const auto counts = flag_counts(file.polygons, flag_names().subspan(1)); !counts.empty()) {
        reporter.info(fmt::format("  flags     {}", fmt::join(counts, " \u00b7 ")));
    }
    // Keyed by the raw signed number, so out-of-range surfaces keep their own lines, negative ones
    // first.
    std::map<std::int32_t, std::uint64_t> per_surface;
    for (const CollisionPolygon& polygon : file.polygons) ++per_surface[polygon.surface];
    for (const auto& [surface, count] : per_surface) {
        if (surface >= 0 && surface < static_cast<std::int32_t>(surface_count)) {
            const SurfaceInfo& info = surfaces()[static_cast<std::size_t>(surface)];
            reporter.info(fmt::format("  surface   {:>2} {:<17} {:>6} polygons  grip {:.2f} --> friction {:.3f}", surface,
                                      info.name, count, info.grip, info.grip * 0.7f));
        } else {
            reporter.warning(fmt::format("  surface   {:>2} {:<17} {:>6} polygons", surface, "unknown", count));
        }
    }
    if (file.grid) {
        reporter.info(fmt::format("  grid      {} × {} cells of {} at ({}, {}), {} entries - not needed, the physics "
                                  "engine finds its own contacts",
                                  file.grid->x_cells, file.grid->z_cells, file.grid->cell_size, file.grid->x_start,
                                  file.grid->z_start, file.grid->entries));
    }
}

// Works in legacy units with y down, where a smaller y is higher. With scale 0.01 and a point at
// height 1, legacy y is -100 and the limit -120: a floor at -130 is ignored, one at -110 beats one
// at 0, and the result is 1.1. The scale must not be zero.
std::optional<float> floor_height_below(const reader::CollisionFile& file, const glm::vec3& point, float scale) {
    const glm::vec3 legacy(point.x / scale, -point.y / scale, -point.z / scale);
    const float ceiling = legacy.y - 20.0f;
    std::optional<float> best;
    for (const CollisionPolygon& polygon : file.polygons) {
        if ((polygon.flags & flags::camera_only) != 0) continue;
        const glm::vec3& n = polygon.plane.normal;
        // Up is negative y, so this keeps faces whose unit normal leans less than 60 degrees from
        // straight up. It also keeps the division by n.y away from zero.
        if (!(n.y < -0.5f)) continue;
        // The plane equation solved for y at the point's x and z.
        const float h = -(n.x * legacy.x + n.z * legacy.z + polygon.plane.distance) / n.y;
        // Half a unit of tolerance lets a point on the seam between two polygons still find a
        // floor.
        if (!inside_edges(polygon, {legacy.x, h, legacy.z}, 0.5f)) continue;
        if (!(h >= ceiling)) continue;
        // The smallest y is the highest floor. Heights that are not a number were already turned
        // away by the limit test.
        if (!best || total_order_key(h) < total_order_key(*best)) best = h;
    }
    if (!best) return std::nullopt;
    return -*best * scale;
}

// Tests the ray against each polygon's plane, then against its edges. t counts lengths of the look
// vector, so it is a distance in legacy units only when that vector has unit length.
float ray_hit_distance(const reader::ObjectRecord& object, const reader::CollisionFile* file, float scale) {
    constexpr float reach = 10000.0f;
    if (file == nullptr) return reach * scale;
    const glm::vec3& o = object.position;
    const glm::vec3& v = object.look();
    std::optional<float> nearest;
    for (const CollisionPolygon& polygon : file->polygons) {
        if ((polygon.flags & flags::camera_only) != 0) continue;
        const float denom = dot(v, polygon.plane.normal);
        // A negative value means the ray runs against the normal and meets the front. Backs count
        // only on double-sided polygons, and rays almost parallel to the plane are skipped, which
        // also avoids dividing by a value near zero.
        const bool front = denom < -1e-6f;
        const bool double_back = (polygon.flags & flags::double_sided) != 0 && std::fabs(denom) > 1e-6f;
        if (!front && !double_back) continue;
        // From height 0 with look (0, 1, 0), normal (0, -1, 0) and distance 500, denom is -1 and t
        // is 500.
        const float t = -(dot(polygon.plane.normal, o) + polygon.plane.distance) / denom;
        // Hits behind the object, beyond the reach or no nearer than the best so far drop out
        // before the costlier edge test.
        if (!(t > 0.0f) || !(t <= reach) || (nearest && !(t < *nearest))) continue;
        if (!inside_edges(polygon, o + t * v, 1.0f)) continue;
        nearest = t;
    }
    return nearest.value_or(reach) * scale;
}

}  // namespace dravon_converter::collision
