/*
 * Casts rays at triangle trees and checks the answers against an exhaustive search over a
 * generated height field, then against a hand-written table around one triangle. Each tree comes
 * from build, whose result must be ok before it is dereferenced; cast then answers an optional
 * hit. The field serves both searches, so a disagreement points at the search and not at the
 * shape. The last test covers index lists that build refuses or keeps only in part.
 */
#include "helper/triangle_tree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <glm/gtx/intersect.hpp>

namespace tavik {
namespace {

using Tri = std::array<std::uint32_t, 3>;

// A bumpy height field of n x n quads (two triangles each), wound to face +y.
struct Terrain {
    std::vector<glm::vec3> positions;
    std::vector<Tri> triangles;
    explicit Terrain(int n) {
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                positions.emplace_back(float(x), std::sin(float(x) * 0.7f) * std::cos(float(z) * 0.4f), float(z));
        // Must match the fill order above: x runs fastest and a row holds n + 1 vertices, not n.
        // For n = 24, at(1, 2) is 2 * 25 + 1 = 51.
        const auto at = [n](int x, int z) { return std::uint32_t(z * (n + 1) + x); };
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // The two triangles share the diagonal from (x + 1, z) to (x, z + 1). The corner
                // order makes (b - a) x (c - a) point to +y; swapping two corners would turn the
                // face over.
                triangles.push_back({at(x, z), at(x, z + 1), at(x + 1, z)});
                triangles.push_back({at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
            }
    }
};

// Every triangle tried, through GLM's test: the nearest hit at t >= 0.
std::optional<std::pair<float, std::uint32_t>> brute_force(const Terrain& t, const Ray& ray) {
    std::optional<std::pair<float, std::uint32_t>> best;
    for (std::uint32_t i = 0; i < t.triangles.size(); ++i) {
        glm::vec2 bary;
        float distance = 0.0f;
        const Tri& tri = t.triangles[i];
        // The sign check comes second because distance is only written by the call before it; it
        // drops hits behind the origin.
        if (!glm::intersectRayTriangle(ray.origin, ray.direction, t.positions[tri[0]], t.positions[tri[1]],
                                       t.positions[tri[2]], bary, distance) ||
            distance < 0.0f)
            continue;
        // Strictly less, so of two triangles hit at the same distance the lower index stays. The
        // test therefore compares distances, not indices: on a shared edge either neighbour is a
        // right answer.
        if (!best || distance < best->first) best = {distance, i};
    }
    return best;
}

TEST(TriangleTree, FindsTheSameNearestTriangleAsTryingEveryOne) {
    const Terrain terrain(24);
    auto tree = TriangleTree::build(terrain.positions, terrain.triangles);
    ASSERT_TRUE(tree.ok()) << tree.error().message();
    // No triangle of the field is degenerate, so all 24 * 24 * 2 = 1152 are kept.
    EXPECT_EQ(tree->triangle_count(), terrain.triangles.size());

    std::mt19937 random(7);
    // The field spans 0 to 24, so origins reach 2 units past each side and some rays miss; both
    // searches must agree on those too.
    std::uniform_real_distribution<float> across(-2.0f, 26.0f);
    std::uniform_real_distribution<float> tilt(-0.6f, 0.6f);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        // Steep rays from above, and grazing ones that cross many leaves.
        const bool grazing = i % 4 == 0;
        // Heights stay within -1 and 1: steep rays start clear above the field, grazing ones at
        // 0.3 between the bumps. The direction is normalized, so the tolerances below are lengths.
        const Ray ray{{across(random), grazing ? 0.3f : 5.0f, across(random)},
                      glm::normalize(glm::vec3(tilt(random), grazing ? -0.05f : -1.0f, tilt(random)))};
        const auto expected = brute_force(terrain, ray);
        // Two-sided, since a grazing ray can start beneath a bump and meet a face from behind.
        const auto hit = tree->cast(ray, true);
        ASSERT_EQ(hit.has_value(), expected.has_value()) << "ray " << i;
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(hit->distance, expected->first, 1e-4f) << "ray " << i;
        const glm::vec3 point = ray.origin + ray.direction * hit->distance;
        const Tri& tri = terrain.triangles[hit->triangle];
        const glm::vec3 a = terrain.positions[tri[0]], b = terrain.positions[tri[1]], c = terrain.positions[tri[2]];
        // x weighs b, y weighs c, and a takes the rest. A wrong triangle index or swapped weights
        // would put this point away from the one along the ray.
        const glm::vec3 from_bary = a + hit->barycentric.x * (b - a) + hit->barycentric.y * (c - a);
        EXPECT_NEAR(glm::length(point - from_bary), 0.0f, 1e-4f) << "ray " << i;
    }
    EXPECT_GT(hits, 200);  // most rays meet the field: the comparison is not empty
}

TEST(TriangleTree, SidesDirectionsAndLimits) {
    // One triangle in the plane z = 0, wound to face +z.
    const std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Tri> triangles{{0, 1, 2}};
    auto tree = TriangleTree::build(positions, triangles);
    ASSERT_TRUE(tree.ok());
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Ray ray;
        bool two_sided;
        float limit;
        std::optional<float> distance;
        bool back_face;
    };
    // Distance counts in multiples of the direction: from z = 2 along (0, 0, -4) the plane is
    // reached at 0.5. The point (0.8, 0.8) lies inside the bounding square but past the slanted
    // edge, as x + y = 1.6 exceeds 1. The parallel ray runs within the plane, right across the
    // triangle, and still counts as a miss.
    const Case cases[] = {
        {"front face", {{0.2f, 0.2f, 2}, {0, 0, -1}}, false, inf, 2.0f, false},
        {"back face, one-sided", {{0.2f, 0.2f, -2}, {0, 0, 1}}, false, inf, std::nullopt, false},
        {"back face, two-sided", {{0.2f, 0.2f, -2}, {0, 0, 1}}, true, inf, 2.0f, true},
        {"distance is the ray parameter", {{0.2f, 0.2f, 2}, {0, 0, -4}}, false, inf, 0.5f, false},
        {"behind the origin", {{0.2f, 0.2f, 2}, {0, 0, 1}}, true, inf, std::nullopt, false},
        {"origin on the face", {{0.2f, 0.2f, 0}, {0, 0, -1}}, false, inf, 0.0f, false},
        {"beside the triangle", {{0.8f, 0.8f, 2}, {0, 0, -1}}, true, inf, std::nullopt, false},
        {"parallel to the plane", {{-1, 0.2f, 0}, {1, 0, 0}}, true, inf, std::nullopt, false},
        {"beyond the limit", {{0.2f, 0.2f, 2}, {0, 0, -1}}, false, 1.5f, std::nullopt, false},
        {"no direction", {{0.2f, 0.2f, 2}, {0, 0, 0}}, true, inf, std::nullopt, false},
        {"direction not a number", {{0.2f, 0.2f, 2}, {0, 0, std::nanf("")}}, true, inf, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto hit = tree->cast(c.ray, c.two_sided, c.limit);
        ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.what;
        if (!hit) continue;
        EXPECT_FLOAT_EQ(hit->distance, *c.distance) << c.what;
        EXPECT_EQ(hit->back_face, c.back_face) << c.what;
        // The normal follows the winding and is not turned towards the ray: the back-face hit
        // expects +z as well.
        EXPECT_EQ(hit->normal, glm::vec3(0, 0, 1)) << c.what;
    }
}

TEST(TriangleTree, RefusesIndicesPastThePositionsAndLeavesOutUnhittableTriangles) {
    const std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 0, std::nanf("")}};
    // Five positions allow indices 0 to 4, so 5 is the first one out of range. One bad triangle
    // refuses the whole list, and the message counts triangles from zero.
    const std::vector<Tri> past_the_end{{0, 1, 2}, {0, 1, 5}};
    auto refused = TriangleTree::build(positions, past_the_end);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "triangle 1 uses vertex 5, but there are 5 vertices");

    // A line (no area) and a corner that is not a number come before the one
    // real triangle, which keeps its own index.
    const std::vector<Tri> mixed{{0, 1, 3}, {0, 1, 4}, {0, 1, 2}};
    auto tree = TriangleTree::build(positions, mixed);
    ASSERT_TRUE(tree.ok());
    // The count covers only the triangles kept, while a hit reports the index in the caller's
    // list: 2 here, not 0.
    EXPECT_EQ(tree->triangle_count(), 1u);
    const auto hit = tree->cast({{0.2f, 0.2f, 1}, {0, 0, -1}}, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->triangle, 2u);

    // No triangles is a valid input: the build succeeds and the cast simply misses.
    auto empty = TriangleTree::build(positions, {});
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(empty->cast({{0, 0, 1}, {0, 0, -1}}, true));
}

}  // namespace
}  // namespace tavik
