/*
 * Checks the byte reader that the file readers are built on, and how it reports failure. Values
 * are read in sequence from a position that moves on with each success; a read that lacks bytes
 * returns an error naming the byte where the missing value starts. The later tests go through
 * read_triggers and read_whole_file to show the same errors, and those of the file system, for
 * files on disk.
 */
#include "dravon/reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"
#include "dravon/triggers.hpp"

namespace dravon_converter::reader {
namespace {

using testing::LegacyFileBuilder;

ByteReader reader_over(const LegacyFileBuilder& b) { return ByteReader(b.bytes()); }

TEST(ByteReader, DecodesLittleEndianValuesAtAnyOffset) {
    LegacyFileBuilder b;
    // The values take 1, 2, 4, 4, 4, 8 and 12 bytes, so they start at 0, 1, 3, 7, 11, 15 and 23
    // and end at 35. The floats are exact in binary and can be compared with ==.
    b.u8(0xAB).u16(0xBEEF).u32(0xDEADBEEF).i32(-2).f32(1.5f).vec2({-0.25f, 8.0f}).vec3({1.0f, -2.0f, 3.5f});
    ByteReader r = reader_over(b);

    EXPECT_EQ(*r.read_u8(), 0xAB);
    EXPECT_EQ(*r.read_u16(), 0xBEEF);  // starts at byte 1: no alignment
    EXPECT_EQ(*r.read_u32(), 0xDEADBEEFu);
    EXPECT_EQ(*r.read_u32(), 0xFFFFFFFEu);  // a signed field is the same read
    EXPECT_EQ(*r.read_f32(), 1.5f);
    EXPECT_EQ(*r.read_vec2(), glm::vec2(-0.25f, 8.0f));
    EXPECT_EQ(*r.read_vec3(), glm::vec3(1.0f, -2.0f, 3.5f));
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(r.position(), 35u);
}

TEST(ByteReader, ByteOrderIsLeastSignificantFirst) {
    // Literal bytes are used in place of the builder, so an order mistake shared by builder and
    // reader cannot cancel out.
    ByteReader r({0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    EXPECT_EQ(*r.read_u16(), 0x0201);
    EXPECT_EQ(*r.read_u32(), 0x06050403u);
}

// One failing read: the reader is moved to `start` in a zero-filled file, then `read` must fail
// with `message` and leave the position at `position_after`.
struct ShortRead {
    std::string name;
    std::size_t file_length;
    std::size_t start;  // bytes consumed before the failing read
    std::function<tavik::Status(ByteReader&)> read;
    std::string message;
    std::size_t position_after;
};

// Wraps a read method so that it drops the value and keeps the error. The methods return different
// Result types, and this lets them share one table.
template <typename T>
std::function<tavik::Status(ByteReader&)> status_of(tavik::Result<T> (ByteReader::*read)()) {
    return [read](ByteReader& r) -> tavik::Status {
        auto result = (r.*read)();
        if (!result) return result.error();
        return {};
    };
}

TEST(ByteReader, ShortReadsNameTheByteOfTheMissingValue) {
    // A single value that does not fit consumes nothing: the float at 40 needs four bytes, has
    // three, and the position stays at 40. The vec2 at 4 takes its first float and fails on the
    // second at 8, where two bytes remain.
    const std::vector<ShortRead> cases = {
        {"empty file, u8", 0, 0, status_of(&ByteReader::read_u8), "unexpected end of file at byte 0", 0},
        {"empty file, count", 0, 0, status_of(&ByteReader::read_count), "unexpected end of file at byte 0", 0},
        {"one byte for a u16", 1, 0, status_of(&ByteReader::read_u16), "unexpected end of file at byte 0", 0},
        {"3 bytes left for a float at 40", 43, 40, status_of(&ByteReader::read_f32), "unexpected end of file at byte 40", 40},
        // vec values read float by float: the floats before the gap are consumed.
        {"vec3 at 100 with 8 bytes left", 108, 100, status_of(&ByteReader::read_vec3), "unexpected end of file at byte 108", 108},
        {"vec2 at 4 with 6 bytes left", 10, 4, status_of(&ByteReader::read_vec2), "unexpected end of file at byte 8", 8},
        {"skip past the end", 10, 7, [](ByteReader& r) { return r.skip(4); }, "unexpected end of file at byte 7", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(std::vector<std::uint8_t>(c.file_length, 0));
        // This must succeed, or the failure checked below could come from the setup. With a start
        // of 0 it also has to work on an empty file.
        ASSERT_TRUE(r.skip(c.start).ok());
        const tavik::Status status = c.read(r);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().to_string(), c.message);
        EXPECT_EQ(r.position(), c.position_after);
    }
}

TEST(ByteReader, CountsMustNotBeNegative) {
    LegacyFileBuilder b;
    b.i32(-1);
    ByteReader at_zero = reader_over(b);
    auto negative = at_zero.read_count();
    ASSERT_FALSE(negative.ok());
    EXPECT_EQ(negative.error().to_string(), "negative count -1 at byte 0");

    LegacyFileBuilder later;
    // The smallest 32-bit value has no positive counterpart, so the message must print it without
    // negating it. Byte 6 is where the count starts, not where its read ends.
    later.fill(6).i32(std::numeric_limits<std::int32_t>::min());
    ByteReader at_six = reader_over(later);
    ASSERT_TRUE(at_six.skip(6).ok());
    EXPECT_EQ(at_six.read_count().error().to_string(), "negative count -2147483648 at byte 6");

    LegacyFileBuilder zero;
    zero.i32(0);
    ByteReader empty = reader_over(zero);
    EXPECT_EQ(*empty.read_count(), 0u);
}

TEST(ByteReader, LeftOverCheckCountsTheSpareBytes) {
    ByteReader r(std::vector<std::uint8_t>(6, 0));
    ASSERT_TRUE(r.read_u32().ok());
    // Four of six bytes are read. The failed check consumes nothing, so the next read can still
    // take the last two.
    EXPECT_EQ(r.expect_end().error().to_string(), "2 bytes left after parsing - format not fully understood");
    ASSERT_TRUE(r.read_u16().ok());
    EXPECT_TRUE(r.expect_end().ok());
}

TEST(ByteReader, CapacityNeverExceedsWhatTheBytesCanHold) {
    ByteReader r(std::vector<std::uint8_t>(100, 0));
    EXPECT_EQ(r.capacity_for(3, 24), 3u);
    // 100 bytes hold four whole records of 24, with 4 bytes over. The result is the smaller of the
    // count asked for and that number.
    EXPECT_EQ(r.capacity_for(std::numeric_limits<std::int32_t>::max(), 24), 4u);
}

TEST(LegacyFiles, AHugeCountInATinyFileIsAnErrorNotAnAllocation) {
    const auto folder = testing::scratch_dir();
    LegacyFileBuilder b;
    // 14 bytes in all. The first record's two leading integers sit at 4 and 8, and the value at 12
    // finds only two bytes. Reserving room for the stated count would ask for over two billion
    // records first.
    b.i32(std::numeric_limits<std::int32_t>::max()).fill(10);
    auto result = read_triggers(b.write(folder / "huge.tri"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().to_string(), "unexpected end of file at byte 12");
}

TEST(LegacyFiles, AMissingFileCarriesTheSystemError) {
    const auto folder = testing::scratch_dir();
    auto result = read_whole_file(folder / "nothing.tri", file_formats::triggers);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), "cannot read " + (folder / "nothing.tri").string());
    // The next line dereferences the cause, so a null one has to stop the test here.
    ASSERT_NE(result.error().cause(), nullptr);
    EXPECT_EQ(result.error().cause()->message(), "No such file or directory");

    // The folder exists, so this failure has another cause than a missing path.
    auto folder_read = read_whole_file(folder, file_formats::triggers);
    ASSERT_FALSE(folder_read.ok());
    EXPECT_EQ(folder_read.error().cause()->message(), "not a regular file");
}

}  // namespace
}  // namespace dravon_converter::reader
