/*
 * Compares GLM values component by component through EXPECT_NEAR, so one mismatch fails the test
 * while the other components are still checked and reported.
 */
#pragma once
// Near-equality checks of GLM values for the math tests.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tavik::testing_support {

// Absolute, not relative: from 128 upwards neighbouring floats lie further apart than this, so
// such values must match exactly unless the caller passes a larger tol.
inline constexpr float glm_tolerance = 1e-5f;

inline void expect_mat_near(const glm::mat4& actual, const glm::mat4& expected, float tol = glm_tolerance) {
    // GLM indexes the column first, then the row.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], tol) << "column " << c << " row " << r;
}

inline void expect_vec_near(const glm::vec3& actual, const glm::vec3& expected, float tol = glm_tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// q and −q are the same rotation.
inline void expect_same_rotation(const glm::quat& actual, const glm::quat& expected, float tol = glm_tolerance) {
    // A negative dot product means the two lie in opposite hemispheres; flipping expected then
    // lets w = 1 match w = −1.
    const float sign = glm::dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.x, sign * expected.x, tol);
    EXPECT_NEAR(actual.y, sign * expected.y, tol);
    EXPECT_NEAR(actual.z, sign * expected.z, tol);
    EXPECT_NEAR(actual.w, sign * expected.w, tol);
}

}  // namespace tavik::testing_support
