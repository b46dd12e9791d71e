#include <cmath>

#include <gtest/gtest.h>

#include "physics_fixtures.hpp"
#include "state/scene/physics/collider_shape.hpp"
#include "state/scene/physics/convex_decomposition.hpp"

namespace tavik {
namespace {

using testing::two_blocks;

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

TEST(ColliderShape, DecompositionSplitsAConcaveMeshAndAFlatOneFallsBackToItsHull) {
    const ShapeGeometry l_shape = two_blocks();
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

TEST(ColliderShape, DecompositionIsComputedOncePerMeshContentAndSettings) {
    // The cache lives as long as the process: this test's meshes stand where no other
    // test builds one, so each starts uncached whatever ran before.
    auto own = [](ShapeGeometry geometry) {
        for (glm::vec3& v : geometry.vertices) v += glm::vec3(-7321.0f, 0.0f, 0.0f);
        return geometry;
    };
    const ShapeGeometry blocks = own(two_blocks());
    ShapeGeometry moved = blocks;
    moved.vertices[0].x -= 0.5f;
    DecompositionSettings finer;
    finer.concavity = 10.0;
    const ShapeGeometry flat = own({{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 2, 1}, {0, 3, 2}}});
    struct Case {
        const char* what;
        ShapeGeometry geometry;
        DecompositionSettings settings;
        bool computes;
    };
    // In order: each case sees what the ones before it left in the cache.
    const Case cases[] = {
        {"a new mesh", blocks, {}, true},
        {"the same mesh again", blocks, {}, false},
        {"one vertex moved", moved, {}, true},
        {"other settings", blocks, finer, true},
        {"a mesh that fails", flat, {}, true},
        {"the failing mesh again", flat, {}, false},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = convex_decompositions_computed();
        convex_parts(c.geometry, c.settings);
        EXPECT_EQ(convex_decompositions_computed() - before, c.computes ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(convex_parts(blocks).size(), 2u) << "the kept parts are the parts";
    EXPECT_TRUE(convex_parts(flat).empty()) << "a kept failure is still a failure";
}

TEST(ColliderShape, EmptyGeometryMakesNoShape) {
    auto warn = [](const std::string&) { FAIL() << "no warning for a node without a mesh"; };
    EXPECT_FALSE(build_collider_shape({}, {ColliderShape::Box, false, "empty"}, warn));
}

}  // namespace
}  // namespace tavik
