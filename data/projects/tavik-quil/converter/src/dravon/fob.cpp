/*
 * Reads object files through the shared record reader, with `read_object` decoding one record in
 * file order.
 */
#include "dravon/fob.hpp"

#include "dravon/reader.hpp"

namespace dravon_converter::reader {

using tavik::Result;

namespace {

// The reads take 4 + 16 + 12 + 24 bytes, which must add up to `object_record_size`, 56.
Result<ObjectRecord> read_object(ByteReader& reader) {
    ObjectRecord record;
    DRAVON_READ(record.object_type, reader.read_i32());
    for (std::int32_t& flag : record.flags) DRAVON_READ(flag, reader.read_i32());
    DRAVON_READ(record.position, reader.read_vec3());
    for (glm::vec3& axis : record.orientation) DRAVON_READ(axis, reader.read_vec3());
    return record;
}

}  // namespace

Result<std::vector<ObjectRecord>> read_objects(const std::filesystem::path& path) {
    return read_record_file<ObjectRecord>(path, file_formats::objects, CountField::Signed32, object_record_size, read_object);
}

}  // namespace dravon_converter::reader
