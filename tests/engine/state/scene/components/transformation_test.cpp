/*
 * Checks how a Transformation turns position, rotation and scale into its matrix and inverse, and
 * how its setters, deltas and overrides change them. Two modes are covered: normally the matrix is
 * built from the stored vectors, but with transform_vectors off the kept matrix is itself moved.
 * Animation overrides take the place of the vectors at update_matrix, and set_from_matrix goes the
 * other way, from a matrix back to vectors. The changed flag is cleared before the tests that
 * watch which calls raise it.
 */
#include "state/scene/components/transformation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace tavik {
namespace {

constexpr float half_pi = std::numbers::pi_v<float> / 2.0f;

// Compares component by component, so a failure names both the case and the index that is off.
void expect_near(glm::vec4 actual, glm::vec4 expected, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

TEST(Transformation, NewComposesTranslationRotationScaleInOrder) {
    struct Case {
        const char* what;
        glm::vec3 position, rotation, scale;
        glm::vec4 input, expected;
    };
    // Inputs with w = 1 are points and feel the translation; those with w = 0 are directions and
    // do not. In the third row, turning about z first would send y to -x, which the x turn leaves
    // there. In the last row, rotating first would give a y of 1, since the scale touches x alone.
    const Case cases[] = {
        {"translation column", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}, {1, 2, 3, 1}},
        {"about z: x turns to y", {0, 0, 0}, {0, 0, half_pi}, {1, 1, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"x applied first: y to z, z stays", {0, 0, 0}, {half_pi, 0, half_pi}, {1, 1, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"scale before rotation", {0, 0, 0}, {0, 0, half_pi}, {2, 1, 1}, {1, 0, 0, 0}, {0, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        Transformation t("t", c.position, c.rotation, c.scale);
        expect_near(t.matrix() * c.input, c.expected, c.what);
        expect_near(t.inverse() * (t.matrix() * c.input), c.input, c.what);
    }
    Transformation moved("m", {1, 2, 3}, {0, 0, 0}, {1, 1, 1});
    expect_near(moved.inverse()[3], {-1, -2, -3, 1}, "inverse translation");
    EXPECT_TRUE(moved.ui_lock_scale);
    EXPECT_FALSE(moved.ui_lock_translation);
}

// An exact zero would make the matrix singular and its inverse infinite or NaN. With 1e-8 in its
// place, the second scale has a determinant near 2e-16, small but still a normal float.
TEST(Transformation, ScaleGuardsKeepComponentsAwayFromZero) {
    Transformation t("t");
    t.scale({0, 1, 1}, true);
    EXPECT_EQ(t.data().scale.x, 1e-8f);
    t.set_scale({0, 2, 0});
    EXPECT_EQ(t.data().scale, glm::vec3(1e-8f, 2.0f, 1e-8f));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(t.inverse()[c][r]));
}

TEST(Transformation, RotateStoresTheFirstQuaternionUnchangedThenNormalisedProducts) {
    Transformation t("t");
    // A w of 2 is the identity at twice the length, so after normalising, the product with a
    // quarter turn about y is that quarter turn alone and takes x to -z.
    glm::quat q(2.0f, 0.0f, 0.0f, 0.0f);  // w first: not unit length
    t.rotate(q, false);
    EXPECT_EQ(*t.data().rotation_quat, q);
    glm::quat about_y = glm::angleAxis(half_pi, glm::vec3(0, 1, 0));
    t.rotate(about_y, false);
    EXPECT_NEAR(glm::length(*t.data().rotation_quat), 1.0f, 1e-6f);
    expect_near(t.matrix() * glm::vec4(1, 0, 0, 0), {0, 0, -1, 0}, "90 degrees about y");

    Transformation zero("z");
    // A zero quaternion has no length to divide by; the small w stored instead keeps the matrix
    // finite.
    zero.rotate(glm::quat(0.0f, 0.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(zero.data().rotation_quat->w, 1e-8f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(zero.matrix()[c][r]));
}

TEST(Transformation, SetFromMatrixRecoversVectors) {
    Transformation mirror("m");
    // A mirror has a negative determinant. The sign is expected on the x scale with no rotation,
    // though other splits give the same matrix.
    mirror.set_from_matrix(glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
    EXPECT_EQ(mirror.data().scale, glm::vec3(-1, 1, 1));
    EXPECT_EQ(mirror.data().rotation, glm::vec3(0.0f));

    Transformation gimbal("g");
    // At a quarter turn about y, the x and z turns share an axis, so the angles are not unique;
    // the expected split leaves x and z at zero. The y tolerance is wider because near this angle
    // a tiny change in the sine moves the angle a lot.
    gimbal.set_from_matrix(glm::rotate(glm::mat4(1.0f), half_pi, glm::vec3(0, 1, 0)));
    EXPECT_NEAR(gimbal.data().rotation.x, 0.0f, 1e-6f);
    EXPECT_NEAR(gimbal.data().rotation.y, half_pi, 1e-3f);
    EXPECT_NEAR(gimbal.data().rotation.z, 0.0f, 1e-6f);

    Transformation general("x");
    Transformation source("s", {1, 2, 3}, {0.3f, -0.4f, 0.5f}, {2, 3, 4});
    // A leftover override would replace the recovered position at a later matrix update, so
    // set_from_matrix has to drop it.
    general.data_mut().animation_mut().position = glm::vec3(9.0f);
    general.set_from_matrix(source.matrix());
    EXPECT_FALSE(general.data().animation().position);
    for (int c = 0; c < 4; ++c) expect_near(general.matrix()[c], source.matrix()[c], "round trip");
}

TEST(Transformation, OverridesReplaceTheVectorsUntilCleared) {
    // With the overrides, x = 1 is neither scaled nor turned and moves by 5 to 6. Once they are
    // reset, it is scaled to 2, turned onto y and moved by 1, giving (1, 2, 0).
    Transformation t("t", {1, 0, 0}, {0, 0, half_pi}, {2, 2, 2});
    t.data_mut().animation_mut().position = glm::vec3(5, 0, 0);
    t.data_mut().animation_mut().rotation_quat = glm::quat(1, 0, 0, 0);
    t.data_mut().animation_mut().scale = glm::vec3(1.0f);
    t.update_matrix();
    expect_near(t.matrix() * glm::vec4(1, 0, 0, 1), {6, 0, 0, 1}, "overridden");
    t.data_mut().animation_mut().position.reset();
    t.data_mut().animation_mut().rotation_quat.reset();
    t.data_mut().animation_mut().scale.reset();
    t.update_matrix();
    expect_near(t.matrix() * glm::vec4(1, 0, 0, 1), {1, 2, 0, 1}, "restored");
}

// The step is applied on the right of the kept matrix, in its local axes: x points along y after
// the quarter turn, so two unit steps end at y = 2.
TEST(Transformation, MatrixModeChangesTheKeptMatrixAlongItsOwnAxes) {
    Transformation t("t", {0, 0, 0}, {0, 0, half_pi}, {1, 1, 1});
    t.data_mut().transform_vectors = false;
    t.translate({1, 0, 0});
    expect_near(t.matrix()[3], {0, 1, 0, 1}, "moved along the turned x axis");
    t.apply_delta(glm::vec3(1, 0, 0), std::nullopt, std::nullopt);
    expect_near(t.matrix()[3], {0, 2, 0, 1}, "delta along the turned x axis");
}

TEST(Transformation, ApplyDeltaWithNothingLeavesChangedAlone) {
    Transformation t("t");
    t.clear_changed();
    t.apply_delta(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(t.changed());
    // The second argument is a scale factor: its zero x takes the stored scale to zero, and the
    // same 1e-8 guard applies.
    t.apply_delta(std::nullopt, glm::vec3(0, 1, 1), std::nullopt);
    EXPECT_TRUE(t.changed());
    EXPECT_EQ(t.data().scale.x, 1e-8f);
}

// The starting angles of (1, 1, 1) leave no trace in the result: only the 0.5 about z from the
// quaternion remains.
TEST(Transformation, QuaternionToEulerFoldsTheQuaternion) {
    Transformation t("t", {0, 0, 0}, {1, 1, 1}, {1, 1, 1});
    t.set_rotation_quat(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
    t.clear_changed();
    t.quaternion_to_euler();
    EXPECT_TRUE(t.changed());
    EXPECT_FALSE(t.data().rotation_quat);
    EXPECT_NEAR(t.data().rotation.x, 0.0f, 1e-6f);
    EXPECT_NEAR(t.data().rotation.y, 0.0f, 1e-6f);
    EXPECT_NEAR(t.data().rotation.z, 0.5f, 1e-6f);
}

// The copy gets its own id, starts out changed though the source was cleared, and has the locks of
// a new Transformation rather than the source's.
TEST(Transformation, DuplicateCopiesDataAndResetsUiLocks) {
    Transformation t("t", {1, 2, 3}, {0, 0, 0}, {1, 1, 1});
    t.ui_lock_scale = false;
    t.ui_lock_translation = true;
    t.clear_changed();
    auto copy = t.duplicate();
    ASSERT_TRUE(copy);
    // The guard must outlive d, which points into the component it holds.
    auto guard = copy.read();
    const auto* d = component::as<Transformation>(*guard);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->id(), t.id());
    EXPECT_EQ(d->data().position, t.data().position);
    EXPECT_TRUE(d->changed());
    EXPECT_TRUE(d->ui_lock_scale);
    EXPECT_FALSE(d->ui_lock_translation);
    EXPECT_TRUE(t.can_duplicate());
}

TEST(Transformation, SetEnabledRaisesChangedOnlyOnAChange) {
    Transformation t("t");
    t.clear_changed();
    t.set_enabled(true);
    EXPECT_FALSE(t.changed());
    t.set_enabled(false);
    EXPECT_TRUE(t.changed());
}

}  // namespace
}  // namespace tavik
