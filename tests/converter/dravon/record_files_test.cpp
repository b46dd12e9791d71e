// The trigger, light, mirror-plane and position-node files.
#include <gtest/gtest.h>

#include <functional>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"
#include "dravon/lights.hpp"
#include "dravon/mirror_planes.hpp"
#include "dravon/position_nodes.hpp"
#include "dravon/triggers.hpp"

namespace dravon_converter::reader {
namespace {

using testing::LegacyFileBuilder;

// GoogleTest makes a new fixture object for each test, so scratch_dir is called again every time.
class RecordFiles : public ::testing::Test {
protected:
    std::filesystem::path folder = testing::scratch_dir();

    std::filesystem::path write(const LegacyFileBuilder& b, const std::string& name) const { return b.write(folder / name); }
};

// The position depends on `at` and the id is given, so two records can be told apart. The other
// fields are the same in each trigger.
Trigger trigger(std::int32_t id, float at) {
    return {id, -7, {at, at + 1, at + 2}, {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}, {10, 20, 30}};
}

TEST_F(RecordFiles, TriggersReadAsWritten) {
    const std::vector<Trigger> written = {trigger(0, 1.5f), trigger(42, -300.0f)};
    LegacyFileBuilder b = testing::trigger_file(written);
    // Checks the builder against the reader's record size first, so a mismatch shows up here and
    // not as a puzzling read error.
    ASSERT_EQ(b.size(), 4u + 2 * trigger_record_size);
    auto read = read_triggers(write(b, "level.tri"));
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    ASSERT_EQ(read->size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*read)[i].id, written[i].id);
        EXPECT_EQ((*read)[i].flags, -7);
        EXPECT_EQ((*read)[i].position, written[i].position);
        EXPECT_EQ((*read)[i].axes, written[i].axes);
        EXPECT_EQ((*read)[i].size, written[i].size);
    }

    // The count still says two, so the added byte belongs to no record. Reading reports it instead
    // of dropping it.
    b.u8(0);
    EXPECT_EQ(read_triggers(write(b, "spare.tri")).error().to_string(),
              "1 bytes left after parsing - format not fully understood");

    LegacyFileBuilder empty;
    // A count of zero with nothing after it is a valid, empty file, unlike a file of no bytes.
    empty.i32(0);
    EXPECT_TRUE(read_triggers(write(empty, "empty.tri"))->empty());

    LegacyFileBuilder negative;
    negative.i32(-3);
    EXPECT_EQ(read_triggers(write(negative, "negative.tri")).error().to_string(), "negative count -3 at byte 0");
}

TEST_F(RecordFiles, LightsReadAsWrittenAndNeedTheirPaddingByte) {
    LightRecord light;
    light.position = {1, 2, 3};
    light.reach = 512.0f;
    // A turned set of axes, not the identity, so swapped rows or signs would be noticed.
    light.axes = {glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0)};
    light.cone = 45.0f;
    light.color = {255.0f, 128.0f, 0.5f};
    light.flag = 3;
    light.light_type = 2;
    light.speed = 9;
    const std::vector<LightRecord> written = {light, light};
    LegacyFileBuilder b = testing::light_file(written);
    ASSERT_EQ(b.size(), 4u + 2 * light_record_size);

    auto read = read_lights(write(b, "level.lit"));
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    ASSERT_EQ(read->size(), 2u);
    // The second record is the one checked, because it is right only if the first was read to its
    // full length. Leaving out the padding byte would shift every field here by one.
    const LightRecord& r = (*read)[1];
    EXPECT_EQ(r.position, light.position);
    EXPECT_EQ(r.reach, 512.0f);
    EXPECT_EQ(r.axes, light.axes);
    EXPECT_EQ(r.cone, 45.0f);
    EXPECT_EQ(r.color, light.color);
    EXPECT_EQ(r.flag, 3);
    EXPECT_EQ(r.light_type, 2);
    EXPECT_EQ(r.speed, 9);

    // Start of the second record. Position, reach, axes and cone take 12 + 4 + 36 + 4 = 56 bytes;
    // the colour brings that to 68 and the three single bytes to 71, where the padding byte sits.
    const std::size_t second = 4 + light_record_size;
    struct Cut {
        std::size_t length;
        std::size_t byte;
    };
    for (const Cut cut : {Cut{second + 56, second + 56},   // after the cone: colour missing
                          Cut{second + 71, second + 71}})  // after the speed byte: padding missing
    {
        SCOPED_TRACE(cut.length);
        // Built again for each cut, since truncate shortens the builder itself.
        LegacyFileBuilder cut_file = testing::light_file(written);
        cut_file.truncate(cut.length);
        EXPECT_EQ(read_lights(write(cut_file, "cut.lit")).error().to_string(),
                  "unexpected end of file at byte " + std::to_string(cut.byte));
    }
}

TEST_F(RecordFiles, MirrorPlanesHaveASixteenBitCountAndSkipSixValues) {
    MirrorPlane plane;
    plane.flags = -1;
    plane.normal = {0, -1, 0};
    plane.plane_d = 250.0f;
    plane.corners = {glm::vec3(0, 250, 0), glm::vec3(100, 250, 0), glm::vec3(100, 250, 100), glm::vec3(0, 250, 100)};
    const std::vector<MirrorPlane> one = {plane};
    LegacyFileBuilder b = testing::mirror_plane_file(one, 0xFF);  // skipped bytes are NaN patterns: never read as values
    // 2 bytes of count, 20 of flags, normal and distance, 24 skipped and 48 of corners.
    ASSERT_EQ(b.size(), 94u);
    auto read = read_mirror_planes(write(b, "level.rim"));
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].flags, -1);
    EXPECT_EQ((*read)[0].normal, plane.normal);
    EXPECT_EQ((*read)[0].plane_d, 250.0f);
    EXPECT_EQ((*read)[0].corners, plane.corners);  // from bytes 46 to 93

    LegacyFileBuilder short_count;
    // One byte where the count needs two, so the failure is at the start of the count.
    short_count.u8(1);
    EXPECT_EQ(read_mirror_planes(write(short_count, "short.rim")).error().to_string(), "unexpected end of file at byte 0");

    // A count of 0xFFFF is unsigned here (65,535 planes), so a tiny file ends early rather than reading as empty.
    LegacyFileBuilder big;
    // 12 bytes in all: the flags sit at 2 and the normal starts at 6. Its second float, at 10, has
    // only two bytes left.
    big.u16(0xFFFF).fill(10);
    EXPECT_EQ(read_mirror_planes(write(big, "big.rim")).error().to_string(), "unexpected end of file at byte 10");

    // Cut inside the skipped values: each one is checked on its own.
    LegacyFileBuilder cut = testing::mirror_plane_file(one);
    // The skipped values start at 22, and the cut at 32 falls inside the third one, at 30.
    // Skipping all 24 bytes in one step would report byte 22 instead.
    cut.truncate(2 + 20 + 10);
    EXPECT_EQ(read_mirror_planes(write(cut, "cut.rim")).error().to_string(), "unexpected end of file at byte 30");
}

TEST_F(RecordFiles, PositionNodesReadWithTheirHeader) {
    PositionNodeFile file;
    file.start_node = 1;
    file.lap_length = 12345.5f;
    // The unused links are -1, and the two nodes differ in position, distance and links, so a
    // mix-up between prev and next would show.
    file.nodes = {{{1, 2, 3}, 0.0f, {-1, -1, -1, -1}, {1, 2, -1, -1}},
                  {{4, 5, 6}, 99.0f, {0, -1, -1, -1}, {0, -1, -1, -1}}};
    LegacyFileBuilder b = testing::position_node_file(file);
    // The header is 12 bytes: node count, start node and lap length.
    ASSERT_EQ(b.size(), 12u + 2 * position_node_record_size);
    auto read = read_position_nodes(write(b, "level.pan"));
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    EXPECT_EQ(read->start_node, 1);
    EXPECT_EQ(read->lap_length, 12345.5f);
    ASSERT_EQ(read->nodes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read->nodes[i].position, file.nodes[i].position);
        EXPECT_EQ(read->nodes[i].distance, file.nodes[i].distance);
        EXPECT_EQ(read->nodes[i].prev, file.nodes[i].prev);  // -1 links come back as read
        EXPECT_EQ(read->nodes[i].next, file.nodes[i].next);
    }

    // With nodes present, spare bytes are an error; a file with a count of zero is treated
    // differently, as the next test shows.
    b.fill(2);
    EXPECT_EQ(read_position_nodes(write(b, "spare.pan")).error().to_string(),
              "2 bytes left after parsing - format not fully understood");
}

TEST_F(RecordFiles, APositionFileWithoutNodesIgnoresWhatFollows) {
    LegacyFileBuilder no_lap;
    // The file holds start node 7 and lap length 3, yet both come back as 0: with no nodes,
    // neither the rest of the header nor the five bytes after it reach the result.
    no_lap.i32(0).i32(7).f32(3.0f).fill(5, 0xAA);
    auto read = read_position_nodes(write(no_lap, "battle.pan"));
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    EXPECT_TRUE(read->nodes.empty());
    EXPECT_EQ(read->start_node, 0);
    EXPECT_EQ(read->lap_length, 0.0f);

    LegacyFileBuilder one_missing;
    // The header is complete, so the failure is at byte 12, where the first node should start.
    one_missing.i32(1).i32(7).f32(3.0f);
    EXPECT_EQ(read_position_nodes(write(one_missing, "cut.pan")).error().to_string(), "unexpected end of file at byte 12");
}

}  // namespace
}  // namespace dravon_converter::reader

namespace dravon_converter::reader {
namespace {

// Every cut of a valid file fails with the end-of-file message, naming the
// start of the value that the cut broke: at most the cut, at most 3 bytes before.
TEST_F(RecordFiles, EveryTruncationFailsAtTheValueItBroke) {
    MeshBlock block;
    block.polygons.resize(1);
    block.vertices.resize(3);
    // One level only. With two, a cut right after the first block would leave a valid model, and
    // the loop below would find a file that reads without error.
    const std::vector<MeshBlock> lods = {block};
    const std::vector<Trigger> triggers = {trigger(1, 2.0f)};
    const std::vector<LightRecord> lights(1);
    const std::vector<MirrorPlane> planes(1);
    PositionNodeFile nodes;
    // One node is needed, because a count of zero would make the reader ignore what follows and
    // cuts there would not fail.
    nodes.nodes.resize(1);

    struct Format {
        std::string name;
        LegacyFileBuilder whole;
        std::function<tavik::Status(const std::filesystem::path&)> read;
    };
    // The readers return different Result types; this turns each one into a function from path to
    // Status so that they fit the same table.
    auto status_of = [](auto reader) {
        return [reader](const std::filesystem::path& path) -> tavik::Status {
            auto result = reader(path);
            if (!result) return result.error();
            return {};
        };
    };
    const std::vector<Format> formats = {
        {"model.m", testing::model_file(lods), status_of(read_model_file)},
        {"level.tri", testing::trigger_file(triggers), status_of(read_triggers)},
        {"level.lit", testing::light_file(lights), status_of(read_lights)},
        {"level.rim", testing::mirror_plane_file(planes), status_of(read_mirror_planes)},
        {"level.pan", testing::position_node_file(nodes), status_of(read_position_nodes)},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        // The whole file must read first, which shows that the failures below come from the cut.
        ASSERT_TRUE(format.read(write(format.whole, format.name)).ok());
        // Starts at 0, the empty file, and stops one byte short of the full length.
        for (std::size_t cut = 0; cut < format.whole.size(); ++cut) {
            // A copy, because the uncut bytes are needed again for the next length.
            LegacyFileBuilder file = format.whole;
            file.truncate(cut);
            const tavik::Status status = format.read(write(file, format.name));
            ASSERT_FALSE(status.ok()) << cut;
            const std::string message = status.error().to_string();
            const std::string prefix = "unexpected end of file at byte ";
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the prefix.
            ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
            const std::size_t byte = std::stoul(message.substr(prefix.size()));
            // The cut must lie inside the value that starts at `byte`, and no value read is longer
            // than 4 bytes. A trigger file cut at 6 breaks the id at 4, and 4 <= 6 < 8 holds. For
            // a single-byte field both numbers are the same.
            EXPECT_LE(byte, cut);
            EXPECT_LT(cut, byte + 4);
        }
    }
}

}  // namespace
}  // namespace dravon_converter::reader
