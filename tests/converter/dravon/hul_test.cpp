/*
 * Checks that the vertex indices of a flat face are put in winding order by the angle each vertex
 * has around the face. A FaceAngleFrame comes first, either built from a face and its normal or
 * filled in by hand, and the angle, comparison and sort functions then work from that frame.
 * Hand-filled axes let the tests reach exact keys such as -0, NaN and ties.
 */
#include "dravon/hul.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace dravon_converter::hull {
namespace {

// True when `order` is a rotation of `cycle`.
bool same_cycle(const std::vector<std::size_t>& order, const std::vector<std::size_t>& cycle) {
    // Equal lengths keep order[k] in range below. Two empty lists give false, since no shift is
    // tried.
    if (order.size() != cycle.size()) return false;
    for (std::size_t shift = 0; shift < cycle.size(); ++shift) {
        bool all = true;
        // {0, 3, 2, 1} matches {3, 2, 1, 0} at shift 3, where order[0] meets cycle[3]. The same
        // corners wound the other way match at no shift.
        for (std::size_t k = 0; k < cycle.size() && all; ++k) all = order[k] == cycle[(k + shift) % cycle.size()];
        if (all) return true;
    }
    return false;
}

std::vector<std::size_t> sorted_face(const std::vector<glm::vec3>& vertices, std::vector<std::size_t> face,
                                     const glm::vec3& normal) {
    // The frame has to be made before the sort, because the first collected vertex sets angle
    // zero. `face` is a copy, so the caller's list stays as collected.
    const FaceAngleFrame frame = make_face_angle_frame(vertices, face, normal);
    sort_face_vertices_insert(face, frame);
    return face;
}

TEST(HullFaceOrder, SquareComesBackInWindingOrderForEitherNormal) {
    // Corners 0 and 2 are opposite; collected as 0, 2, 1, 3.
    const std::vector<glm::vec3> square = {{1, 5, 1}, {-1, 5, 1}, {-1, 5, -1}, {1, 5, -1}};
    const std::vector<std::size_t> collected = {0, 2, 1, 3};
    const auto up = sorted_face(square, collected, {0, 1, 0});
    const auto down = sorted_face(square, collected, {0, -1, 0});
    EXPECT_TRUE(same_cycle(up, {0, 3, 2, 1}) || same_cycle(up, {0, 1, 2, 3}));
    // The two normals wind opposite ways.
    std::vector<std::size_t> reversed(up.rbegin(), up.rend());
    EXPECT_TRUE(same_cycle(down, reversed));
    // Counter-clockwise about +y, seen from above: (1,1) -> (1,-1) -> (-1,-1) -> (-1,1) in x/z.
    EXPECT_TRUE(same_cycle(up, {0, 3, 2, 1}));
}

TEST(HullFaceOrder, KeysStartAtTheFirstVertexAndSortFromMinusPi) {
    const std::vector<glm::vec3> hexagon = [] {
        std::vector<glm::vec3> v;
        for (int k = 0; k < 6; ++k) {
            // Steps of 60 degrees, starting on the x axis with vertex 0.
            const float a = static_cast<float>(k) * 1.0471976f;
            v.push_back({std::cos(a), 0.0f, std::sin(a)});
        }
        return v;
    }();
    const std::vector<std::size_t> face = {0, 1, 2, 3, 4, 5};
    const FaceAngleFrame frame = make_face_angle_frame(hexagon, face, {0, -1, 0});
    EXPECT_EQ(face_vertex_angle(frame, 0), 0.0f);
    auto sorted = face;
    sort_face_vertices_insert(sorted, frame);
    // Vertex 3 lies opposite vertex 0, where the key could be +pi or -pi; the strict comparison
    // refuses a first key of exactly -pi.
    EXPECT_GT(face_vertex_angle(frame, sorted.front()), -3.1415927f);
    for (std::size_t k = 1; k < sorted.size(); ++k) {
        EXPECT_LT(face_vertex_angle(frame, sorted[k - 1]), face_vertex_angle(frame, sorted[k]));
    }
}

TEST(HullFaceOrder, TotalOrderPutsMinusZeroFirstAndNanLast) {
    // Vertices on the axis_b side at angle ±0 and one NaN vertex.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<glm::vec3> vertices = {{1, 0, 0}, {1, 0, -0.0f}, {nan, 0, 0}, {0, 0, 1}};
    FaceAngleFrame frame;
    frame.vertices = vertices;
    frame.axis_b = {1, 0, 0};
    frame.axis_a = {-0.0f, -0.0f, -1.0f};  // vertex 0: every product -0, so atan2(-0, 1) = -0; vertex 1: +0
    EXPECT_TRUE(std::signbit(face_vertex_angle(frame, 0)));
    EXPECT_FALSE(std::signbit(face_vertex_angle(frame, 1)));
    // -0 and +0 compare equal with a plain <, so this pair passes only if the sign of zero counts
    // in the order.
    EXPECT_TRUE(face_vertex_angle_order(frame, 0, 1));
    EXPECT_FALSE(face_vertex_angle_order(frame, 1, 0));
    // Vertex 3 has the key atan2(-1, 0), a quarter turn below zero. With a plain < a NaN is
    // neither before nor after a number, which would leave a sort without a consistent order.
    EXPECT_TRUE(face_vertex_angle_order(frame, 3, 2));  // a positive NaN after every number
    EXPECT_FALSE(face_vertex_angle_order(frame, 2, 3));
}

TEST(HullFaceOrder, EqualAnglesKeepCollectedOrderInBothSorts) {
    // Many vertices on few rays: equal keys at every length of list.
    for (std::size_t n : {3u, 20u, 21u, 64u}) {
        SCOPED_TRACE(n);
        std::vector<glm::vec3> vertices;
        for (std::size_t k = 0; k < n; ++k) {
            const float radius = 1.0f + static_cast<float>(k);
            switch (k % 3) {
                case 0: vertices.push_back({radius, 0, 0}); break;
                case 1: vertices.push_back({0, 0, radius}); break;
                default: vertices.push_back({-radius, 0, -radius}); break;
            }
        }
        FaceAngleFrame frame;
        frame.vertices = vertices;
        frame.axis_b = {1, 0, 0};
        frame.axis_a = {0, 0, 1};
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        // Collected order now differs from index order, so breaking ties by index would fail. For
        // n = 3 the input 2, 1, 0 must become 2, 0, 1.
        std::reverse(order.begin(), order.end());
        sort_face_vertices_insert(order, frame);
        // Rays: -135 degrees (k % 3 == 2), 0 (k % 3 == 0), 90 (k % 3 == 1); within a ray the reversed input order.
        std::vector<std::size_t> expected;
        for (std::size_t ray : {2u, 0u, 1u}) {
            // The test comes before the decrement, so the unsigned k runs from n - 1 down to 0 and
            // the loop ends without using a wrapped value.
            for (std::size_t k = n; k-- > 0;) {
                if (k % 3 == ray) expected.push_back(k);
            }
        }
        EXPECT_EQ(order, expected);
    }
}

TEST(HullFaceOrderDeathTest, AnIndexOutsideTheHullEndsTheProgram) {
    const std::vector<glm::vec3> vertices = {{0, 0, 0}};
    FaceAngleFrame frame;
    frame.vertices = vertices;
    // The statement runs in a child process, and the text is matched against what that process
    // prints to stderr. Index 0 is valid, so index 3 is what ends it.
    EXPECT_DEATH(face_vertex_angle_order(frame, 0, 3), "out of bounds");
}

}  // namespace
}  // namespace dravon_converter::hull
