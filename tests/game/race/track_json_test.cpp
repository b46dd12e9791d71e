// The track texts into a TrackData: what makes a track, what is skipped, and
// the damaged values that must not reach the race.

#include <cstdint>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"

#include "game/race/track_builders.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"

namespace tavik_quil {
namespace {

using namespace testing;
using tavik::json::Array;
using tavik::json::Object;
using tavik::json::Value;

// Takes the value straight out of the parse result, so it is meant for literals that are valid
// JSON.
Value parsed(std::string_view text) { return tavik::json::parse(text).value(); }

// Returns a reference into the holder's own tree, so edits through it change the texts that are
// read later. Neither pointer is checked: the key must exist and hold an array.
Array& elements(Value& holder, std::string_view key) { return *holder.as_object()->find(key)->as_array(); }
Value& path_node(TrackTexts& texts, std::size_t i) { return elements(texts.path, "nodes")[i]; }
void set(Value& object, std::string_view key, Value value) { object.as_object()->set(key, std::move(value)); }

// The id is a JSON value rather than an integer, so the tests can pass what a typed parameter
// would rule out, such as 1.5 or numbers beyond 32 bits.
Value zone_with_id(Value id) {
    Value zone = box(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1});
    set(zone, "id", std::move(id));
    return zone;
}

// Order and kind are JSON values for the same reason: the table passes an order of 2.5 and a kind
// of -1.
Value sign(Value order, Value kind) {
    Value s = box(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1});
    set(s, "order", std::move(order));
    set(s, "sign", std::move(kind));
    return s;
}

// One row of the table: change alters a set of ring texts, and check looks at the track read from
// them. A row with its check left out is not skipped but asserts that there is no track.
struct Case {
    const char* what;
    std::function<void(TrackTexts&)> change;
    // Empty: no track data.
    std::function<void(const TrackData&)> check;
};

TEST(TrackFromJson, TheEdgeTable) {
    const Case cases[] = {
        {"every zone lacks half_size",
         [](TrackTexts& t) {
             // With half_size gone from each zone none of them can be read, and a track left
             // without zones is no track, the same outcome as the empty array in the next row.
             for (Value& zone : *t.zones.as_array()) zone.as_object()->erase("half_size");
         },
         {}},
        {"an empty zones array", [](TrackTexts& t) { t.zones = Array{}; }, {}},
        {"zones as an object", [](TrackTexts& t) { t.zones = Object{}; }, {}},
        {"path nodes as an object", [](TrackTexts& t) { set(t.path, "nodes", Object{}); }, {}},
        {"ids 0, 0, 1 and 3 give four zones",
         [](TrackTexts& t) { t.zones = Array{zone_with_id(0), zone_with_id(0), zone_with_id(1), zone_with_id(3)}; },
         [](const TrackData& d) {
             // Zones that share an id are all kept. zone_count is the highest id plus one, here 3
             // + 1 = 4, so the unused id 2 is counted too; that it equals the number of zones is a
             // coincidence of this row.
             EXPECT_EQ(d.zones.size(), 4u);
             EXPECT_EQ(d.zone_count, 4);
         }},
        {"a float or a missing id is 0",
         [](TrackTexts& t) {
             // The helper always sets an id, so it has to be erased again to get a zone without
             // one.
             Value unnumbered = zone_with_id(0);
             unnumbered.as_object()->erase("id");
             t.zones = Array{zone_with_id(1.5), unnumbered};
         },
         [](const TrackData& d) {
             // 1.5 is not rounded or cut to 1: both zones read as id 0, which gives two zones but
             // a zone_count of 0 + 1 = 1.
             ASSERT_EQ(d.zones.size(), 2u);
             EXPECT_EQ(d.zones[0].id, 0);
             EXPECT_EQ(d.zones[1].id, 0);
             EXPECT_EQ(d.zone_count, 1);
         }},
        {"ids beyond i32 or negative are skipped, not cut into another zone's",
         [](TrackTexts& t) {
             // Cut to 32 bits, 2^32 + 1 would become 1 and pass as a valid zone id. The range
             // therefore has to be checked on the 64-bit value, before any narrowing.
             t.zones = Array{zone_with_id(std::int64_t{1} << 31), zone_with_id(-1), zone_with_id(2),
                             zone_with_id((std::int64_t{1} << 32) + 1)};
         },
         [](const TrackData& d) {
             // Only id 2 is left, yet the count is 2 + 1 = 3. In the next row the same sum on
             // 2147483647 gives 2147483648, which a signed 32-bit count could not hold.
             ASSERT_EQ(d.zones.size(), 1u);
             EXPECT_EQ(d.zones[0].id, 2);
             EXPECT_EQ(d.zone_count, 3);
         }},
        {"the highest i32 id counts its zones in 64 bits",
         [](TrackTexts& t) { t.zones = Array{zone_with_id(std::numeric_limits<std::int32_t>::max())}; },
         [](const TrackData& d) { EXPECT_EQ(d.zone_count, std::int64_t{1} << 31); }},
        {"start 50 of 24 nodes is the last node", [](TrackTexts& t) { set(t.path, "start", 50); },
         [](const TrackData& d) { EXPECT_EQ(d.start_node, 23u); }},
        {"start -1", [](TrackTexts& t) { set(t.path, "start", -1); }, {}},
        {"start 2.5", [](TrackTexts& t) { set(t.path, "start", 2.5); }, {}},
        {"no start", [](TrackTexts& t) { t.path.as_object()->erase("start"); }, {}},
        {"an integer length", [](TrackTexts& t) { set(t.path, "length", 120); },
         [](const TrackData& d) { EXPECT_EQ(d.lap_length, 120.0f); }},
        {"length 0", [](TrackTexts& t) { set(t.path, "length", 0); }, {}},
        {"a negative length", [](TrackTexts& t) { set(t.path, "length", -5.0); }, {}},
        {"a length past f32", [](TrackTexts& t) { set(t.path, "length", 1e39); }, {}},
        {"a length as text", [](TrackTexts& t) { set(t.path, "length", "120"); }, {}},
        {"only the non-negative integers of prev count",
         [](TrackTexts& t) { set(path_node(t, 5), "prev", parsed(R"([3, "x", -1, 2.0, 4])")); },
         [](const TrackData& d) { EXPECT_EQ(d.path[5].prev, (std::vector<std::size_t>{3, 4})); }},
        {"a missing next is an empty list", [](TrackTexts& t) { path_node(t, 7).as_object()->erase("next"); },
         [](const TrackData& d) { EXPECT_TRUE(d.path[7].next.empty()); }},
        {"a path node with a text position is skipped, the next one read",
         [](TrackTexts& t) { set(path_node(t, 3), "position", "here"); },
         [](const TrackData& d) {
             // One of 24 nodes is dropped and the rest close up, so index 3 now holds what was
             // node 4. The position is compared with the ring's point 4 to prove that reading went
             // on after the bad node.
             ASSERT_EQ(d.path.size(), 23u);
             const glm::vec3 fourth = ring_point({}, 4.0f, RingSpec{}.radius);
             EXPECT_NEAR(glm::length(d.path[3].position - fourth), 0.0f, 1e-4f) << "node 4 moved up";
         }},
        {"AI nodes as an array leave the track without AI",
         [](TrackTexts& t) { t.ai_nodes = Array{}; }, [](const TrackData& d) {
             // A wrong type here costs the AI nodes alone, whereas path nodes given as an object
             // cost the whole track.
             EXPECT_TRUE(d.ai_nodes.empty());
             EXPECT_EQ(d.path.size(), 24u);
         }},
        {"a sign of kind -1 is skipped and the next read",
         [](TrackTexts& t) { t.signs = Array{sign(0, -1), sign(1, 7), sign(2.5, 3), sign(3, 4)}; },
         [](const TrackData& d) {
             // Two of the four signs go: the one of kind -1 and the one whose order 2.5 is not an
             // integer. The others keep their sequence, so orders 1 and 3 end up at indices 0 and
             // 1.
             ASSERT_EQ(d.signs.size(), 2u);
             EXPECT_EQ(d.signs[0].sign, 7u);
             EXPECT_EQ(d.signs[0].order, 1);
             EXPECT_EQ(d.signs[1].order, 3);
         }},
        {"signs as an object are no signs", [](TrackTexts& t) { t.signs = Object{}; },
         [](const TrackData& d) { EXPECT_TRUE(d.signs.empty()); }},
        {"a throw box with two axes is skipped",
         [](TrackTexts& t) {
             // Two axes where a box needs three make this throw unreadable. The sound one after it
             // has id 5, so the check can tell which of the two was kept.
             Value broken = zone_with_id(0);
             set(broken, "axes", parsed("[[1, 0, 0], [0, 1, 0]]"));
             t.throws = Array{broken, zone_with_id(5)};
         },
         [](const TrackData& d) {
             ASSERT_EQ(d.throws.size(), 1u);
             EXPECT_EQ(d.throws[0].id, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh texts for each row, so that one row's damage cannot reach the next.
        TrackTexts texts = ring_texts();
        c.change(texts);
        const std::optional<TrackData> track = texts.read();
        // This has to come before the check is called: calling an empty std::function throws
        // std::bad_function_call.
        if (!c.check) {
            EXPECT_FALSE(track.has_value());
            continue;
        }
        ASSERT_TRUE(track.has_value());
        c.check(*track);
    }
}

// Counts over a snapshot of the console log, which may hold records from earlier reads. The number
// means nothing alone, so callers compare the counts from before and after a read.
std::size_t warnings_about_links() {
    std::size_t count = 0;
    for (const tavik::LogRecord& record : tavik::console_log::snapshot())
        if (record.level == tavik::LogLevel::Warning && record.message.starts_with("track: ") &&
            record.message.find("past the end of their list") != std::string::npos)
            ++count;
    return count;
}

// The race stops on a node outside the path: such links never leave the reader.
TEST(TrackFromJson, LinksPastTheirListAreDroppedWithOneWarning) {
    // Links are indices into their own list, and both lists have 24 nodes, so 23 is the last good
    // link and 24 the first bad one. Four bad links are spread over three nodes and both lists,
    // yet they must share one warning.
    TrackTexts texts = ring_texts();
    set(path_node(texts, 2), "next", parsed("[3, 24, 1000000]"));
    set(path_node(texts, 9), "prev", parsed("[8, 99]"));
    set(elements(texts.ai_nodes, "nodes")[4], "next", parsed("[5, 24]"));
    const std::size_t before = warnings_about_links();
    const std::optional<TrackData> track = texts.read();
    ASSERT_TRUE(track.has_value());
    // Links are dropped one by one: the good link in the same list stays.
    EXPECT_EQ(track->path[2].next, (std::vector<std::size_t>{3}));
    EXPECT_EQ(track->path[9].prev, (std::vector<std::size_t>{8}));
    EXPECT_EQ(track->ai_nodes[4].next, (std::vector<std::size_t>{5}));
    for (const auto& node : track->path)
        for (std::size_t link : node.next) EXPECT_LT(link, track->path.size());
    EXPECT_EQ(warnings_about_links(), before + 1) << "one warning for the whole track";

    // A new baseline is needed, since the read above has already added a warning.
    const std::size_t clean = warnings_about_links();
    ASSERT_TRUE(ring_texts().read().has_value());
    EXPECT_EQ(warnings_about_links(), clean) << "a sound track warns of nothing";
}

TEST(TrackFromJson, ZonesWithAnIdOutsideTheI32RangeAreRefusedWithOneWarning) {
    TrackTexts texts = ring_texts();
    // A reference into texts, so the two zones appended below are part of what is read, and
    // zones.size() already includes them when the expected number is worked out.
    Array& zones = *texts.zones.as_array();
    zones.push_back(zone_with_id(-1));
    zones.push_back(zone_with_id(std::int64_t{1} << 31));
    const tavik::testing_support::LogWatch log;
    const std::optional<TrackData> track = texts.read();
    ASSERT_TRUE(track.has_value());
    EXPECT_EQ(track->zones.size(), zones.size() - 2);
    std::size_t warnings = 0;
    // The message is compared in full, including its 2. Two warnings for one zone each would not
    // match and would leave the count at 0.
    for (const tavik::LogRecord& record : log.since())
        if (record.level == tavik::LogLevel::Warning &&
            record.message == "track: 2 zones with an id outside 0 to 2147483647 skipped - re-convert the level")
            ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST(TrackFromJson, ARingReadsBackAsBuilt) {
    // The fork adds AI nodes 12 and 13 to the ring's 12, making 14, while the path keeps its 12.
    // Node 5 then leads on to 6 or to the branch at 12, and node 8 is reached from 7 or from the
    // branch's end at 13.
    const TrackData track = ring_track({.nodes = 12, .fork_at = 5});
    EXPECT_EQ(track.path.size(), 12u);
    EXPECT_EQ(track.ai_nodes.size(), 14u);
    EXPECT_EQ(track.ai_nodes[5].next, (std::vector<std::size_t>{6, 12}));
    EXPECT_EQ(track.ai_nodes[8].prev, (std::vector<std::size_t>{7, 13}));
    EXPECT_EQ(track.zone_count, 4);
    EXPECT_NEAR(track.ai_nodes[0].width(), 6.0f, 1e-4f);
    EXPECT_GT(track.lap_length, 0.0f);
    // Zones are bounded in height as well: the midpoint lies inside, and the same point 5 units
    // higher does not.
    EXPECT_TRUE(track.zones[0].contains(track.ai_nodes[0].midpoint()));
    EXPECT_FALSE(track.zones[0].contains(track.ai_nodes[0].midpoint() + glm::vec3(0, 5, 0)));
}

TEST(TriggerBoxes, MissingNumbersReadAsZeroAndNothingIsSkipped) {
    const std::vector<track::TriggerBox> boxes = track::read_trigger_boxes(parsed(
        R"([{"center": [1, 2, 3], "axes": [[1, 0, 0], [0, "y", 1]], "half_size": [4, 5]},
            {"center": 7}])"));
    ASSERT_EQ(boxes.size(), 2u);
    // The 15 numbers are the center, three axes and the half size, in that order. The "y" in the
    // second axis, the absent third axis and the absent third half size all become 0.
    const track::TriggerBox first{1, 2, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 4, 5, 0};
    EXPECT_EQ(boxes[0], first);
    // A box with nothing usable still takes its place as all zeros, so indices match the source
    // array. The track reader differs here: it skips a throw box that has too few axes.
    EXPECT_EQ(boxes[1], track::TriggerBox{});
    // Anything but an array gives an empty list.
    EXPECT_TRUE(track::read_trigger_boxes(parsed("{}")).empty());
}

}  // namespace
}  // namespace tavik_quil
