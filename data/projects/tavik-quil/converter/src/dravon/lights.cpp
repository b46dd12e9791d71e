/*
 * Reads a level's lights by handing read_record_file the count type, the record size and
 * read_light, which decodes one record.
 */
#include "dravon/lights.hpp"

#include "dravon/reader.hpp"

namespace dravon_converter::reader {

using tavik::Result;

namespace {

// The reads must add up to light_record_size: 12 + 4 + 36 + 4 + 12 bytes of floats, three single
// bytes and the skipped one make 72.
Result<LightRecord> read_light(ByteReader& reader) {
    LightRecord light;
    DRAVON_READ(light.position, reader.read_vec3());
    DRAVON_READ(light.reach, reader.read_f32());
    for (auto& axis : light.axes) DRAVON_READ(axis, reader.read_vec3());
    DRAVON_READ(light.cone, reader.read_f32());
    for (auto& channel : light.color) DRAVON_READ(channel, reader.read_f32());
    DRAVON_READ(light.flag, reader.read_u8());
    DRAVON_READ(light.light_type, reader.read_u8());
    DRAVON_READ(light.speed, reader.read_u8());
    DRAVON_CHECK(reader.skip(1));  // padding byte, but it must be there
    return light;
}

}  // namespace

Result<std::vector<LightRecord>> read_lights(const std::filesystem::path& path) {
    return read_record_file<LightRecord>(path, file_formats::lights, CountField::Signed32, light_record_size, read_light);
}

}  // namespace dravon_converter::reader
