#pragma once
// `.ncp` collision files: the polygons cars collide with (a face plane bounded by
// up to four edge planes, a surface type and flags), optionally followed by a
// lookup grid. The grid is read in full to validate the file; only its summary
// is kept.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"

namespace dravon_converter::reader {

namespace collision_flags {
inline constexpr std::uint32_t quad = 0x01;         // all four edge planes bound the polygon
inline constexpr std::uint32_t double_sided = 0x02;  // rays hit both faces
inline constexpr std::uint32_t object_only = 0x04;
inline constexpr std::uint32_t camera_only = 0x08;   // left out of meshes, floor and ray queries
inline constexpr std::uint32_t non_planar = 0x10;
inline constexpr std::uint32_t no_skid = 0x20;
inline constexpr std::uint32_t oil = 0x40;
}  // namespace collision_flags

// The points p with normal . p + distance = 0.
struct Plane {
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

struct CollisionPolygon {
    std::uint32_t flags = 0;
    std::int32_t surface = 0;  // index into the collision mesh builder's surface table
    Plane plane;
    std::array<Plane, 4> edges{};  // the fourth counts only for quads
    glm::vec3 bbox_min{0.0f};
    glm::vec3 bbox_max{0.0f};

    bool is_quad() const { return (flags & collision_flags::quad) != 0; }
};

struct CollisionGrid {
    std::uint64_t x_cells = 0;
    std::uint64_t z_cells = 0;
    std::uint64_t entries = 0;  // all cells' entry counts summed
    float x_start = 0.0f;
    float z_start = 0.0f;
    float cell_size = 0.0f;
};

struct CollisionFile {
    std::vector<CollisionPolygon> polygons;
    std::optional<CollisionGrid> grid;  // absent when the file ends after the polygons
};

inline constexpr std::size_t collision_polygon_record_size = 112;

// An empty file is an empty collision model, not an error.
tavik::Result<CollisionFile> parse_collision_file(std::vector<std::uint8_t> contents);
tavik::Result<CollisionFile> read_collision_file(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
