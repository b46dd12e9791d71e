#pragma once
// Collision meshes from `.ncp` polygons (corners rebuilt from the planes, fans
// of triangles grouped by surface, one hidden mesh node per group with the
// surface's physics as extras), their reports, and the floor and ray queries.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "core/report.hpp"
#include "dravon/fob.hpp"
#include "dravon/ncp.hpp"
#include "glb/glb_builder.hpp"

namespace dravon_converter::collision {

struct SurfaceInfo {
    std::string_view name;
    std::uint32_t flags = 0;
    float roughness = 0.0f;
    float grip = 0.0f;
    float hardness = 0.0f;
    std::uint32_t corrugation = 0;
    std::uint32_t dust = 0;
    glm::vec3 conveyor{0.0f};  // legacy axes, units per second
    std::array<std::uint8_t, 3> colour{};
};

inline constexpr std::size_t surface_count = 27;
const std::array<SurfaceInfo, surface_count>& surfaces();

struct CollisionStats {
    std::uint64_t polygons = 0;
    std::uint64_t triangles = 0;
    std::uint64_t camera_only = 0;
    std::uint64_t parallel = 0;  // also polygons whose corners cannot be clamped into their bounds
    std::uint64_t pulled = 0;
    std::uint64_t surface_out_of_range = 0;

    CollisionStats& operator+=(const CollisionStats& other);
    void report(const Reporter& reporter) const;
};

struct PolygonCorners {
    std::vector<glm::vec3> corners;  // 3 or 4, legacy axes
    bool pulled = false;             // a corner moved more than 1 unit into the bounds
};

// None when two of the planes are parallel, or the bounds cannot hold a corner
// (minimum above maximum, a value that is not a number).
std::optional<PolygonCorners> polygon_corners(const reader::CollisionPolygon& polygon);

// The node indices written, one per group (surface, then plain before no-skid),
// not attached to a parent. `hide` marks them invisible.
std::vector<std::uint32_t> convert_collision(glb::GlbBuilder& glb, const reader::CollisionFile& file, float scale,
                                             bool hide, CollisionStats& stats);

// "name count" per flag with at least one polygon, in table order.
std::vector<std::string> flag_counts(std::span<const reader::CollisionPolygon> polygons,
                                     std::span<const std::pair<std::uint32_t, std::string_view>> table);
// The flag names of the `.ncp` format, in order.
std::span<const std::pair<std::uint32_t, std::string_view>> flag_names();

void report_collision_file(const reader::CollisionFile& file, const Reporter& reporter);

// The engine-axis height in metres of the highest floor below a point (engine
// axes, metres), a floor up to 20 legacy units above it included; none without one.
std::optional<float> floor_height_below(const reader::CollisionFile& file, const glm::vec3& point, float scale);
// Metres from the object along its look vector to the nearest polygon; 10000
// legacy units without a hit or a file.
float ray_hit_distance(const reader::ObjectRecord& object, const reader::CollisionFile* file, float scale);

}  // namespace dravon_converter::collision
