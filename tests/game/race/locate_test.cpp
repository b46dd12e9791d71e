// Locating a point on the AI node graph and the directions of the AI graph and
// the path.

#include <gtest/gtest.h>

#include "game/race/straight_tracks.hpp"
#include "game/race/track_builders.hpp"
#include "race/track_data.hpp"

namespace tavik_quil {
namespace {

using namespace testing;

// The tolerance applies to each axis on its own, not to the distance between the two points.
void expect_near(glm::vec3 got, glm::vec3 want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The track's nodes lie 10 m apart along -z, so segment 2-3 runs from z = -20 to -30, and z = -22
// gives t = 0.2. A point before the start is held at t = 0 and measured from there.
TEST(ProjectOnAiSegment, HeightUpTo3_5MetresIsForgivenInTheOffsetOnly) {
    const TrackData track = straight_track();
    struct Case {
        const char* what;
        glm::vec3 point;
        // Height counts three times in both measures, but track_offset first forgives 3.5 m of it.
        // For 5 m above the track, distance is 5 * 3 = 15 and track_offset is (5 - 3.5) * 3 = 4.5.
        // Sideways metres count once and are joined with the height as the sides of a right angle.
        float t, track_offset, distance;
    };
    const Case cases[] = {
        {"on the midpoint", {0, 0, -20}, 0.0f, 0.0f, 0.0f},
        {"3 m above", {0, 3, -25}, 0.5f, 0.0f, 9.0f},
        {"5 m above", {0, 5, -25}, 0.5f, 4.5f, 15.0f},
        {"5 m below and 4 m aside", {4, -5, -22}, 0.2f, std::sqrt(16.0f + 4.5f * 4.5f), std::sqrt(16.0f + 225.0f)},
        {"before the segment's start", {0, 0, -15}, 0.0f, 5.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AiLocation at = track.project_on_ai_segment(2, 3, c.point);
        EXPECT_EQ(at.from, 2u);
        EXPECT_EQ(at.to, 3u);
        EXPECT_NEAR(at.t, c.t, 1e-5f);
        EXPECT_NEAR(at.track_offset, c.track_offset, 1e-4f);
        EXPECT_NEAR(at.distance, c.distance, 1e-4f);
    }
    // Both ends are node 9 at z = -90, so t cannot come from dividing by the segment's length and
    // has to be 0. The point is then 1 m aside and 5 m on.
    const AiLocation last = track.project_on_ai_segment(9, 9, {1, 0, -95});
    EXPECT_EQ(last.t, 0.0f) << "a node without next is a segment of no length";
    EXPECT_NEAR(last.distance, std::sqrt(1.0f + 25.0f), 1e-4f);
}

TEST(Locate, TheGlobalSearchTakesTheNearestSegmentAndTheFirstOnATie) {
    const TrackData track = straight_track();
    EXPECT_FALSE(TrackData{}.locate({0, 0, 0}, std::nullopt)) << "no AI nodes";
    const std::optional<AiLocation> between = track.locate({1, 0, -43}, std::nullopt);
    ASSERT_TRUE(between);
    EXPECT_EQ(between->from, 4u);
    EXPECT_NEAR(between->t, 0.3f, 1e-5f);
    // Both segments are at distance 0 here and the one found first stays. A car exactly on a node
    // is thus reported at t = 1 of the segment behind it, not at t = 0 of the one ahead.
    const std::optional<AiLocation> on_node = track.locate({0, 0, -30}, std::nullopt);
    ASSERT_TRUE(on_node);
    EXPECT_EQ(on_node->from, 2u) << "the end of segment 2-3 ties with the start of 3-4";
    EXPECT_EQ(on_node->t, 1.0f);
    // Beyond the last node the result is still a location, held to the end of segment 8-9, and not
    // an empty one.
    const std::optional<AiLocation> past_the_end = track.locate({0, 0, -130}, std::nullopt);
    ASSERT_TRUE(past_the_end);
    EXPECT_EQ(past_the_end->from, 8u);
}

// A bridge: a run along x, 4 m up, crossing over the run along z.
TEST(Locate, AHintKeepsTheCarOnItsOwnLevelOfABridge) {
    // The lower run has nodes 0 to 3, so the bridge's nodes get indices 4 to 7 and link only to
    // each other. Their midpoints lie at x = -15, -5, 5 and 15, with z = -15.
    TrackData track = straight_track(4);
    for (int k = 0; k < 4; ++k) {
        AiNode node;
        node.left = {-15.0f + 10.0f * k, 4.0f, -12.0f};
        node.right = {-15.0f + 10.0f * k, 4.0f, -18.0f};
        if (k > 0) node.prev.push_back(4 + k - 1);
        if (k < 3) node.next.push_back(4 + k + 1);
        track.ai_nodes.push_back(node);
    }
    // Without a hint the lower run wins clearly: it is 0.5 m aside, while the bridge 4 m up counts
    // as 4 * 3 = 12 m away.
    const glm::vec3 below{0.5f, 0.0f, -15.0f};
    const std::optional<AiLocation> lower = track.locate(below, std::nullopt);
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->from, 1u);
    const AiLocation on_bridge = track.project_on_ai_segment(5, 6, {-2, 4, -15});
    const std::optional<AiLocation> upper = track.locate(below, on_bridge);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->from, 5u) << "4 m under the bridge is 1.5 m off it, close enough for the local search";
    EXPECT_NEAR(upper->track_offset, 1.5f, 1e-4f);
}

// The local search follows links both ways from the hint: the 8.8 m case starts at node 2 and ends
// at segment 0. That point is only 8.2 m from the run at x = 17, but a local result within the 9 m
// limit is taken without looking further. In the -57 case the searched segments end at z = -40, 17
// m short, so the whole graph is searched.
TEST(Locate, TheLocalSearchReachesThreeLinksAndFallsBackBeyondThemOrTooFarAside) {
    TrackData track = straight_track(10);  // 6 m wide: accepted up to 3 + 6 = 9 m off
    add_run(track, 3, 17.0f);               // a parallel run no link leads to
    struct Case {
        const char* what;
        std::size_t hint_from;
        glm::vec3 point;
        std::size_t from;
    };
    const Case cases[] = {
        {"three links on is still searched", 0, {0, 0, -35}, 3},
        {"past the segments three links on falls back to the global search", 0, {0, 0, -57}, 5},
        {"8.8 m aside is kept, though the other run is nearer", 2, {8.8f, 0, -5}, 0},
        {"10 m aside of a 6 m node falls back", 2, {10.0f, 0, -25}, 11},
        {"a hint that names no node counts as none", 99, {17, 0, -5}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the two node indices are filled in, so the local search has to work from these
        // alone. With 99 neither index names a node.
        AiLocation hint;
        hint.from = c.hint_from;
        hint.to = c.hint_from + 1;
        const std::optional<AiLocation> found = track.locate(c.point, hint);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->from, c.from);
    }
}

TEST(Directions, AiAndPathDirections) {
    TrackData track = straight_track(3);
    // Node 2 is moved to 5 m straight above node 1. With the height left out nothing remains of
    // the step between them, and normalising that would divide by zero, so a fixed direction along
    // -z is returned.
    track.ai_nodes[2].left = track.ai_nodes[1].left + glm::vec3(0, 5, 0);
    track.ai_nodes[2].right = track.ai_nodes[1].right + glm::vec3(0, 5, 0);
    expect_near(track.ai_direction(0, 1), {0, 0, -1});
    expect_near(track.ai_direction(1, 0), {0, 0, 1});
    SCOPED_TRACE("straight above: the fallback");
    expect_near(track.ai_direction(1, 2), {0, 0, -1});

    // An L of path nodes: up -z, then along +x; and one lone node.
    const glm::vec3 corner[] = {{0, 0, 0}, {0, 0, -10}, {10, 0, -10}, {20, 0, -10}};
    for (int k = 0; k < 4; ++k) {
        PathNode node;
        node.position = corner[k];
        if (k > 0) node.prev.push_back(k - 1);
        if (k < 3) node.next.push_back(k + 1);
        track.path.push_back(node);
    }
    track.path.push_back(PathNode{{}, {}, {5, 5, 5}, 0.0f});
    const float h = std::sqrt(0.5f);
    // The direction runs from the previous node to the next: from (0, 0, 0) to (10, 0, -10), which
    // normalised is (h, 0, -h). At either end of the path the node itself stands in for the
    // missing neighbour.
    expect_near(track.path_direction(1), {h, 0, -h});
    SCOPED_TRACE("no prev: from the node itself");
    expect_near(track.path_direction(0), {0, 0, -1});
    expect_near(track.path_direction(3), {1, 0, 0});
    SCOPED_TRACE("neither next nor prev");
    // A lone node gives a zero vector, so a caller cannot count on a unit length.
    expect_near(track.path_direction(4), {0, 0, 0});

    // Halfway to node 2 the direction is bent a quarter of the way toward node 2's.
    const glm::vec3 bent = glm::normalize(glm::vec3(h, 0, -h) * 0.75f + glm::vec3(1, 0, 0) * 0.25f);
    expect_near(track.path_direction_near(1, {5, 0, -10}), bent);
    // Behind the node it bends toward node 0's direction, at most half way.
    const glm::vec3 back = glm::normalize(glm::vec3(h, 0, -h) * 0.5f + glm::vec3(0, 0, -1) * 0.5f);
    // The point lies 40 m behind node 1 while node 0 is only 10 m back, so the weight would pass
    // one half if it were not capped.
    expect_near(track.path_direction_near(1, {0, 0, 30}), back);
    SCOPED_TRACE("behind node 0 there is no prev");
    expect_near(track.path_direction_near(0, {0, 0, 5}), {0, 0, -1});
}

}  // namespace
}  // namespace tavik_quil
