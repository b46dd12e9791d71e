/*
 * Tests the track code from the raw bytes up: first the binary readers for AI nodes and track
 * zones, then the functions that turn records into JSON and mirror them, then convert_track_data
 * over a whole folder. Records are built in memory, written by the testing builders into a scratch
 * folder and read back, so the expected values, texts and messages can be worked out by hand.
 * Warnings and errors about a missing or damaged input arrive through the receiver from
 * make_reporter, which is drained after the conversion has run.
 */
#include "convert/track.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "glb/json_text.hpp"

namespace dravon_converter::track {
namespace {

using testing::LegacyFileBuilder;

// The two sides hold different values so that the mirroring test can tell a swapped field from one
// left alone: right_speed 40 against left_speed 50, right (1, 2, 3) against left (-100, 0, 0).
reader::AiNode ai_node() {
    reader::AiNode n;
    n.priority = 1;
    n.start_node = 1;
    n.flag = 3;
    n.racing_line = 0.123456f;
    n.finish_distance = 1234.5f;
    n.line = 0.25f;
    n.unknown = -7;
    n.racing_line_speed = 20;
    n.centre_speed = 30;
    n.prev = {-1, 5};
    n.next = {2, -1};
    n.right_speed = 40;
    n.right = glm::vec3(1, 2, 3);
    n.left_speed = 50;
    n.left = glm::vec3(-100, 0, 0);
    return n;
}

// The axes are a frame turned 45 degrees about y. 0.70710678 has more than six decimals, so the
// rounding of axes shows in the text.
reader::TrackZone zone(std::int32_t id, glm::vec3 centre) {
    const float h = 0.70710678f;
    return {id, centre, {glm::vec3(h, 0, h), glm::vec3(0, 1, 0), glm::vec3(-h, 0, h)}, glm::vec3(100, 200, 300)};
}

std::string error_of(const tavik::Error& error) { return error.to_string(); }

TEST(TrackFiles, AiNodeAndZoneFilesAtTheirExactBytes) {
    const auto folder = testing::scratch_dir();
    reader::AiNodeFile written;
    written.header = 0x1234;
    // Two nodes, because a wrong record size would shift the fields of the second, which is the
    // one checked below.
    written.nodes = {ai_node(), ai_node()};
    written.trailer_int = 9;
    written.trailer_float = 2.5f;
    auto read = reader::read_ai_nodes(testing::ai_node_file(written).write(folder / "a.fan"));
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    ASSERT_EQ(read->nodes.size(), 2u);
    EXPECT_EQ(read->header, 0x1234);
    EXPECT_EQ(read->trailer_int, 9);
    EXPECT_EQ(read->trailer_float, 2.5f);
    EXPECT_EQ(read->nodes[1].prev, (std::array<std::int32_t, 2>{-1, 5}));
    EXPECT_EQ(read->nodes[1].left, glm::vec3(-100, 0, 0));
    EXPECT_EQ(read->nodes[1].left_speed, 50);

    const struct {
        const char* name;
        LegacyFileBuilder file;
        std::string error;  // "" when it reads
    } fan_cases[] = {
        {"empty", LegacyFileBuilder(), "unexpected end of file at byte 0"},
        {"count only", LegacyFileBuilder().i16(0), "unexpected end of file at byte 2"},
        {"no nodes", LegacyFileBuilder().i16(0).u16(7), ""},
        {"no nodes and more bytes", LegacyFileBuilder().i16(0).u16(0).fill(8), "8 bytes left after parsing - format not fully understood"},
        {"count 0xFFFF", LegacyFileBuilder().u16(0xFFFF).u16(0), "negative count -1"},
        {"trailer missing", testing::ai_node_file(written).truncate(4 + 2 * 76 + 4), "unexpected end of file at byte 160"},
        {"node cut", testing::ai_node_file(written).truncate(4 + 76 + 50), "unexpected end of file at byte 128"},
    };
    // The offsets follow from the layout: 4 bytes of count and header, 76 per node, then two
    // trailer values of 4 bytes. Cut to 160 bytes, the file lacks only the trailer's float. Cut to
    // 130, the second node starts at 80 and its field at 128 needs bytes up to 132, so the error
    // names 128, where that read began. With a count of 0 no trailer is read, which is why 8
    // further bytes count as left over.
    for (const auto& c : fan_cases) {
        SCOPED_TRACE(c.name);
        auto result = reader::read_ai_nodes(c.file.write(folder / (std::string(c.name) + ".fan")));
        EXPECT_EQ(result.ok() ? std::string() : error_of(result.error()), c.error);
        if (result.ok()) {
            EXPECT_TRUE(result->nodes.empty() && result->trailer_int == 0);
        }
    }

    // The ids are out of order and two zones share id 2, so the sort has to reorder and also keep
    // ties stable. centre.x marks the place of each zone in the file.
    const std::vector<reader::TrackZone> zones = {zone(2, glm::vec3(1)), zone(0, glm::vec3(2)), zone(2, glm::vec3(3)),
                                                  zone(1, glm::vec3(4))};
    auto sorted = reader::read_track_zones(testing::track_zone_file(zones).write(folder / "a.taz"));
    ASSERT_TRUE(sorted.ok()) << sorted.error().to_string();
    std::vector<float> order;
    for (const auto& z : *sorted) order.push_back(z.centre.x);
    EXPECT_EQ(order, (std::vector<float>{2, 4, 1, 3}));  // by id, equal ids in file order
    auto extra = reader::read_track_zones(testing::track_zone_file(zones).u8(0).write(folder / "b.taz"));
    ASSERT_FALSE(extra.ok());
    EXPECT_EQ(error_of(extra.error()), "1 bytes left after parsing - format not fully understood");
}

TEST(TrackTexts, NumbersKeysAndMirroring) {
    const std::vector<reader::AiNode> nodes = {ai_node()};
    // Lengths and points are scaled by 0.01 and rounded to four decimals: 1234.5 gives 12.345,
    // while 0.123456 is rounded without scaling to 0.1235. Points also have y and z negated, so a
    // zero there is written as -0.0. The field line appears under the key line2.
    EXPECT_EQ(glb::compact_text(tavik::json::Value(ai_nodes_json(nodes, 0.01f))).value(),
              R"([{"centre_speed":30,"finish_distance":12.345,"flag":3,"left":[-1.0,-0.0,-0.0],"left_speed":50,"line2":0.25,)"
              R"("next":[2,-1],"prev":[-1,5],"priority":1,"racing_line":0.1235,"racing_line_speed":20,)"
              R"("right":[0.01,-0.02,-0.03],"right_speed":40,"start_node":1,"unknown":-7}])");
    const std::vector<reader::TrackZone> zones = {zone(4, glm::vec3(100, 200, 300))};
    // Axes get the sign change but no scale and keep six decimals. Half sizes are scaled but keep
    // their signs, since they are extents and not a position.
    EXPECT_EQ(glb::compact_text(tavik::json::Value(zones_json(zones, 0.01f))).value(),
              R"([{"axes":[[0.707107,-0.0,-0.707107],[0.0,-1.0,-0.0],[-0.707107,-0.0,-0.707107]],"center":[1.0,-2.0,-3.0],)"
              R"("half_size":[1.0,2.0,3.0],"id":4}])");
    // JSON has no token for NaN, so the rounding returns null.
    EXPECT_TRUE(rounded(std::numeric_limits<double>::quiet_NaN(), 4).is_null());

    reader::AiNode mirrored = ai_node();
    mirror_ai_node(mirrored);
    // Mirrored as one minus the value, not by a change of sign: 0.25 becomes 0.75.
    EXPECT_FLOAT_EQ(mirrored.racing_line, 1.0f - 0.123456f);
    EXPECT_FLOAT_EQ(mirrored.line, 0.75f);
    // The sides trade places as well as changing sign in x: the new left is the old right (1, 2,
    // 3) with x negated, and left_speed takes the old right_speed of 40.
    EXPECT_EQ(mirrored.left, glm::vec3(-1, 2, 3));
    EXPECT_EQ(mirrored.right, glm::vec3(100, 0, 0));
    EXPECT_EQ(mirrored.left_speed, 40);

    reader::Trigger sign;
    sign.id = 2;
    // The sign number sits in the low 16 bits and its order in the high 16. Mirroring turns the 1
    // into 5 and must leave the 3 above it alone.
    sign.flags = (3 << 16) | 1;
    mirror_trigger(sign);
    EXPECT_EQ(sign.flags, (3 << 16) | 5);  // a plain sign turns round
    sign.flags = 9;
    mirror_trigger(sign);
    EXPECT_EQ(sign.flags, 9);
}

TEST(TrackTexts, EachFileGivesItsTextAndAMissingOneOnlyAWarning) {
    const auto folder = testing::scratch_dir();
    reader::AiNodeFile fan;  // no nodes: a battle level
    testing::ai_node_file(fan).write(folder / "MUSE.FAN");
    reader::PositionNodeFile pan;
    pan.start_node = 1;
    pan.lap_length = 12344.0f;
    pan.nodes.resize(2);
    pan.nodes[0].position = glm::vec3(100, 0, 0);
    // Two used links make this node the one branch reported below, even though both lead to node
    // 1. -1 marks an unused slot.
    pan.nodes[0].next = {1, 1, -1, -1};
    pan.nodes[0].prev = {-1, -1, -1, -1};
    pan.nodes[1].next = {0, -1, -1, -1};
    testing::position_node_file(pan).write(folder / "Muse.pan");
    std::vector<reader::Trigger> triggers(3);
    triggers[0].id = 2;
    // Order 1 in the high half and sign 2 in the low half. Mirroring is on, so the text holds sign
    // 6.
    triggers[0].flags = (1 << 16) | 2;
    triggers[1].id = 6;
    triggers[1].flags = 77;
    triggers[2].id = 4;
    testing::trigger_file(triggers).write(folder / "muse.tri");

    auto [reporter, receiver] = make_reporter();
    const auto texts = convert_track_data(folder, "muse", 0.01f, true, reporter);
    const auto messages = testing::drain(receiver);
    // The absent .taz is the single warning, while the .fan without nodes gives only an info line.
    // Neither yields a text, which leaves the three keys compared below.
    EXPECT_EQ(testing::texts_of(messages, MessageKind::Warning), (std::vector<std::string>{"  no .taz file"}));
    const auto infos = testing::texts_of(messages, MessageKind::Info);
    const auto has = [&](const std::string& line) { return std::find(infos.begin(), infos.end(), line) != infos.end(); };
    EXPECT_TRUE(has("  no AI nodes (battle / stunt level)"));
    EXPECT_TRUE(has("  2 position nodes, start node 1, lap 123.4 m, 1 branches"));
    EXPECT_TRUE(has("  3 triggers, 1 track direction signs"));
    EXPECT_TRUE(has("  1 object thrower triggers"));
    std::vector<std::string> keys;
    for (const auto& [key, text] : texts) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{dravon_extras::track_path, dravon_extras::track_signs,
                                              dravon_extras::track_throws}));
    EXPECT_NE(texts.at(dravon_extras::track_path).find(R"("position":[-1.0,-0.0,-0.0])"),
              std::string::npos);  // mirrored
    EXPECT_NE(texts.at(dravon_extras::track_path).find(R"("length":123.44)"), std::string::npos);
    EXPECT_NE(texts.at(dravon_extras::track_signs).find(R"("order":1,"sign":6)"), std::string::npos);
    EXPECT_NE(texts.at(dravon_extras::track_throws).find(R"("id":77)"), std::string::npos);

    // A count of one zone with no record behind it: the count is read, then the read at byte 4
    // fails. The damage is reported as an error message and does not end the conversion, so the
    // other three texts still come out.
    testing::write_file(folder / "muse.taz", std::string("\x01\x00\x00\x00", 4));
    auto [damaged_reporter, damaged_receiver] = make_reporter();
    const auto without_zones = convert_track_data(folder, "muse", 0.01f, false, damaged_reporter);
    EXPECT_EQ(testing::texts_of(testing::drain(damaged_receiver), MessageKind::Error),
              (std::vector<std::string>{"  " + (folder / "muse.taz").string() + ": unexpected end of file at byte 4"}));
    EXPECT_EQ(without_zones.size(), 3u);
}

}  // namespace
}  // namespace dravon_converter::track
