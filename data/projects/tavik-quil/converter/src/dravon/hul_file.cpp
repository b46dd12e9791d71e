/*
 * Decodes a hull file from a buffer in memory: a count, that many hulls back to back, then an
 * optional sphere section. Nothing in the layout gives the position of a later part, so each read
 * starts where the last one stopped and the order of the reads is the format. One ByteReader,
 * passed by reference to the per-hull and per-face helpers, carries that position.
 */
#include "dravon/hul_file.hpp"

#include "dravon/reader.hpp"

namespace dravon_converter::reader {

using tavik::Error;
using tavik::Result;

namespace {

// The six values between a hull's counts and its offset mean nothing to us.
constexpr std::size_t hull_skipped_bytes = 24;

// A negative count reads nothing.
Result<std::size_t> read_list_length(ByteReader& reader) {
    std::uint16_t bits = 0;
    DRAVON_READ(bits, reader.read_u16());
    // The same 16 bits are taken as signed: 0xFFFF becomes -1 and gives an empty list, not 65535
    // entries.
    const auto count = static_cast<std::int16_t>(bits);
    return count < 0 ? std::size_t{0} : static_cast<std::size_t>(count);
}

Result<Plane> read_face(ByteReader& reader) {
    Plane face;
    DRAVON_READ(face.normal, reader.read_vec3());
    DRAVON_READ(face.distance, reader.read_f32());
    return face;
}

Result<ConvexHull> read_hull(ByteReader& reader) {
    std::size_t vertex_count = 0;
    std::size_t edge_count = 0;
    std::size_t face_count = 0;
    // The three counts stand together ahead of the lists, so they are all read before the first
    // vertex.
    DRAVON_READ(vertex_count, read_list_length(reader));
    DRAVON_READ(edge_count, read_list_length(reader));
    DRAVON_READ(face_count, read_list_length(reader));
    DRAVON_CHECK(reader.skip(hull_skipped_bytes));
    ConvexHull hull;
    DRAVON_READ(hull.offset, reader.read_vec3());
    // 12 is the stored size of a vertex, three 4-byte floats; an edge below takes 4 and a face 16.
    // The loop still runs to the full count, so a short file fails at a read.
    hull.vertices.reserve(reader.capacity_for(vertex_count, 12));
    for (std::size_t i = 0; i < vertex_count; ++i) {
        glm::vec3 vertex;
        DRAVON_READ(vertex, reader.read_vec3());
        hull.vertices.push_back(vertex);
    }
    hull.edges.reserve(reader.capacity_for(edge_count, 4));
    for (std::size_t i = 0; i < edge_count; ++i) {
        std::pair<std::uint16_t, std::uint16_t> edge;
        DRAVON_READ(edge.first, reader.read_u16());
        DRAVON_READ(edge.second, reader.read_u16());
        hull.edges.push_back(edge);
    }
    hull.faces.reserve(reader.capacity_for(face_count, 16));
    for (std::size_t i = 0; i < face_count; ++i) {
        Plane face;
        DRAVON_READ(face, read_face(reader));
        hull.faces.push_back(face);
    }
    return hull;
}

}  // namespace

Result<HullFile> parse_hull_file(std::vector<std::uint8_t> contents) {
    if (contents.empty()) return Error("empty file");
    ByteReader reader(std::move(contents));
    HullFile file;
    std::size_t hull_count = 0;
    DRAVON_READ(hull_count, read_list_length(reader));
    for (std::size_t i = 0; i < hull_count; ++i) {
        ConvexHull hull;
        DRAVON_READ(hull, read_hull(reader));
        file.hulls.push_back(std::move(hull));
    }
    // Ending right after the last hull is valid. Any byte beyond it starts a sphere count, so a
    // single leftover byte is an error.
    if (reader.at_end()) return file;
    std::size_t sphere_count = 0;
    DRAVON_READ(sphere_count, read_list_length(reader));
    file.spheres.reserve(reader.capacity_for(sphere_count, 16));
    for (std::size_t i = 0; i < sphere_count; ++i) {
        HullSphere sphere;
        DRAVON_READ(sphere.centre, reader.read_vec3());
        DRAVON_READ(sphere.radius, reader.read_f32());
        file.spheres.push_back(sphere);
    }
    return file;
}

Result<HullFile> read_hull_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> contents;
    DRAVON_READ(contents, read_whole_file(path, file_formats::hulls));
    return parse_hull_file(std::move(contents));
}

}  // namespace dravon_converter::reader
