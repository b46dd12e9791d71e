/*
 * Loads a level's trigger volumes: read_record_file walks the file and read_trigger decodes each
 * record.
 */
#include "dravon/triggers.hpp"

#include "dravon/reader.hpp"

namespace dravon_converter::reader {

using tavik::Result;

namespace {

// The reads follow the file's field order and add up to trigger_record_size: 4 + 4 + 12 + 36 + 12
// = 68 bytes.
Result<Trigger> read_trigger(ByteReader& reader) {
    Trigger trigger;
    DRAVON_READ(trigger.id, reader.read_i32());
    DRAVON_READ(trigger.flags, reader.read_i32());
    DRAVON_READ(trigger.position, reader.read_vec3());
    for (auto& axis : trigger.axes) DRAVON_READ(axis, reader.read_vec3());
    DRAVON_READ(trigger.size, reader.read_vec3());
    return trigger;
}

}  // namespace

Result<std::vector<Trigger>> read_triggers(const std::filesystem::path& path) {
    return read_record_file<Trigger>(path, file_formats::triggers, CountField::Signed32, trigger_record_size, read_trigger);
}

}  // namespace dravon_converter::reader
