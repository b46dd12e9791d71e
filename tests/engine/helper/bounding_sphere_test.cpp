/*
 * Checks how bounding spheres are merged, first two at a time and then over the instance matrices
 * of one mesh. Expected values come from hand-worked numbers or from the local enclosing() helper,
 * which derives the smallest sphere directly. The matrix tests start from an optional accumulator
 * sphere, move the mesh's box or sphere by each matrix and grow the accumulator step by step, so
 * the order of merging can affect the result. The last test drives the indexed variant and
 * compares growing a kept sphere with a rebuild from nothing.
 */
#include "helper/bounding_sphere.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace tavik {
namespace {

constexpr float tolerance = 1e-5f;

// Compares component by component, so a failure shows which coordinate is off. The ASSERT leaves
// this helper before an empty optional is dereferenced, but it does not end the calling test.
void expect_sphere_near(const std::optional<BoundingSphere>& actual, const BoundingSphere& expected,
                        float tol = tolerance) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->center.x, expected.center.x, tol);
    EXPECT_NEAR(actual->center.y, expected.center.y, tol);
    EXPECT_NEAR(actual->center.z, expected.center.z, tol);
    EXPECT_NEAR(actual->radius, expected.radius, tol);
}

// The smallest sphere around two spheres, worked out directly.
BoundingSphere enclosing(const BoundingSphere& a, const BoundingSphere& b) {
    // Containment is tested before the general formula. When the centres coincide d is 0 and one
    // of the two radii is at least the other, so one of the early returns is taken and the
    // division by d below is not reached.
    const float d = glm::length(b.center - a.center);
    if (d + b.radius <= a.radius) return a;
    if (d + a.radius <= b.radius) return b;
    // The new diameter runs from the far side of a to the far side of b. For unit spheres at x = 0
    // and x = 4 it is 4 + 1 + 1 = 6, so the radius is 3 and the centre moves 3 - 1 = 2 from a
    // towards b.
    const float radius = (d + a.radius + b.radius) / 2.0f;
    return {a.center + (radius - a.radius) * (b.center - a.center) / d, radius};
}

// Centred on the origin with half extents (1, 2, 3), all different, so a scale applied to the
// wrong axis changes the radius.
const MeshBounds box_bounds{BoundingBox{{-1, -2, -3}, {1, 2, 3}}, std::nullopt};
// With radius 1 at the origin, the merged radius under a single scale matrix is the scale factor
// itself.
const MeshBounds unit_sphere_bounds{std::nullopt, BoundingSphere{{0, 0, 0}, 1}};

TEST(MergeSphere, MatchesTheEnclosingSphereEitherOrder) {
    struct Case {
        BoundingSphere a, b;
    };
    const std::vector<Case> cases = {
        {{{0, 0, 0}, 1}, {{4, 0, 0}, 1}},        // apart: centre (2, 0, 0), radius 3
        {{{0, 0, 0}, 5}, {{1, 1, 0}, 1}},        // b inside a
        {{{1, 2, 3}, 0.5f}, {{0, 0, 0}, 10}},    // a inside b
        {{{-3, 1, 2}, 2}, {{4, -1, 0.5f}, 3}},   // overlapping, off-axis
        {{{0, 0, 0}, 1}, {{0, 0, 2}, 1}},        // touching
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.radius << " / " << c.b.radius);
        // The smallest sphere around two others does not depend on their order, so both calls are
        // held to the same expected value. The tolerance is wider than the default because the two
        // orders round differently.
        expect_sphere_near(bounds::merge_sphere(c.a, c.b), enclosing(c.a, c.b), 1e-4f);
        expect_sphere_near(bounds::merge_sphere(c.b, c.a), enclosing(c.a, c.b), 1e-4f);
    }
    // A literal answer besides the computed ones, so that a mistake shared by enclosing() and the
    // engine would still show.
    expect_sphere_near(bounds::merge_sphere(BoundingSphere{{0, 0, 0}, 1}, BoundingSphere{{4, 0, 0}, 1}),
                       {{2, 0, 0}, 3});
}

TEST(MergeSphere, NoAccumulatorAndCoincidentCentres) {
    // With no accumulator the added sphere comes back unchanged, which is why exact equality can
    // be asked for.
    EXPECT_EQ(bounds::merge_sphere(std::nullopt, BoundingSphere{{1, 2, 3}, 4}), (BoundingSphere{{1, 2, 3}, 4}));
    // Coincident centres give no direction to move in, so the centre stays and the larger radius
    // wins, whichever side it is on.
    EXPECT_EQ(bounds::merge_sphere(BoundingSphere{{1, 1, 1}, 2}, BoundingSphere{{1, 1, 1}, 3}),
              (BoundingSphere{{1, 1, 1}, 3}));
    EXPECT_EQ(bounds::merge_sphere(BoundingSphere{{1, 1, 1}, 3}, BoundingSphere{{1, 1, 1}, 2}),
              (BoundingSphere{{1, 1, 1}, 3}));
    // A NaN centre counts as the same point rather than poisoning the accumulator.
    const float nan = std::nanf("");
    EXPECT_EQ(bounds::merge_sphere(BoundingSphere{{0, 0, 0}, 1}, BoundingSphere{{nan, 0, 0}, 0.5f}),
              (BoundingSphere{{0, 0, 0}, 1}));
}

TEST(MergeBoundingSpheres, NothingToMergeReturnsTheStart) {
    // A hundred matrices, so an empty result comes from the mesh having neither box nor sphere and
    // not from a lack of copies.
    const std::vector<glm::mat4> many(100, glm::mat4(1.0f));
    EXPECT_EQ(bounds::merge_bounding_spheres(MeshBounds{}, std::nullopt, many), std::nullopt);
    const BoundingSphere start{{1, 2, 3}, 0.5f};
    EXPECT_EQ(bounds::merge_bounding_spheres(MeshBounds{}, start, many), start);
    EXPECT_EQ(bounds::merge_bounding_spheres(box_bounds, start, {}), start);
    EXPECT_EQ(bounds::merge_bounding_spheres(box_bounds, std::nullopt, {}), std::nullopt);
}

TEST(MergeBoundingSpheres, BoxAndSphereUnderScale) {
    const std::vector<glm::mat4> identity = {glm::mat4(1.0f)};
    // The sphere of a box reaches its corners: |(1, 2, 3)| = √(1 + 4 + 9).
    expect_sphere_near(bounds::merge_bounding_spheres(box_bounds, std::nullopt, identity), {{0, 0, 0}, std::sqrt(14.0f)});

    // Scaling x by 2 stretches the box's half extents per axis: |(2, 2, 3)|, not 2·√14.
    const std::vector<glm::mat4> stretched = {glm::scale(glm::mat4(1.0f), {2, 1, 1})};
    expect_sphere_near(bounds::merge_bounding_spheres(box_bounds, std::nullopt, stretched),
                       {{0, 0, 0}, std::sqrt(17.0f)});
    // A sphere stays a sphere under uneven scaling, so its radius takes the largest axis scale,
    // here 2, to cover the stretched shape.
    expect_sphere_near(bounds::merge_bounding_spheres(unit_sphere_bounds, std::nullopt, stretched), {{0, 0, 0}, 2});

    // The box centre and the sphere centre are moved as points.
    const MeshBounds offset_box{BoundingBox{{1, 1, 1}, {3, 3, 3}}, std::nullopt};
    // The rightmost factor acts first: the box is turned about the origin and then shifted by 10
    // along x. Rotation keeps lengths, so the half extents (1, 1, 1) still give radius √3.
    const std::vector<glm::mat4> moved = {glm::translate(glm::mat4(1.0f), {10, 0, 0}) *
                                          glm::rotate(glm::mat4(1.0f), 1.0f, glm::vec3(0, 0, 1))};
    // The w of 1 lets the translation column take part; with 0 the centre would be turned but not
    // shifted.
    const glm::vec3 centre = glm::vec3(moved[0] * glm::vec4(2, 2, 2, 1));
    expect_sphere_near(bounds::merge_bounding_spheres(offset_box, std::nullopt, moved), {centre, std::sqrt(3.0f)});
}

TEST(MergeBoundingSpheres, CopiesAtTheSamePlaceAndApart) {
    const std::vector<glm::mat4> same = {glm::mat4(1.0f), glm::mat4(1.0f)};
    // The second copy lies exactly on the accumulator and must not enlarge it.
    expect_sphere_near(bounds::merge_bounding_spheres(unit_sphere_bounds, std::nullopt, same), {{0, 0, 0}, 1});

    const std::vector<glm::mat4> apart = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), {4, 0, 0})};
    // The copies span x = -1 to 5, hence centre 2 and radius 3.
    expect_sphere_near(bounds::merge_bounding_spheres(unit_sphere_bounds, std::nullopt, apart), {{2, 0, 0}, 3});

    // A small copy inside a large one, added in either order.
    const std::vector<glm::mat4> big_then_small = {glm::scale(glm::mat4(1.0f), {5, 5, 5}),
                                                   glm::translate(glm::mat4(1.0f), {1, 0, 0})};
    const std::vector<glm::mat4> small_then_big = {big_then_small[1], big_then_small[0]};
    // The small copy reaches x = 2 at most, well inside radius 5. Here the accumulator must stay
    // as it is, and in the reversed order below it must be replaced by the larger sphere.
    expect_sphere_near(bounds::merge_bounding_spheres(unit_sphere_bounds, std::nullopt, big_then_small),
                       {{0, 0, 0}, 5}, 1e-4f);
    expect_sphere_near(bounds::merge_bounding_spheres(unit_sphere_bounds, std::nullopt, small_then_big),
                       {{0, 0, 0}, 5}, 1e-4f);
}

TEST(MergeBoundingSpheres, BoxSphereGoesBeforeTheMeshSphere) {
    // Three spheres off one line: the merge is not associative, so the order shows.
    const MeshBounds both{BoundingBox{{-1, -1, -1}, {1, 1, 1}}, BoundingSphere{{0, 3, 0}, 1}};
    const BoundingSphere start{{5, 0, 0}, 1};
    // What the box of this mesh should turn into: its half extents (1, 1, 1) give radius √3.
    const BoundingSphere box{{0, 0, 0}, std::sqrt(3.0f)};
    const BoundingSphere sphere{{0, 3, 0}, 1};
    const BoundingSphere box_first = bounds::merge_sphere(bounds::merge_sphere(start, box), sphere);
    const BoundingSphere sphere_first = bounds::merge_sphere(bounds::merge_sphere(start, sphere), box);
    // Guards the test itself: if both orders gave nearly the same centre, the comparison below
    // could not tell which one was used.
    ASSERT_GT(glm::length(box_first.center - sphere_first.center), 0.01f);

    const std::vector<glm::mat4> identity = {glm::mat4(1.0f)};
    // Zero tolerance asks for identical floats. That is possible because box_first is built from
    // the same merge_sphere steps in the same order.
    expect_sphere_near(bounds::merge_bounding_spheres(both, start, identity), box_first, 0.0f);
}

TEST(MergeBoundingSpheres, NanAxisLengthIsPassedOverInTheLargestScale) {
    glm::mat4 m(1.0f);
    // The columns have lengths NaN, 2 and 1, so the largest usable scale is 2. A plain comparison
    // chain could let the NaN through, depending on the order of its operands.
    m[0] = glm::vec4(std::nanf(""), 0, 0, 0);
    m[1] = glm::vec4(0, 2, 0, 0);
    const std::vector<glm::mat4> matrices = {m};
    const auto merged = bounds::merge_bounding_spheres(unit_sphere_bounds, std::nullopt, matrices);
    ASSERT_TRUE(merged.has_value());
    // The centre is left unchecked: multiplying the NaN column by a zero coordinate still gives
    // NaN, so x has no meaningful value here.
    EXPECT_EQ(merged->radius, 2.0f);
}

TEST(MergeBoundingSpheresIndexed, SkipsIndicesPastTheEnd) {
    const std::vector<glm::mat4> matrices = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), {4, 0, 0}),
                                             glm::translate(glm::mat4(1.0f), {-100, 0, 0})};
    // Three matrices exist, so 3 and 99 are out of range. What remains is 1 and 0, the copies at x
    // = 4 and x = 0; the copy at -100 is not listed and must not pull the sphere towards it.
    const std::vector<std::uint32_t> indices = {1, 3, 0, 99};
    expect_sphere_near(bounds::merge_bounding_spheres_b(unit_sphere_bounds, std::nullopt, indices, matrices),
                       {{2, 0, 0}, 3});
    // Growing a kept sphere by an appended copy equals the full rebuild.
    const auto kept = bounds::merge_bounding_spheres(unit_sphere_bounds, std::nullopt,
                                                     std::span(matrices).first(2));
    const std::vector<std::uint32_t> appended = {2};
    // The kept sphere has centre (2, 0, 0) and radius 3. Adding the copy at x = -100 gives radius
    // (102 + 3 + 1) / 2 = 53 and centre x = -48. A rebuild agrees because it meets the same copies
    // in the same order.
    expect_sphere_near(bounds::merge_bounding_spheres_b(unit_sphere_bounds, kept, appended, matrices),
                       *bounds::merge_bounding_spheres(unit_sphere_bounds, std::nullopt, matrices));
    EXPECT_EQ(bounds::merge_bounding_spheres_b(MeshBounds{}, std::nullopt, indices, matrices), std::nullopt);
}

}  // namespace
}  // namespace tavik
