#pragma once
// The one cursor through which every legacy data file is parsed. Legacy files
// are little-endian sequences of fixed-size records with no alignment; every
// read is bounds-checked and a shortfall names the byte at which it happened,
// so a damaged file is reported, never trusted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "dravon/file_formats.hpp"
#include "helper/result.hpp"

// Reads one value into `dest`, or returns the read's error from the enclosing
// function (whose result type must be constructible from tavik::Error).
#define DRAVON_READ(dest, expr)                      \
    do {                                             \
        auto dravon_read_result_ = (expr);           \
        if (!dravon_read_result_) {                  \
            return dravon_read_result_.error();      \
        }                                            \
        (dest) = std::move(dravon_read_result_).value(); \
    } while (0)

// Returns the status's error from the enclosing function.
#define DRAVON_CHECK(expr)                       \
    do {                                         \
        auto dravon_check_status_ = (expr);      \
        if (!dravon_check_status_) {             \
            return dravon_check_status_.error(); \
        }                                        \
    } while (0)

namespace dravon_converter::reader {

class ByteReader {
public:
    explicit ByteReader(std::vector<std::uint8_t> contents) : contents_(std::move(contents)) {}

    tavik::Result<std::uint8_t> read_u8();
    tavik::Result<std::uint16_t> read_u16();
    // Signed 32-bit fields use the same read and take the value as two's complement.
    tavik::Result<std::uint32_t> read_u32();
    tavik::Result<std::int32_t> read_i32();  // read_u32, two's complement
    tavik::Result<float> read_f32();
    // Read float by float: a value cut short has consumed the floats before the gap.
    tavik::Result<glm::vec2> read_vec2();
    tavik::Result<glm::vec3> read_vec3();
    // A signed 32-bit record count that must not be negative.
    tavik::Result<std::size_t> read_count();
    // Steps over `count` bytes that must be present.
    tavik::Status skip(std::size_t count);

    std::size_t position() const { return position_; }
    std::size_t size() const { return contents_.size(); }
    std::size_t remaining() const { return contents_.size() - position_; }
    bool at_end() const { return position_ == contents_.size(); }

    // How many records of `record_size` bytes a list announced as `count` long
    // may reserve: never more than the remaining bytes can hold, so a corrupt
    // count cannot size an allocation.
    std::size_t capacity_for(std::size_t count, std::size_t record_size) const;

    // The left-over check after the last record of a file.
    tavik::Status expect_end() const;

private:
    tavik::Status require(std::size_t count) const;

    std::vector<std::uint8_t> contents_;
    std::size_t position_ = 0;
};

// A whole file of the format in memory. What is not a regular file (a FIFO, a
// device) and a file larger than the format can hold are refused before any of
// it is read; every error names the path.
tavik::Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path, const FileFormat& format);

// Reads `count` records of `record_size` bytes with `read_record` (reader ->
// Result<Record>), then applies the left-over check. All or nothing.
template <typename Record, typename ReadRecord>
tavik::Result<std::vector<Record>> read_record_list(ByteReader& reader, std::size_t count, std::size_t record_size,
                                                   ReadRecord read_record) {
    std::vector<Record> records;
    records.reserve(reader.capacity_for(count, record_size));
    for (std::size_t i = 0; i < count; ++i) {
        Record record;
        DRAVON_READ(record, read_record(reader));
        records.push_back(std::move(record));
    }
    DRAVON_CHECK(reader.expect_end());
    return records;
}

enum class CountField { Signed32, Unsigned16 };

// A whole record file: the count, then the records, then nothing.
template <typename Record, typename ReadRecord>
tavik::Result<std::vector<Record>> read_record_file(const std::filesystem::path& path, const FileFormat& format,
                                                   CountField count_field, std::size_t record_size, ReadRecord read_record) {
    std::vector<std::uint8_t> contents;
    DRAVON_READ(contents, read_whole_file(path, format));
    ByteReader reader(std::move(contents));
    std::size_t count = 0;
    if (count_field == CountField::Signed32) {
        DRAVON_READ(count, reader.read_count());
    } else {
        DRAVON_READ(count, reader.read_u16());
    }
    return read_record_list<Record>(reader, count, record_size, read_record);
}

}  // namespace dravon_converter::reader
