/*
 * Checks how a mesh becomes a collision shape: which points and triangles are usable, what a build
 * falls back to when the requested kind fails, how convex decompositions are cached, and which
 * volume the result carries. Several tests hand build_collider_shape a geometry, a request and a
 * warning callback, then compare the resulting kind with the collected messages. The decomposition
 * cache outlives a single test, so the cache test empties it at its start and end and looks at
 * differences of the counter.
 */
#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "physics_fixtures.hpp"
#include "state/scene/physics/collider_shape.hpp"
#include "state/scene/physics/convex_decomposition.hpp"

namespace tavik {
namespace {

using testing::ball;
using testing::octahedron;
using testing::two_blocks;

TEST(ColliderShape, VolumeNeedsFourPointsOffOnePlane) {
    EXPECT_FALSE(spans_volume({}));
    EXPECT_FALSE(spans_volume({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_FALSE(spans_volume({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})) << "on one line";
    EXPECT_FALSE(spans_volume({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}})) << "in one plane";
    EXPECT_TRUE(spans_volume({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST(ColliderShape, ThinBoxesKeepTheirThicknessUnderTheMargin) {
    // The thinnest extent is 0.001, so the margin may take up at most half of it.
    EXPECT_LE(box_margin({1.0f, 0.001f, 1.0f}), 0.0005f);
    EXPECT_GT(box_margin({1.0f, 1.0f, 1.0f}), 0.01f) << "large boxes keep the library's margin";
}

TEST(ColliderShape, UnusableTrianglesAreDropped) {
    // Each triangle after the first breaks one rule: vertex 3 is infinite, vertices 0, 1 and 4 lie
    // on the x axis, and index 9 is past the five vertices. The first one must survive, so a bad
    // triangle may not discard the whole mesh.
    ShapeGeometry g{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {INFINITY, 0, 0}, {2, 0, 0}},
                    {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 1, 9}}};
    auto kept = usable_triangles(g);
    ASSERT_EQ(kept.size(), 1u) << "non-finite, collinear and out-of-range triangles go";
    EXPECT_EQ(kept[0], (Triangle{0, 1, 2}));
}

TEST(ColliderShape, BrokenMeshFallsBackOnlyForMovingBodies) {
    // The NaN corner spoils the only triangle and leaves three finite points, one too few to span
    // a volume, so neither a triangle mesh nor a hull can come of it.
    ShapeGeometry broken{{{NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}}};
    std::vector<std::string> warnings;
    auto warn = [&](const std::string& m) { warnings.push_back(m); };
    // The flag after the kind decides the outcome: with true the body ends without a collider,
    // with false the build goes on to a hull and then to a box.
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

    // Four points in the plane y = 0 fail as a decomposition and again as a hull, which accounts
    // for the two warnings before the box. The count relies on the first half having left the list
    // empty.
    ShapeGeometry flat{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 2, 1}, {0, 3, 2}}};
    auto fallback = build_collider_shape(flat, {ColliderShape::ConvexDecomposition, false, "sheet"}, warn);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->kind, ColliderShape::Box);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "physics: convex decomposition failed for 'sheet', using its convex hull");
}

TEST(ColliderShape, DecompositionIsComputedOncePerMeshContentAndSettings) {
    // The cache lives for the process: the test starts it empty.
    forget_convex_decompositions();
    const ShapeGeometry blocks = two_blocks();
    ShapeGeometry moved = blocks;
    // The counts of vertices and triangles stay the same, so a cache key made of counts alone
    // would fail the third case.
    moved.vertices[0].x -= 0.5f;
    DecompositionSettings finer;
    finer.concavity = 10.0;
    const ShapeGeometry flat{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 2, 1}, {0, 3, 2}}};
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
        // Taking the difference keeps the check independent of what the counter read before.
        const std::uint64_t before = convex_decompositions_computed();
        convex_parts(c.geometry, c.settings);
        EXPECT_EQ(convex_decompositions_computed() - before, c.computes ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(convex_parts(blocks).size(), 2u) << "the kept parts are the parts";
    EXPECT_TRUE(convex_parts(flat).empty()) << "a kept failure is still a failure";

    // Past the bound the least recently used mesh goes: of `moved` and `blocks`,
    // `blocks` was used last, so as many other meshes as make one too many push out `moved` alone.
    forget_convex_decompositions();
    convex_parts(moved);
    convex_parts(blocks);
    // This adds one mesh fewer than the bound. With a bound of 4 that is 3, and with `moved` and
    // `blocks` it makes 5, one too many. Each i gives a different vertex, so no two of these
    // meshes share an entry.
    for (std::size_t i = 0; i + 1 < kept_convex_decompositions; ++i)
        convex_parts(ShapeGeometry{{{static_cast<float>(i), 0, 0}}, {}});  // no triangles: quick to refuse
    std::uint64_t before = convex_decompositions_computed();
    // `blocks` has to be asked for before `moved`: it is the oldest entry by now, and computing
    // `moved` again first would push it out.
    convex_parts(blocks);
    EXPECT_EQ(convex_decompositions_computed() - before, 0u) << "the recently used one is kept";
    before = convex_decompositions_computed();
    convex_parts(moved);
    EXPECT_EQ(convex_decompositions_computed() - before, 1u) << "the least recently used one went";
    forget_convex_decompositions();
}

// A body weighs its density times its shape's own volume, not its bounds'.
TEST(ColliderShape, AMovingShapeHoldsItsOwnVolume) {
    const float sphere = 4.0f / 3.0f * std::numbers::pi_v<float>;
    // The octahedron's volume is 4/3 while its bounds are a cube of side 2 with volume 8, so the
    // results tell the two ways of weighing apart.
    ShapeGeometry open = octahedron();
    open.triangles.pop_back();
    ShapeGeometry turned = octahedron();
    // Swapping two corners reverses one triangle's winding: the surface has no hole, but its faces
    // no longer agree on which side is out.
    std::swap(turned.triangles[0][1], turned.triangles[0][2]);
    struct Case {
        std::string name;
        ShapeGeometry geometry;
        ColliderShape kind;
        float volume;
        float tolerance;
    };
    // The ball is made of flat faces, so its volume may be 3 percent off the sphere's 4.19, about
    // 0.13.
    const Case cases[] = {
        {"a hull", octahedron(), ColliderShape::ConvexHull, 4.0f / 3.0f, 1e-4f},
        {"a round hull", ball(), ColliderShape::ConvexHull, sphere, 0.03f * sphere},
        {"a closed mesh", octahedron(), ColliderShape::TriMesh, 4.0f / 3.0f, 1e-4f},
        {"a closed mesh split along its seams", octahedron(true), ColliderShape::TriMesh, 4.0f / 3.0f, 1e-4f},
        {"a round closed mesh", ball(), ColliderShape::TriMesh, sphere, 0.03f * sphere},
        {"an open mesh weighs as its bounds", open, ColliderShape::TriMesh, 8.0f, 1e-4f},
        {"a mesh with a triangle turned over weighs as its bounds", turned, ColliderShape::TriMesh, 8.0f, 1e-4f},
        {"a decomposition, its parts' volumes", two_blocks(), ColliderShape::ConvexDecomposition, 4.0f + 3.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = build_collider_shape(c.geometry, {c.kind, false, "body"}, [](const std::string&) {});
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->kind, c.kind);
        EXPECT_NEAR(shape->mass.volume, c.volume, c.tolerance);
    }
}

TEST(ColliderShape, EmptyGeometryMakesNoShape) {
    // FAIL needs a function that returns void, which this callback does.
    auto warn = [](const std::string&) { FAIL() << "no warning for a node without a mesh"; };
    EXPECT_FALSE(build_collider_shape({}, {ColliderShape::Box, false, "empty"}, warn));
}

}  // namespace
}  // namespace tavik
