/*
 * Turns a file into bytes and bytes into typed values. read_whole_file vets the path and loads the
 * contents; a ByteReader then owns them and moves position_ forward with each successful read.
 * Signed and float values are built on read_u32, and vectors on read_f32. A shortfall comes back
 * as an error in the Result, which the reading macros pass up to the caller.
 */
#include "dravon/reader.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include <fmt/format.h>

#include "helper/whole_file.hpp"

namespace dravon_converter::reader {

using tavik::Error;
using tavik::Result;
using tavik::Status;

// Compares against what remains instead of adding count to position_, since such a sum could wrap
// for a huge count and pass. Callers test this before moving position_, so a failed check consumes
// nothing.
Status ByteReader::require(std::size_t count) const {
    if (remaining() < count) {
        return Error(fmt::format("unexpected end of file at byte {}", position_));
    }
    return {};
}

Result<std::uint8_t> ByteReader::read_u8() {
    DRAVON_CHECK(require(1));
    return contents_[position_++];
}

Result<std::uint16_t> ByteReader::read_u16() {
    DRAVON_CHECK(require(2));
    const std::uint8_t* p = contents_.data() + position_;
    position_ += 2;
    // Put together byte by byte, low byte first, so neither host byte order nor alignment matters:
    // 34 12 gives 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

Result<std::uint32_t> ByteReader::read_u32() {
    DRAVON_CHECK(require(4));
    const std::uint8_t* p = contents_.data() + position_;
    position_ += 4;
    // Each byte is widened before its shift, because it would otherwise promote to signed int,
    // where a top byte of 0x80 or more reaches the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

Result<std::int32_t> ByteReader::read_i32() {
    std::uint32_t bits = 0;
    DRAVON_READ(bits, read_u32());
    return static_cast<std::int32_t>(bits);
}

Result<float> ByteReader::read_f32() {
    auto bits = read_u32();
    if (!bits) return bits.error();
    // The bits are taken as they are, so NaN and infinity can come out.
    return std::bit_cast<float>(*bits);
}

Result<glm::vec2> ByteReader::read_vec2() {
    glm::vec2 value;
    DRAVON_READ(value.x, read_f32());
    DRAVON_READ(value.y, read_f32());
    return value;
}

Result<glm::vec3> ByteReader::read_vec3() {
    glm::vec3 value;
    DRAVON_READ(value.x, read_f32());
    DRAVON_READ(value.y, read_f32());
    DRAVON_READ(value.z, read_f32());
    return value;
}

Result<std::size_t> ByteReader::read_count() {
    // Kept from before the read, so the error names the first byte of the count and not the one
    // after it.
    const std::size_t start = position_;
    std::int32_t count = 0;
    DRAVON_READ(count, read_i32());
    if (count < 0) {
        return Error(fmt::format("negative count {} at byte {}", count, start));
    }
    return static_cast<std::size_t>(count);
}

Status ByteReader::skip(std::size_t count) {
    DRAVON_CHECK(require(count));
    position_ += count;
    return {};
}

std::size_t ByteReader::capacity_for(std::size_t count, std::size_t record_size) const {
    if (record_size == 0) return 0;
    // With 100 bytes left and 48-byte records, a count of 1000 reserves room for 2.
    return std::min(count, remaining() / record_size);
}

Status ByteReader::expect_end() const {
    if (!at_end()) {
        return Error(fmt::format("{} bytes left after parsing - format not fully understood", remaining()));
    }
    return {};
}

Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path, const FileFormat& format) {
    const std::string context = fmt::format("cannot read {}", path.string());
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Tested ahead of ec, so a missing path gives the same message whether or not ec is set as
    // well.
    if (status.type() == std::filesystem::file_type::not_found) return Error(std::strerror(ENOENT)).context(context);
    if (ec) return Error(ec.message()).context(context);
    // Opening a FIFO would wait for a writer, and a device may never end.
    if (!std::filesystem::is_regular_file(status)) return Error("not a regular file").context(context);
    const auto too_large = [&](std::uint64_t size) {
        return Error(fmt::format("{} bytes, more than a {} file can hold ({} bytes)", size, format.name, format.max_bytes))
            .context(context);
    };
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return Error(ec.message()).context(context);
    if (size > format.max_bytes) return too_large(size);
    std::vector<std::uint8_t> contents;
    try {
        if (const int error = tavik::whole_file::read(path, contents); error != 0) {
            return Error(std::strerror(error)).context(context);
        }
    } catch (const std::bad_alloc&) {
        // A file within the format's limit can still be more than memory allows; this becomes an
        // ordinary error with the path in it.
        return Error(fmt::format("out of memory for its {} bytes", size)).context(context);
    }
    // It may have grown since its size was taken.
    if (contents.size() > format.max_bytes) return too_large(contents.size());
    return contents;
}

}  // namespace dravon_converter::reader
