/*
 * Reads instance files through the shared record reader, which gets the format's size bound, a
 * signed 32-bit count, the 72-byte record size and `read_instance` to decode one record.
 */
#include "dravon/fin.hpp"

#include "core/text.hpp"
#include "dravon/reader.hpp"

namespace dravon_converter::reader {

using tavik::Result;

namespace {

constexpr std::size_t name_bytes = 9;

Result<InstanceRecord> read_instance(ByteReader& reader) {
    InstanceRecord record;
    std::string name;
    bool ended = false;
    for (std::size_t i = 0; i < name_bytes; ++i) {
        std::uint8_t byte = 0;
        DRAVON_READ(byte, reader.read_u8());
        // Bytes after the first zero are still read but dropped, so the colour starts at byte 9
        // however short the name. A name that fills all nine bytes needs no zero.
        if (byte == 0) ended = true;
        if (!ended) name.push_back(static_cast<char>(byte));
    }
    record.name = text::to_valid_utf8(name);
    for (auto& channel : record.color) {
        std::uint8_t byte = 0;
        DRAVON_READ(byte, reader.read_u8());
        channel = static_cast<std::int8_t>(byte);
    }
    DRAVON_READ(record.env_color, reader.read_u32());
    DRAVON_READ(record.priority, reader.read_u8());
    DRAVON_READ(record.flags, reader.read_u8());
    // Steps over bytes 18 and 19, so that `lod_bias` is read from byte 20.
    DRAVON_CHECK(reader.skip(2));
    DRAVON_READ(record.lod_bias, reader.read_f32());
    DRAVON_READ(record.position, reader.read_vec3());
    for (auto& row : record.matrix) DRAVON_READ(row, reader.read_vec3());
    return record;
}

}  // namespace

Result<std::vector<InstanceRecord>> read_instances(const std::filesystem::path& path) {
    return read_record_file<InstanceRecord>(path, file_formats::instances, CountField::Signed32, instance_record_size,
                                            read_instance);
}

}  // namespace dravon_converter::reader
