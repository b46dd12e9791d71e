/*
 * Reads the two kinds of track file. read_ai_nodes walks its file itself, because a trailer
 * follows the nodes where read_record_list would demand the end of the data. read_track_zones
 * leaves the walk to read_record_file and then sorts. A failure at any record returns an error
 * instead of a partial list.
 */
#include "dravon/track_files.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "dravon/reader.hpp"

namespace dravon_converter::reader {

// Works out to 4 + 2,490,292 + 8 = 2,490,304 bytes; changing the record size without the limit
// stops the build.
static_assert(file_formats::ai_nodes.max_bytes == 4 + 32'767ull * ai_node_record_size + 8,
              "the fullest .fan: a signed 16-bit count, the header, its nodes and the trailer");

using tavik::Error;
using tavik::Result;

namespace {

Result<AiNode> read_ai_node(ByteReader& reader) {
    AiNode node;
    DRAVON_READ(node.priority, reader.read_u8());
    DRAVON_READ(node.start_node, reader.read_u8());
    DRAVON_READ(node.flag, reader.read_u8());
    // The fourth byte is passed over so that racing_line is read from offset 4; without this each
    // later field would be off by one.
    DRAVON_CHECK(reader.skip(1));
    DRAVON_READ(node.racing_line, reader.read_f32());
    DRAVON_READ(node.finish_distance, reader.read_f32());
    DRAVON_READ(node.line, reader.read_f32());
    DRAVON_READ(node.unknown, reader.read_i32());
    DRAVON_READ(node.racing_line_speed, reader.read_i32());
    DRAVON_READ(node.centre_speed, reader.read_i32());
    for (auto& link : node.prev) DRAVON_READ(link, reader.read_i32());
    for (auto& link : node.next) DRAVON_READ(link, reader.read_i32());
    DRAVON_READ(node.right_speed, reader.read_i32());
    DRAVON_READ(node.right, reader.read_vec3());
    DRAVON_READ(node.left_speed, reader.read_i32());
    DRAVON_READ(node.left, reader.read_vec3());
    return node;
}

// 4 + 12 + 36 + 12 bytes make up track_zone_record_size.
Result<TrackZone> read_zone(ByteReader& reader) {
    TrackZone zone;
    DRAVON_READ(zone.id, reader.read_i32());
    DRAVON_READ(zone.centre, reader.read_vec3());
    for (auto& axis : zone.axes) DRAVON_READ(axis, reader.read_vec3());
    DRAVON_READ(zone.half_size, reader.read_vec3());
    return zone;
}

}  // namespace

Result<AiNodeFile> read_ai_nodes(const std::filesystem::path& path) {
    std::vector<std::uint8_t> contents;
    DRAVON_READ(contents, read_whole_file(path, file_formats::ai_nodes));
    ByteReader reader(std::move(contents));
    std::uint16_t count_bits = 0;
    AiNodeFile file;
    DRAVON_READ(count_bits, reader.read_u16());
    DRAVON_READ(file.header, reader.read_u16());
    // The count is signed in the file: FF FF means -1 and is refused, not taken as 65535 nodes.
    const auto count = static_cast<std::int16_t>(count_bits);
    if (count < 0) return Error(fmt::format("negative count {}", count));
    for (std::int16_t i = 0; i < count; ++i) {
        AiNode node;
        DRAVON_READ(node, read_ai_node(reader));
        file.nodes.push_back(node);
    }
    // With no nodes the file ends after its first 4 bytes, so reading a trailer would fail.
    if (count > 0) {
        DRAVON_READ(file.trailer_int, reader.read_i32());
        DRAVON_READ(file.trailer_float, reader.read_f32());
    }
    DRAVON_CHECK(reader.expect_end());
    return file;
}

Result<std::vector<TrackZone>> read_track_zones(const std::filesystem::path& path) {
    std::vector<TrackZone> zones;
    DRAVON_READ(zones, read_record_file<TrackZone>(path, file_formats::track_zones, CountField::Signed32,
                                                   track_zone_record_size, read_zone));
    // A plain sort could swap boxes that share an id. Ids 2, 1, 2 become 1, 2, 2 with the earlier
    // 2 still first.
    std::stable_sort(zones.begin(), zones.end(), [](const TrackZone& a, const TrackZone& b) { return a.id < b.id; });
    return zones;
}

}  // namespace dravon_converter::reader
