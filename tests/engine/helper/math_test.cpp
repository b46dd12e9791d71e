/*
 * Compares the engine's matrix, quaternion, ray and weight functions with the same results
 * obtained from GLM or worked out by hand. Expected values are built by a separate route where
 * possible, so an error in one function is not hidden by a matching one in another. Conventions
 * are fixed along the way: angles are in radians, Euler rotations apply X first, and looking means
 * turning -Z. The rest covers degenerate input such as zero scale, parallel axes, w = 0 and lists
 * of unequal length.
 */
#include "helper/math.hpp"

#include <gtest/gtest.h>

#include "engine/helper/glm_expect.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace tavik {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float tolerance = testing_support::glm_tolerance;

using testing_support::expect_mat_near;
using testing_support::expect_same_rotation;
using testing_support::expect_vec_near;

// Radians as (x, y, z): no turn, a quarter turn about each single axis, then mixed, negative and
// half-turn angles.
const std::vector<glm::vec3> euler_cases = {
    {0.0f, 0.0f, 0.0f},        {pi / 2, 0.0f, 0.0f},  {0.0f, pi / 2, 0.0f}, {0.0f, 0.0f, pi / 2},
    {0.3f, -1.2f, 2.5f},       {-2.0f, 0.7f, -0.4f},  {pi, pi / 3, -pi},    {1.0f, 2.0f, 3.0f},
};

// The expected matrix is formed twice, as a product of single-axis matrices and by chained
// `glm::rotate` calls.
TEST(MathEuler, MatchesIndependentAxisCompositions) {
    for (const glm::vec3& a : euler_cases) {
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
        const glm::mat4 actual = math::matrix_from_euler_angles(a);
        expect_mat_near(actual, glm::eulerAngleZ(a.z) * glm::eulerAngleY(a.y) * glm::eulerAngleX(a.x));
        // `glm::rotate` multiplies on the right, so calling it for Z, then Y, then X gives
        // Rz·Ry·Rx, in which X acts on a vector first.
        const glm::mat4 by_rotate = glm::rotate(glm::rotate(glm::rotate(glm::mat4(1.0f), a.z, {0, 0, 1}), a.y,
                                                            {0, 1, 0}),
                                                a.x, {1, 0, 0});
        expect_mat_near(actual, by_rotate);
    }
}

TEST(MathEuler, AxisOrderAndHandedness) {
    // +Y about X by 90° goes to +Z; +X about Z by 90° goes to +Y.
    expect_vec_near(glm::vec3(math::matrix_from_euler_angles({pi / 2, 0, 0}) * glm::vec4(0, 1, 0, 0)), {0, 0, 1});
    expect_vec_near(glm::vec3(math::matrix_from_euler_angles({0, 0, pi / 2}) * glm::vec4(1, 0, 0, 0)), {0, 1, 0});
    // X is applied first: (a, b, 0) is Ry(b)·Rx(a), which differs from Rx(a)·Ry(b).
    const float a = 0.8f, b = -1.1f;
    // Two non-zero angles are needed here, as a single turn gives the same matrix in either order.
    const glm::mat4 m = math::matrix_from_euler_angles({a, b, 0});
    expect_mat_near(m, glm::eulerAngleY(b) * glm::eulerAngleX(a));
    const glm::mat4 wrong_order = glm::eulerAngleX(a) * glm::eulerAngleY(b);
    // GLM indexes by column, then row. These entries are 0 and -sin a in the right order, but sin
    // a·sin b and -sin a·cos b in the wrong one. With the given angles the differences are about
    // 0.64 and 0.39, well above 0.1, so the test can tell the two orders apart.
    EXPECT_GT(std::abs(m[0][1] - wrong_order[0][1]) + std::abs(m[2][1] - wrong_order[2][1]), 0.1f);
}

TEST(MathTrs, MatchesGlmForUnitRotations) {
    struct Case {
        glm::vec3 t;
        glm::quat r;
        glm::vec3 s;
    };
    // `glm::angleAxis` expects a unit axis, hence the normalising. The scales are uneven in two
    // cases, so swapping rotation and scale would change the matrix.
    const std::vector<Case> cases = {
        {{1, 2, 3}, glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, -1))), {2, 3, 4}},
        {{-5, 0, 0.5f}, glm::angleAxis(pi, glm::vec3(0, 1, 0)), {1, 1, 1}},
        {{0, 0, 0}, glm::angleAxis(-2.1f, glm::normalize(glm::vec3(-3, 1, 1))), {0.5f, 0.25f, 8}},
    };
    for (const Case& c : cases) {
        // Read from the right: scale first, then rotation, then translation.
        const glm::mat4 expected =
            glm::translate(glm::mat4(1.0f), c.t) * glm::mat4_cast(c.r) * glm::scale(glm::mat4(1.0f), c.s);
        expect_mat_near(math::trs_matrix({c.t, c.r, c.s}), expected, 1e-4f);
        expect_mat_near(math::quat_matrix(c.r), glm::mat4_cast(c.r));
    }
}

// A part that is absent acts as the identity, and the zero tolerance asks for exact results. GLM's
// quaternion constructor takes w first, so `quat(2, 0, 0, 0)` has w = 2; it is not normalised, and
// its squared length 2² = 4 ends up on the diagonal.
TEST(MathTrs, AbsentPartsAndUnnormalisedQuaternion) {
    expect_mat_near(math::trs_matrix({}), glm::mat4(1.0f), 0.0f);
    expect_mat_near(math::trs_matrix({std::nullopt, std::nullopt, glm::vec3(2, 2, 2)}),
                    glm::mat4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1), 0.0f);
    expect_mat_near(math::trs_matrix({glm::vec3(1, 2, 3), std::nullopt, std::nullopt}),
                    glm::translate(glm::mat4(1.0f), {1, 2, 3}), 0.0f);
    // (0, 0, 0, 2) is used as it is: a uniform scale of 4.
    expect_mat_near(math::trs_matrix({std::nullopt, glm::quat(2, 0, 0, 0), std::nullopt}),
                    glm::mat4(4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1), 0.0f);
}

TEST(MathDecompose, RoundTripsAgainstGlmDecompose) {
    // Three of the rotations are close to a half turn, where the trace of the matrix is negative
    // and w is close to zero.
    const std::vector<TrsParts> cases = {
        {glm::vec3(1, -2, 3), glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 1, 0))), glm::vec3(1, 2, 3)},
        {glm::vec3(0, 0, 0), glm::angleAxis(pi * 0.999f, glm::vec3(1, 0, 0)), glm::vec3(0.1f, 0.1f, 0.1f)},
        {glm::vec3(10, 20, 30), glm::angleAxis(pi * 0.9f, glm::vec3(0, 1, 0)), glm::vec3(5, 1, 2)},
        {glm::vec3(-1, 0, 4), glm::angleAxis(pi * 0.95f, glm::normalize(glm::vec3(0, 1, 3))), glm::vec3(1, 1, 7)},
    };
    for (const TrsParts& c : cases) {
        // Built with GLM alone, so a mistake shared by `trs_matrix` and `decompose_trs` cannot
        // cancel out.
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), *c.translation) * glm::mat4_cast(*c.rotation) *
                            glm::scale(glm::mat4(1.0f), *c.scale);
        glm::vec3 ref_scale, ref_translation, skew;
        glm::quat ref_rotation;
        glm::vec4 perspective;
        // Must succeed before the outputs are used as references.
        ASSERT_TRUE(glm::decompose(m, ref_scale, ref_rotation, ref_translation, skew, perspective));

        const TrsParts parts = math::decompose_trs(m);
        // The parts are optionals, so they are checked before being dereferenced below.
        ASSERT_TRUE(parts.translation && parts.rotation && parts.scale);
        expect_vec_near(*parts.translation, ref_translation, 1e-4f);
        expect_vec_near(*parts.scale, ref_scale, 1e-4f);
        expect_same_rotation(*parts.rotation, ref_rotation, 1e-4f);
        expect_same_rotation(*parts.rotation, *c.rotation, 1e-4f);
    }
}

TEST(MathDecompose, ZeroScaleColumnStaysZero) {
    // The first column of the 3x3 part is all zero. Dividing it by its length would give NaN,
    // which the finite check on the rotation would expose.
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), {1, 2, 3}) * glm::scale(glm::mat4(1.0f), {0, 2, 1});
    const TrsParts parts = math::decompose_trs(m);
    expect_vec_near(*parts.scale, {0, 2, 1});
    EXPECT_TRUE(std::isfinite(parts.rotation->w));
    expect_vec_near(*parts.translation, {1, 2, 3});
}

TEST(MathRotation, FromMatrixCoversEveryTraceBranch) {
    // Half turns make the trace negative and pick the x, y or z branch.
    const std::vector<glm::quat> cases = {
        glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 3))),
        glm::angleAxis(pi, glm::vec3(1, 0, 0)),
        glm::angleAxis(pi, glm::vec3(0, 1, 0)),
        glm::angleAxis(pi, glm::vec3(0, 0, 1)),
        glm::angleAxis(2.9f, glm::normalize(glm::vec3(1, 0.2f, 0.1f))),
        glm::angleAxis(2.9f, glm::normalize(glm::vec3(0.1f, 1, 0.3f))),
        glm::angleAxis(2.9f, glm::normalize(glm::vec3(0.2f, 0.1f, 1))),
    };
    // The trace of a rotation is 1 + 2·cos(angle): about 2.91 for 0.3, -1 for a half turn and
    // -0.94 for 2.9. Among the negative ones, the dominant axis decides which component is
    // computed first.
    for (const glm::quat& q : cases) {
        // Scaling on the right stretches the columns by 3, 0.5 and 2, which the function must
        // divide out before it reads the rotation.
        glm::mat4 m = glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), {3, 0.5f, 2});
        // A translation that must not leak into either result; the matrix expected from
        // `normalized_basis` has none.
        m[3] = glm::vec4(7, 8, 9, 1);
        const glm::quat actual = math::rotation_from_matrix(m);
        expect_same_rotation(actual, glm::quat_cast(glm::mat3_cast(q)));
        EXPECT_NEAR(glm::length(actual), 1.0f, tolerance);
        expect_mat_near(math::normalized_basis(m), glm::mat4_cast(q));
    }
}

TEST(MathLookRotation, MatchesGlmLookAtAndTurnsMinusZ) {
    // Neither vector needs unit length or a right angle to the other. Looking along +Z is the half
    // turn away from the default direction.
    const std::vector<std::pair<glm::vec3, glm::vec3>> cases = {
        {{0, 0, -1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},   {{0.3f, -0.5f, 0.8f}, {0, 1, 0}},
        {{-2, 1, 3}, {0, 0, 1}},  {{0, 0, 1}, {0, 1, 0}},   {{1, 1, 1}, {1, 0, 0}},
    };
    for (const auto& [d, u] : cases) {
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
        const glm::quat q = math::look_rotation(d, u);
        // GLM needs a unit direction, so the inputs are normalised for it, while `look_rotation`
        // gets them as they are.
        expect_same_rotation(q, glm::quatLookAtRH(glm::normalize(d), glm::normalize(u)));
        expect_vec_near(q * glm::vec3(0, 0, -1), glm::normalize(d));
    }
    // The default view direction must give the identity exactly, hence the tolerance of 0.
    expect_same_rotation(math::look_rotation({0, 0, -1}, {0, 1, 0}), glm::quat(1, 0, 0, 0), 0.0f);
}

TEST(MathLookRotation, ParallelUpFallsBackToOtherSideAxes) {
    // Up along the direction: X = up × (0, 0, 1) = (1, 0, 0).
    const glm::quat up_parallel = math::look_rotation({0, 1, 0}, {0, 1, 0});
    // Direction × up is zero here and gives no side axis, so the X axis checked is the one from
    // the fallback.
    expect_vec_near(up_parallel * glm::vec3(1, 0, 0), {1, 0, 0});
    expect_vec_near(up_parallel * glm::vec3(0, 0, -1), {0, 1, 0});
    // Up along Z as well: X = (1, 0, 0) directly.
    const glm::quat both_parallel = math::look_rotation({0, 0, 1}, {0, 0, 1});
    // Here up × (0, 0, 1) is zero too. Keeping X and sending -Z to +Z makes the result a half turn
    // about X.
    expect_vec_near(both_parallel * glm::vec3(1, 0, 0), {1, 0, 0});
    expect_vec_near(both_parallel * glm::vec3(0, 0, -1), {0, 0, 1});
}

TEST(MathRay, AffineAndProjectiveMatrices) {
    const glm::mat4 affine = glm::translate(glm::mat4(1.0f), {1, 2, 3}) *
                             glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0, 1, 0)) *
                             glm::scale(glm::mat4(1.0f), {2, 2, 2});
    const Ray moved = math::transform_ray({{1, 0, 0}, {0, 0, -1}}, affine);
    // The origin is a point with w = 1 and picks up the translation; the direction has w = 0 and
    // does not. The scale of 2 stays in the direction, which is not normalised again.
    expect_vec_near(moved.origin, glm::vec3(affine * glm::vec4(1, 0, 0, 1)));
    expect_vec_near(moved.direction, glm::vec3(affine * glm::vec4(0, 0, -1, 0)));

    const glm::mat4 projection = glm::perspective(1.0f, 1.5f, 0.1f, 100.0f);
    const Ray projected = math::transform_ray({{0.5f, 0.5f, -2}, {0, 0, -1}}, projection);
    // A perspective matrix puts -z into w, so the point at z = -2 gets w = 2 and its coordinates
    // are halved by the division.
    const glm::vec4 clip = projection * glm::vec4(0.5f, 0.5f, -2, 1);
    expect_vec_near(projected.origin, glm::vec3(clip) / clip.w);
    expect_vec_near(projected.direction, {0, 0, 0});  // its w left 0

    // The point (4, 5, 6) maps to (4, 5, 6, 0). The origin becomes exactly zero, where dividing by
    // w would give infinities.
    glm::mat4 flat(1.0f);
    flat[3][3] = 0.0f;  // points map to w = 0
    EXPECT_EQ(math::transform_ray({{4, 5, 6}, {1, 0, 0}}, flat).origin, glm::vec3(0.0f));
}

TEST(MathWeights, LerpAndCubicSplineEndpointsAndMidpoint) {
    const std::vector<float> a = {0.0f, 1.0f, -2.0f}, b = {1.0f, 3.0f, 2.0f};
    EXPECT_EQ(math::lerp_weights(a, b, 0.0f), a);
    EXPECT_EQ(math::lerp_weights(a, b, 1.0f), b);
    // Element by element: 0 + 0.25·1 = 0.25, 1 + 0.25·2 = 1.5 and -2 + 0.25·4 = -1. All of these
    // are exact in binary, so plain equality works.
    EXPECT_EQ(math::lerp_weights(a, b, 0.25f), (std::vector<float>{0.25f, 1.5f, -1.0f}));
    EXPECT_TRUE(math::lerp_weights({}, {}, 0.5f).empty());

    // `b0` is the tangent leaving `k0` and `a1` the one arriving at `k1`. Both are multiplied by
    // the interval length, the second argument, and drop out at t = 0 and t = 1, where the result
    // equals the key exactly.
    const std::vector<float> k0 = {1.0f, 0.0f}, b0 = {4.0f, -1.0f}, a1 = {2.0f, 3.0f}, k1 = {0.0f, 5.0f};
    EXPECT_EQ(math::cubic_spline_weights(0.0f, 2.0f, k0, b0, a1, k1), k0);
    EXPECT_EQ(math::cubic_spline_weights(1.0f, 2.0f, k0, b0, a1, k1), k1);
    // At t = 0.5 the basis is 0.5, dt/8, 0.5, −dt/8.
    const std::vector<float> mid = math::cubic_spline_weights(0.5f, 2.0f, k0, b0, a1, k1);
    // With an interval of 2 the tangent factor dt/8 is 0.25, so the two results are 1.0 and 1.5.
    EXPECT_FLOAT_EQ(mid[0], 0.5f * 1 + 0.25f * 4 + 0.5f * 0 - 0.25f * 2);
    EXPECT_FLOAT_EQ(mid[1], 0.5f * 0 + 0.25f * -1 + 0.5f * 5 - 0.25f * 3);
}

// Lists of different lengths (file data) use the shorter length.
TEST(MathWeights, ListsOfDifferentLengthGiveTheShorterLength) {
    const std::vector<float> a = {1.0f, 2.0f}, b = {3.0f};
    // (1 + 3) / 2 = 2; the unmatched second weight is dropped, whichever side the longer list is
    // on.
    EXPECT_EQ(math::lerp_weights(a, b, 0.5f), std::vector<float>{2.0f});
    EXPECT_EQ(math::lerp_weights(b, a, 0.5f), std::vector<float>{2.0f});
    // All four lists count: the tangents have two entries, so the result has two although the keys
    // have three and four.
    const std::vector<float> k0 = {1.0f, 1.0f, 1.0f}, none = {0.0f, 0.0f}, k1 = {5.0f, 5.0f, 5.0f, 5.0f};
    EXPECT_EQ(math::cubic_spline_weights(0.0f, 1.0f, k0, none, none, k1), (std::vector<float>{1.0f, 1.0f}));
    // An empty tangent list empties the result, even at t = 1 where the tangents carry no weight.
    EXPECT_TRUE(math::cubic_spline_weights(1.0f, 1.0f, k0, {}, none, k1).empty());
}

TEST(MathGuard, SmallMagnitudesBecomeTinyPositive) {
    EXPECT_EQ(math::guard_small(0.0f), 1e-8f);
    // The sign is lost: a small negative value turns into the positive 1e-8. -1e-6 is already
    // large enough and stays, so the limit lies above 5e-7 and no higher than 1e-6.
    EXPECT_EQ(math::guard_small(-5e-7f), 1e-8f);
    EXPECT_EQ(math::guard_small(-1e-6f), -1e-6f);
    // Vectors are guarded component by component, so the 2 is left alone.
    EXPECT_EQ(math::guard_small(glm::vec3(0, 2, 0)), glm::vec3(1e-8f, 2, 1e-8f));
    // A quaternion is judged as a whole and only w is replaced; x, y and z keep their zeros.
    const glm::quat zero = math::guard_small(glm::quat(0, 0, 0, 0));
    EXPECT_EQ(zero.w, 1e-8f);
    EXPECT_EQ(zero.x, 0.0f);
    // The arguments are w, x, y, z. The 2e-6 in y is enough to keep the quaternion as it is, so w
    // stays 0 although a lone 0 would be replaced.
    const glm::quat kept = math::guard_small(glm::quat(0, 1e-7f, 2e-6f, 0));
    EXPECT_EQ(kept.w, 0.0f);
}

TEST(MathFinite, AnyNonFiniteElementAnywhereFails) {
    EXPECT_TRUE(math::is_finite(glm::mat4(1.0f)));
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // A fresh identity each time, so exactly one element is bad. Three bad values in
                // 16 places make 48 matrices, and skipping any element in `is_finite` would fail
                // some of them.
                glm::mat4 m(1.0f);
                m[c][r] = bad;
                EXPECT_FALSE(math::is_finite(m)) << c << "," << r;
            }
        }
    }
}

}  // namespace
}  // namespace tavik
