#include <cmath>

#include <gtest/gtest.h>

#include "state/scene/physics/collider_shape.hpp"

namespace tavik {
namespace {

TEST(ColliderShape, VolumeNeedsFourPointsOffOnePlane) {
    EXPECT_FALSE(spans_volume({}));
    EXPECT_FALSE(spans_volume({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_FALSE(spans_volume({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})) << "on one line";
    EXPECT_FALSE(spans_volume({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}})) << "in one plane";
    EXPECT_TRUE(spans_volume({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST(ColliderShape, ThinBoxesKeepTheirThicknessUnderTheMargin) {
    EXPECT_LE(box_margin({1.0f, 0.001f, 1.0f}), 0.0005f);
    EXPECT_GT(box_margin({1.0f, 1.0f, 1.0f}), 0.01f) << "large boxes keep the library's margin";
}

TEST(ColliderShape, UnusableTrianglesAreDropped) {
    ShapeGeometry g{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {INFINITY, 0, 0}, {2, 0, 0}},
                    {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 1, 9}}};
    auto kept = usable_triangles(g);
    ASSERT_EQ(kept.size(), 1u) << "non-finite, collinear and out-of-range triangles go";
    EXPECT_EQ(kept[0], (Triangle{0, 1, 2}));
}

TEST(ColliderShape, BrokenMeshFallsBackOnlyForMovingBodies) {
    ShapeGeometry broken{{{NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}}};
    std::vector<std::string> warnings;
    auto warn = [&](const std::string& m) { warnings.push_back(m); };
    EXPECT_FALSE(build_collider_shape(broken, {ColliderShape::TriMesh, true, "track"}, warn));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], "physics: 'track' keeps no collider: its triangle mesh has no usable triangle");
    warnings.clear();
    auto moving = build_collider_shape(broken, {ColliderShape::TriMesh, false, "crate"}, warn);
    ASSERT_TRUE(moving);
    EXPECT_EQ(moving->kind, ColliderShape::Box) << "three finite points make no hull either";
    EXPECT_EQ(warnings.back(), "physics: convex hull failed for 'crate', falling back to a box");
}

// Two blocks with a gap between them: the parts keep the gap free, a hull would fill it.
TEST(ColliderShape, DecompositionSplitsAConcaveMeshAndAFlatOneFallsBackToItsHull) {
    ShapeGeometry l_shape;
    auto add_box = [&](glm::vec3 lo, glm::vec3 hi) {
        auto base = static_cast<std::uint32_t>(l_shape.vertices.size());
        for (int i = 0; i < 8; ++i)
            l_shape.vertices.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        for (Triangle t : {Triangle{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                           {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}})
            l_shape.triangles.push_back({base + t[0], base + t[1], base + t[2]});
    };
    add_box({0, 0, 0}, {4, 1, 1});
    add_box({0, 3, 0}, {1, 6, 1});
    std::vector<std::string> warnings;
    auto warn = [&](const std::string& m) { warnings.push_back(m); };
    auto parts = build_collider_shape(l_shape, {ColliderShape::ConvexDecomposition, false, "blocks"}, warn);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->kind, ColliderShape::ConvexDecomposition);
    EXPECT_EQ(parts->parts.size(), 2u);
    EXPECT_TRUE(warnings.empty());

    ShapeGeometry flat{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 2, 1}, {0, 3, 2}}};
    auto fallback = build_collider_shape(flat, {ColliderShape::ConvexDecomposition, false, "sheet"}, warn);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->kind, ColliderShape::Box);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "physics: convex decomposition failed for 'sheet', using its convex hull");
}

TEST(ColliderShape, EmptyGeometryMakesNoShape) {
    auto warn = [](const std::string&) { FAIL() << "no warning for a node without a mesh"; };
    EXPECT_FALSE(build_collider_shape({}, {ColliderShape::Box, false, "empty"}, warn));
}

}  // namespace
}  // namespace tavik
