/*
 * Reads mirror planes through read_record_file, with read_mirror_plane decoding each record.
 */
#include "dravon/mirror_planes.hpp"

#include "dravon/reader.hpp"

namespace dravon_converter::reader {

// With 92-byte records the limit is 2 + 65535 * 92 = 6029222 bytes; changing one without the other
// stops the build.
static_assert(file_formats::mirror_planes.max_bytes == 2 + 65'535ull * mirror_plane_record_size,
              "the fullest .rim: a 16-bit count and its planes");

using tavik::Result;

namespace {

constexpr int skipped_values = 6;

Result<MirrorPlane> read_mirror_plane(ByteReader& reader) {
    MirrorPlane plane;
    DRAVON_READ(plane.flags, reader.read_i32());
    DRAVON_READ(plane.normal, reader.read_vec3());
    DRAVON_READ(plane.plane_d, reader.read_f32());
    // Skipped value by value, 24 bytes in all, so a cut file fails at the first value that is
    // incomplete.
    for (int i = 0; i < skipped_values; ++i) DRAVON_CHECK(reader.skip(4));
    for (auto& corner : plane.corners) DRAVON_READ(corner, reader.read_vec3());
    return plane;
}

}  // namespace

Result<std::vector<MirrorPlane>> read_mirror_planes(const std::filesystem::path& path) {
    return read_record_file<MirrorPlane>(path, file_formats::mirror_planes, CountField::Unsigned16, mirror_plane_record_size,
                                         read_mirror_plane);
}

}  // namespace dravon_converter::reader
