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

TEST(ColliderShape, EmptyGeometryMakesNoShape) {
    auto warn = [](const std::string&) { FAIL() << "no warning for a node without a mesh"; };
    EXPECT_FALSE(build_collider_shape({}, {ColliderShape::Box, false, "empty"}, warn));
}

}  // namespace
}  // namespace tavik
