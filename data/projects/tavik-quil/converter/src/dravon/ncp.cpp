#include "dravon/ncp.hpp"

#include <cmath>
#include <limits>

#include "dravon/reader.hpp"

namespace dravon_converter::reader {

using tavik::Result;

namespace {

Result<Plane> read_plane(ByteReader& reader) {
    Plane plane;
    DRAVON_READ(plane.normal, reader.read_vec3());
    DRAVON_READ(plane.distance, reader.read_f32());
    return plane;
}

Result<CollisionPolygon> read_polygon(ByteReader& reader) {
    CollisionPolygon polygon;
    DRAVON_READ(polygon.flags, reader.read_u32());
    DRAVON_READ(polygon.surface, reader.read_i32());
    DRAVON_READ(polygon.plane, read_plane(reader));
    for (Plane& edge : polygon.edges) DRAVON_READ(edge, read_plane(reader));
    // Stored interleaved: x min, x max, y min, y max, z min, z max.
    for (int axis = 0; axis < 3; ++axis) {
        DRAVON_READ(polygon.bbox_min[axis], reader.read_f32());
        DRAVON_READ(polygon.bbox_max[axis], reader.read_f32());
    }
    return polygon;
}

// Truncation toward zero, saturating: negative and NaN give 0.
std::uint64_t cell_count(float stored) {
    if (!(stored > 0.0f)) return 0;
    if (stored >= 18446744073709551616.0f) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(stored);
}

Result<CollisionGrid> read_grid(ByteReader& reader) {
    CollisionGrid grid;
    float x_cells = 0.0f;
    float z_cells = 0.0f;
    DRAVON_READ(grid.x_start, reader.read_f32());
    DRAVON_READ(grid.z_start, reader.read_f32());
    DRAVON_READ(x_cells, reader.read_f32());
    DRAVON_READ(z_cells, reader.read_f32());
    DRAVON_READ(grid.cell_size, reader.read_f32());
    grid.x_cells = cell_count(x_cells);
    grid.z_cells = cell_count(z_cells);
    // Wrapping, as the counts are only a summary; every cell read below is bounds-checked,
    // so a huge product ends at the end of the data.
    const std::uint64_t cells = grid.x_cells * grid.z_cells;
    for (std::uint64_t cell = 0; cell < cells; ++cell) {
        std::size_t entries = 0;
        DRAVON_READ(entries, reader.read_count());
        // Entry by entry, so a cut names the entry's byte; a count beyond the data stops at its end.
        for (std::size_t entry = 0; entry < entries; ++entry) DRAVON_CHECK(reader.skip(4));
        grid.entries += entries;
    }
    return grid;
}

}  // namespace

Result<CollisionFile> parse_collision_file(std::vector<std::uint8_t> contents) {
    CollisionFile file;
    if (contents.empty()) return file;
    ByteReader reader(std::move(contents));
    std::uint16_t count = 0;
    DRAVON_READ(count, reader.read_u16());
    file.polygons.reserve(reader.capacity_for(count, collision_polygon_record_size));
    for (std::uint16_t i = 0; i < count; ++i) {
        CollisionPolygon polygon;
        DRAVON_READ(polygon, read_polygon(reader));
        file.polygons.push_back(polygon);
    }
    if (reader.at_end()) return file;
    CollisionGrid grid;
    DRAVON_READ(grid, read_grid(reader));
    DRAVON_CHECK(reader.expect_end());
    file.grid = grid;
    return file;
}

Result<CollisionFile> read_collision_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> contents;
    DRAVON_READ(contents, read_whole_file(path, file_formats::collision));
    return parse_collision_file(std::move(contents));
}

}  // namespace dravon_converter::reader
