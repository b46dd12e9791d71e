/*
 * Tests a Bezier path that is sampled by distance travelled as well as by segment and t. Points
 * and the closed flag are set first, then rebuild_length_table turns them into the table behind
 * total_length and sample_at_length. Results are held against straight lines, a true circle and a
 * numerically integrated arc length that uses the path's tangent but not its table.
 */
#include "helper/curve.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace tavik {
namespace {

// Handles are offsets from their point, so empty ones put the control points on the ends. The line
// is straight, but the speed along t is uneven: slow at both ends and fastest in the middle.
BezierPath straight(glm::vec3 a, glm::vec3 b, bool closed = false) {
    BezierPath path;
    path.points = {{a, {}, {}}, {b, {}, {}}};
    path.closed = closed;
    // The table does not follow changes to points or closed by itself; it must be rebuilt after
    // them and before any query by length.
    path.rebuild_length_table();
    return path;
}

// An S-shaped segment whose speed varies along t.
BezierPath s_curve() {
    BezierPath path;
    path.points = {{{0, 0, 0}, {}, {6, 0, 0}}, {{4, 3, 1}, {-6, 1, 0}, {}}};
    path.rebuild_length_table();
    return path;
}

// Arc length from t = 0 to t by a fine midpoint rule on |B'(t)|.
double arc_length(const BezierPath& path, std::size_t segment, double t) {
    const int steps = 20000;
    double sum = 0;
    for (int i = 0; i < steps; ++i) {
        // The + 0.5 takes the middle of each step, which is far more exact than sampling at its
        // start.
        const double s = t * (i + 0.5) / steps;
        sum += glm::length(path.tangent(segment, static_cast<float>(s))) * t / steps;
    }
    return sum;
}

TEST(BezierPath, TableSizeFollowsTheSegmentCount) {
    struct Case { std::size_t points; bool closed; std::size_t entries; };
    // Each segment takes 65 entries. An open path has one segment fewer than points and a closed
    // one as many as points, so two closed points give 2 * 65 = 130. A single point gives none,
    // even when closed.
    for (const Case c : {Case{1, false, 0}, Case{1, true, 0}, Case{2, false, 65}, Case{2, true, 130}, Case{4, true, 260}}) {
        BezierPath path;
        for (std::size_t i = 0; i < c.points; ++i) path.points.push_back({{float(i), 0, 0}, {}, {}});
        path.closed = c.closed;
        path.rebuild_length_table();
        EXPECT_EQ(path.length_table().size(), c.entries) << c.points << " points, closed " << c.closed;
    }
}

TEST(BezierPath, OnePointPathHasNoLengthAndNoSample) {
    BezierPath path;
    path.points = {{{1, 2, 3}, {}, {}}};
    path.rebuild_length_table();
    EXPECT_EQ(path.total_length(), 0.0f);
    EXPECT_FALSE(path.sample_at_length(0.0f).has_value());
}

TEST(BezierPath, StraightSegmentIsSampledEvenly) {
    const BezierPath path = straight({0, 0, 0}, {3, 4, 0});
    EXPECT_NEAR(path.total_length(), 5.0f, 1e-5f);
    const auto mid = path.sample_at_length(2.5f);
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->segment, 0u);
    // Half the length falls on t = 0.5 because the uneven speed is symmetric about the middle.
    EXPECT_NEAR(mid->t, 0.5f, 1e-5f);
}

TEST(BezierPath, DistancesOutsideThePathClampToItsEnds) {
    // Closed, so the path runs out and back: segment 0 leads to z = 2 and segment 1 returns. A
    // distance past the end must therefore stop on segment 1.
    const BezierPath path = straight({0, 0, 0}, {0, 0, 2}, true);
    const auto before = path.sample_at_length(-1.0f);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->segment, 0u);
    EXPECT_EQ(before->t, 0.0f);
    const auto after = path.sample_at_length(100.0f);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->segment, 1u);
    EXPECT_EQ(after->t, 1.0f);
    // A NaN distance is answered with the start instead of an index derived from it.
    const auto nan = path.sample_at_length(NAN);
    ASSERT_TRUE(nan);
    EXPECT_EQ(nan->t, 0.0f);
}

TEST(BezierPath, SamplingByLengthMatchesAnIndependentArcLength) {
    const BezierPath path = s_curve();
    EXPECT_NEAR(path.total_length(), arc_length(path, 0, 1.0), 1e-3 * path.total_length());
    for (float fraction : {0.1f, 0.25f, 0.5f, 0.8f, 0.95f}) {
        const float d = fraction * path.total_length();
        const auto at = path.sample_at_length(d);
        ASSERT_TRUE(at);
        // A round trip: the table turns d into t, and the independent integral up to that t must
        // give d back.
        EXPECT_NEAR(arc_length(path, 0, at->t), d, 2e-3 * path.total_length()) << "fraction " << fraction;
    }
}

TEST(BezierPath, CircleIsCloseToTheTrueCircle) {
    const BezierPath path = BezierPath::circle({0, 1, 0}, 5.0f);
    EXPECT_TRUE(path.closed);
    ASSERT_EQ(path.points.size(), 4u);
    EXPECT_EQ(path.length_table().size(), 4u * 65u);
    // Cubic segments cannot trace a circle exactly, so 0.2 percent of deviation is allowed here
    // and for the radius below.
    EXPECT_NEAR(path.total_length(), 2.0 * M_PI * 5.0, 0.002 * 2.0 * M_PI * 5.0);
    for (std::size_t s = 0; s < 4; ++s) {
        for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
            const glm::vec3 p = path.point(s, t);
            EXPECT_NEAR(p.y, 1.0f, 1e-6f);
            EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 5.0f, 0.002f * 5.0f);
        }
    }
    // Travelling from +x the path turns towards +z.
    EXPECT_GT(path.tangent(0, 0.0f).z, 0.0f);
}

TEST(BezierPath, CoincidentPointsAddNoLengthAndAnswerTheSegmentBefore) {
    BezierPath path;
    // The last two points coincide, so segment 1 has length zero. Distance 2 is both the end of
    // segment 0 and the whole of segment 1, and the earlier segment has to answer.
    path.points = {{{0, 0, 0}, {}, {}}, {{2, 0, 0}, {}, {}}, {{2, 0, 0}, {}, {}}};
    path.rebuild_length_table();
    EXPECT_NEAR(path.total_length(), 2.0f, 1e-5f);
    const auto end = path.sample_at_length(path.total_length());
    ASSERT_TRUE(end);
    EXPECT_EQ(end->segment, 0u);
    EXPECT_EQ(end->t, 1.0f);
}

TEST(BezierPath, TangentIsTheDerivativeOfThePoint) {
    const BezierPath path = s_curve();
    const float h = 1e-3f;
    for (float t : {0.2f, 0.5f, 0.7f}) {
        // A central difference, whose error shrinks with h squared. A much smaller h would lose
        // accuracy to float cancellation between two nearly equal points.
        const glm::vec3 numeric = (path.point(0, t + h) - path.point(0, t - h)) / (2 * h);
        const glm::vec3 analytic = path.tangent(0, t);
        EXPECT_NEAR(glm::distance(numeric, analytic), 0.0f, 1e-2f) << "t " << t;
    }
}

}  // namespace
}  // namespace tavik
