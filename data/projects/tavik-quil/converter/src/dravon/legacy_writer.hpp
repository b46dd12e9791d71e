#pragma once
// Little-endian writers of the legacy binary files: the tests write a format
// from known values and read it back, the sample installation is made of them.
// `LegacyFileBuilder` holds the primitives (also for formats without a helper
// here); the free functions lay out whole records exactly as the legacy game
// stores them.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "dravon/fin.hpp"
#include "dravon/fob.hpp"
#include "dravon/hul_file.hpp"
#include "dravon/lights.hpp"
#include "dravon/ncp.hpp"
#include "dravon/mirror_planes.hpp"
#include "dravon/model.hpp"
#include "dravon/position_nodes.hpp"
#include "dravon/track_files.hpp"
#include "dravon/triggers.hpp"
#include "dravon/world.hpp"

namespace dravon_converter::legacy_writer {

class LegacyFileBuilder {
public:
    LegacyFileBuilder& u8(std::uint8_t v) { return put(v, 1); }
    LegacyFileBuilder& u16(std::uint16_t v) { return put(v, 2); }
    LegacyFileBuilder& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
    LegacyFileBuilder& u32(std::uint32_t v) { return put(v, 4); }
    LegacyFileBuilder& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    LegacyFileBuilder& f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
    LegacyFileBuilder& vec2(const glm::vec2& v) { return f32(v.x).f32(v.y); }
    LegacyFileBuilder& vec3(const glm::vec3& v) { return f32(v.x).f32(v.y).f32(v.z); }
    LegacyFileBuilder& raw(std::span<const std::uint8_t> data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    // `count` bytes of `value`: padding, skipped fields, trailing garbage.
    LegacyFileBuilder& fill(std::size_t count, std::uint8_t value = 0) {
        field_starts_.push_back(bytes_.size());
        bytes_.insert(bytes_.end(), count, value);
        return *this;
    }
    // Cuts the file to `length` bytes (a truncated file).
    LegacyFileBuilder& truncate(std::size_t length) {
        bytes_.resize(std::min(length, bytes_.size()));
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Where each value (each float of a vector, each filled run) begins.
    const std::vector<std::size_t>& field_starts() const { return field_starts_; }
    // The byte at which a reader of this file cut to `length` bytes fails: the
    // start of the value that no longer fits.
    std::size_t cut_failure_byte(std::size_t length) const {
        std::size_t failure = 0;
        for (std::size_t start : field_starts_) {
            if (start <= length) failure = start;
        }
        return failure;
    }
    std::size_t size() const { return bytes_.size(); }

    // Writes the bytes to `path` (folders created) and returns the path.
    std::filesystem::path write(const std::filesystem::path& path) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
        return path;
    }

private:
    LegacyFileBuilder& put(std::uint32_t v, int byte_count) {
        field_starts_.push_back(bytes_.size());
        for (int i = 0; i < byte_count; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> field_starts_;
};

inline void append_polygon(LegacyFileBuilder& b, const reader::LegacyPolygon& p) {
    b.u16(p.flags).i16(p.texture);
    for (auto index : p.indices) b.u16(index);
    for (auto color : p.colors) b.u32(color);
    for (const auto& uv : p.uvs) b.vec2(uv);
}

inline void append_mesh_block(LegacyFileBuilder& b, const reader::MeshBlock& block) {
    b.u16(static_cast<std::uint16_t>(block.polygons.size())).u16(static_cast<std::uint16_t>(block.vertices.size()));
    for (const auto& p : block.polygons) append_polygon(b, p);
    for (const auto& v : block.vertices) b.vec3(v.position).vec3(v.normal);
}

// A `.m` model: the blocks back to back.
inline LegacyFileBuilder model_file(std::span<const reader::MeshBlock> lods) {
    LegacyFileBuilder b;
    for (const auto& block : lods) append_mesh_block(b, block);
    return b;
}

// A `.w` world: meshes (with the six box values as separate fields), big cubes,
// texture animations, then the env colours as given (the reader expects one per
// env polygon; tests give more or fewer on purpose).
inline LegacyFileBuilder world_file(const reader::WorldFile& world) {
    LegacyFileBuilder b;
    b.i32(static_cast<std::int32_t>(world.meshes.size()));
    for (const auto& mesh : world.meshes) {
        b.vec3(mesh.center).f32(mesh.radius);
        for (int i = 0; i < 6; ++i) b.f32(static_cast<float>(i) - 2.5f);
        append_mesh_block(b, mesh.mesh);
    }
    b.i32(static_cast<std::int32_t>(world.big_cubes.size()));
    for (const auto& cube : world.big_cubes) {
        b.vec3(cube.center).f32(cube.radius).i32(static_cast<std::int32_t>(cube.mesh_indices.size()));
        for (std::size_t index : cube.mesh_indices) b.i32(static_cast<std::int32_t>(index));
    }
    b.i32(static_cast<std::int32_t>(world.tex_anims.size()));
    for (const auto& animation : world.tex_anims) {
        b.i32(static_cast<std::int32_t>(animation.frames.size()));
        for (const auto& frame : animation.frames) {
            b.i32(frame.texture).f32(frame.delay);
            for (const auto& uv : frame.uvs) b.vec2(uv);
        }
    }
    for (std::uint32_t color : world.env_colors) b.u32(color);
    return b;
}

// A `.fin` file; names longer than 9 bytes are cut, shorter ones end in NUL.
inline LegacyFileBuilder instance_file(std::span<const reader::InstanceRecord> instances) {
    LegacyFileBuilder b;
    b.i32(static_cast<std::int32_t>(instances.size()));
    for (const auto& i : instances) {
        for (std::size_t k = 0; k < 9; ++k) b.u8(k < i.name.size() ? static_cast<std::uint8_t>(i.name[k]) : 0);
        for (std::int8_t channel : i.color) b.u8(static_cast<std::uint8_t>(channel));
        b.u32(i.env_color).u8(i.priority).u8(i.flags).fill(2, 0xCD).f32(i.lod_bias).vec3(i.position);
        for (const auto& row : i.matrix) b.vec3(row);
    }
    return b;
}

// A `.fan` file; the trailer follows only when there are nodes.
inline LegacyFileBuilder ai_node_file(const reader::AiNodeFile& file) {
    LegacyFileBuilder b;
    b.i16(static_cast<std::int16_t>(file.nodes.size())).u16(file.header);
    for (const auto& n : file.nodes) {
        b.u8(n.priority).u8(n.start_node).u8(n.flag).u8(0xAA).f32(n.racing_line).f32(n.finish_distance).f32(n.line);
        b.i32(n.unknown).i32(n.racing_line_speed).i32(n.centre_speed);
        for (auto link : n.prev) b.i32(link);
        for (auto link : n.next) b.i32(link);
        b.i32(n.right_speed).vec3(n.right).i32(n.left_speed).vec3(n.left);
    }
    if (!file.nodes.empty()) b.i32(file.trailer_int).f32(file.trailer_float);
    return b;
}

inline LegacyFileBuilder track_zone_file(std::span<const reader::TrackZone> zones) {
    LegacyFileBuilder b;
    b.i32(static_cast<std::int32_t>(zones.size()));
    for (const auto& z : zones) {
        b.i32(z.id).vec3(z.centre);
        for (const auto& axis : z.axes) b.vec3(axis);
        b.vec3(z.half_size);
    }
    return b;
}

inline LegacyFileBuilder trigger_file(std::span<const reader::Trigger> triggers) {
    LegacyFileBuilder b;
    b.i32(static_cast<std::int32_t>(triggers.size()));
    for (const auto& t : triggers) {
        b.i32(t.id).i32(t.flags).vec3(t.position);
        for (const auto& axis : t.axes) b.vec3(axis);
        b.vec3(t.size);
    }
    return b;
}

// A light of `kind` with the identity as its direction matrix.
inline reader::LightRecord light_record(std::uint8_t kind, glm::vec3 position, float reach, std::array<float, 3> color,
                                        std::uint8_t flag) {
    reader::LightRecord light;
    light.light_type = kind;
    light.position = position;
    light.reach = reach;
    light.color = color;
    light.flag = flag;
    light.axes = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    return light;
}

inline LegacyFileBuilder light_file(std::span<const reader::LightRecord> lights) {
    LegacyFileBuilder b;
    b.i32(static_cast<std::int32_t>(lights.size()));
    for (const auto& l : lights) {
        b.vec3(l.position).f32(l.reach);
        for (const auto& axis : l.axes) b.vec3(axis);
        b.f32(l.cone);
        for (float c : l.color) b.f32(c);
        b.u8(l.flag).u8(l.light_type).u8(l.speed).u8(0);
    }
    return b;
}

// `skipped` fills the six values between plane_d and the corners.
inline LegacyFileBuilder mirror_plane_file(std::span<const reader::MirrorPlane> planes, std::uint8_t skipped = 0xEE) {
    LegacyFileBuilder b;
    b.u16(static_cast<std::uint16_t>(planes.size()));
    for (const auto& p : planes) {
        b.i32(p.flags).vec3(p.normal).f32(p.plane_d).fill(24, skipped);
        for (const auto& corner : p.corners) b.vec3(corner);
    }
    return b;
}

inline LegacyFileBuilder position_node_file(const reader::PositionNodeFile& file) {
    LegacyFileBuilder b;
    b.i32(static_cast<std::int32_t>(file.nodes.size())).i32(file.start_node).f32(file.lap_length);
    for (const auto& n : file.nodes) {
        b.vec3(n.position).f32(n.distance);
        for (auto link : n.prev) b.i32(link);
        for (auto link : n.next) b.i32(link);
    }
    return b;
}

inline void append_plane(LegacyFileBuilder& b, const reader::Plane& plane) { b.vec3(plane.normal).f32(plane.distance); }

// A `.ncp` file; the grid's cells are given as their entry lists.
struct CollisionGridFixture {
    float x_start = 0.0f;
    float z_start = 0.0f;
    float x_cells = 0.0f;  // stored as floats
    float z_cells = 0.0f;
    float cell_size = 0.0f;
    std::vector<std::vector<std::int32_t>> cells;
};

inline LegacyFileBuilder collision_file(std::span<const reader::CollisionPolygon> polygons,
                                        const CollisionGridFixture* grid = nullptr) {
    LegacyFileBuilder b;
    b.u16(static_cast<std::uint16_t>(polygons.size()));
    for (const auto& p : polygons) {
        b.u32(p.flags).i32(p.surface);
        append_plane(b, p.plane);
        for (const auto& edge : p.edges) append_plane(b, edge);
        for (int axis = 0; axis < 3; ++axis) b.f32(p.bbox_min[axis]).f32(p.bbox_max[axis]);
    }
    if (grid != nullptr) {
        b.f32(grid->x_start).f32(grid->z_start).f32(grid->x_cells).f32(grid->z_cells).f32(grid->cell_size);
        for (const auto& cell : grid->cells) {
            b.i32(static_cast<std::int32_t>(cell.size()));
            for (std::int32_t entry : cell) b.i32(entry);
        }
    }
    return b;
}

// A `.hul` file; the sphere section is written only when `with_spheres` is set.
inline LegacyFileBuilder hull_file(const reader::HullFile& file, bool with_spheres = true) {
    LegacyFileBuilder b;
    b.i16(static_cast<std::int16_t>(file.hulls.size()));
    for (const auto& hull : file.hulls) {
        b.i16(static_cast<std::int16_t>(hull.vertices.size()))
            .i16(static_cast<std::int16_t>(hull.edges.size()))
            .i16(static_cast<std::int16_t>(hull.faces.size()))
            .fill(24, 0xAB)
            .vec3(hull.offset);
        for (const auto& v : hull.vertices) b.vec3(v);
        for (const auto& [first, second] : hull.edges) b.u16(first).u16(second);
        for (const auto& face : hull.faces) append_plane(b, face);
    }
    if (with_spheres) {
        b.i16(static_cast<std::int16_t>(file.spheres.size()));
        for (const auto& sphere : file.spheres) b.vec3(sphere.centre).f32(sphere.radius);
    }
    return b;
}

// A `.fob` file: the type is stored before the four parameters.
inline LegacyFileBuilder object_file(std::span<const reader::ObjectRecord> objects) {
    LegacyFileBuilder b;
    b.i32(static_cast<std::int32_t>(objects.size()));
    for (const auto& o : objects) {
        b.i32(o.object_type);
        for (std::int32_t flag : o.flags) b.i32(flag);
        b.vec3(o.position);
        for (const auto& axis : o.orientation) b.vec3(axis);
    }
    return b;
}

// The hull of an axis-aligned box of half sizes `half` about `centre`: 8 corners, 6 faces.
inline reader::ConvexHull box_hull(const glm::vec3& centre, const glm::vec3& half) {
    reader::ConvexHull hull;
    for (int k = 0; k < 8; ++k) {
        hull.vertices.push_back(centre + glm::vec3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y,
                                                   (k & 4) ? half.z : -half.z));
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            hull.faces.push_back({normal, -(sign * centre[axis] + half[axis])});
        }
    }
    return hull;
}

// The hull of an axis-aligned cube of half size h about `centre`.
inline reader::ConvexHull cube_hull(const glm::vec3& centre, float h) { return box_hull(centre, glm::vec3(h)); }

// A box of quads from (low) to (high), legacy axes, textured with `page`.
inline reader::MeshBlock box_model(const glm::vec3& low, const glm::vec3& high, std::int16_t page) {
    reader::MeshBlock block;
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z);
        const glm::vec3 normal = glm::vec3((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : -1.0f) * 0.57735026f;
        block.vertices.push_back({corner, normal});
    }
    const std::array<std::array<std::uint16_t, 4>, 6> faces = {{{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                                                {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}}};
    for (const auto& face : faces) {
        reader::LegacyPolygon p;
        p.flags = reader::polygon_flag_quad;
        p.texture = page;
        p.indices = face;
        p.colors = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        p.uvs = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
        block.polygons.push_back(p);
    }
    return block;
}

// A 24-bit uncompressed BMP of `width` × `height` RGB pixels given row by row
// from the top (the file stores rows from the bottom, each padded to 4 bytes).
inline LegacyFileBuilder bmp_file(std::uint32_t width, std::uint32_t height, std::span<const std::array<std::uint8_t, 3>> rgb) {
    const std::uint32_t row_bytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t data_size = row_bytes * height;
    LegacyFileBuilder b;
    b.u8('B').u8('M').u32(54 + data_size).u32(0).u32(54);
    b.u32(40).i32(static_cast<std::int32_t>(width)).i32(static_cast<std::int32_t>(height)).u16(1).u16(24).u32(0)
        .u32(data_size).i32(2835).i32(2835).u32(0).u32(0);
    for (std::uint32_t row = height; row-- > 0;) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto& p = rgb[std::size_t{row} * width + x];
            b.u8(p[2]).u8(p[1]).u8(p[0]);
        }
        b.fill(row_bytes - width * 3);
    }
    return b;
}

}  // namespace dravon_converter::legacy_writer
