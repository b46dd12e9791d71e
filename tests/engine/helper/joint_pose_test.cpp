/*
 * Checks how joint poses are mixed, layered and added, against matrices built with GLM alone or
 * values worked out by hand. A TrsParts may lack its translation, rotation or scale, and much of
 * what is pinned here is which value then fills the gap: the other pose's, the base's or an
 * identity. evaluate_layers takes the base pose and an ordered list of weighted samples, so both
 * the order and the sum of the weights matter. The add_absolute tests call that step directly,
 * with reference matrices other than the identity.
 */
#include "helper/joint_pose.hpp"

#include <gtest/gtest.h>

#include "engine/helper/glm_expect.hpp"

#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace tavik {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
const glm::vec3 x_axis(1, 0, 0), y_axis(0, 1, 0), z_axis(0, 0, 1);

// The reference matrix built with GLM alone.
glm::mat4 glm_trs(const glm::vec3& t, const glm::quat& r, const glm::vec3& s) {
    // Read from the right: scale first, then rotation, then translation. Any other order would let
    // the rotation or scale act on the translation.
    return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
}

using testing_support::expect_mat_near;
using testing_support::expect_same_rotation;
using testing_support::expect_vec_near;

TrsParts full(const glm::vec3& t, const glm::quat& r, const glm::vec3& s) { return TrsParts{t, r, s}; }

// Three different offsets and a turn about y make a dropped part or swapped axis visible; the unit
// scale keeps the expected numbers simple.
const TrsParts base_pose = full({1, 2, 3}, glm::angleAxis(0.4f, y_axis), {1, 1, 1});
const glm::mat4 identity(1.0f);

TEST(PoseMix, PartByPartPresence) {
    const TrsParts a{glm::vec3(0, 0, 0), std::nullopt, glm::vec3(1, 1, 1)};
    const TrsParts b{glm::vec3(4, 0, 8), glm::angleAxis(1.0f, x_axis), std::nullopt};
    const TrsParts mixed = pose::mix(a, b, 0.25f);
    // A quarter of the way from (0, 0, 0) to (4, 0, 8) is (1, 0, 2). The weight applies only to
    // parts that both poses have; the others are taken over whole.
    expect_vec_near(*mixed.translation, {1, 0, 2});
    expect_same_rotation(*mixed.rotation, *b.rotation, 0.0f);  // only b has it
    expect_vec_near(*mixed.scale, {1, 1, 1});                  // only a has it
    // A part missing on both sides stays missing and is not filled with an identity.
    EXPECT_EQ(pose::mix({}, {}, 0.5f), TrsParts{});
}

TEST(PoseMix, RotationTakesTheShorterArc) {
    const glm::quat a = glm::angleAxis(0.2f, z_axis);
    // The same orientation as 1.0 rad about Z, given in the other hemisphere.
    const glm::quat b = -glm::angleAxis(1.0f, z_axis);
    // Halfway between 0.2 and 1.0 rad is 0.6. The two quaternions have a negative dot product, so
    // interpolating them as given would go the long way round.
    const TrsParts mixed = pose::mix({std::nullopt, a, std::nullopt}, {std::nullopt, b, std::nullopt}, 0.5f);
    expect_same_rotation(*mixed.rotation, glm::angleAxis(0.6f, z_axis));
    // Between equal rotations the angle is zero, where a slerp dividing by its sine would give
    // NaN. The exact comparison asks for the input back unchanged.
    const TrsParts same = pose::mix({std::nullopt, a, std::nullopt}, {std::nullopt, a, std::nullopt}, 0.3f);
    EXPECT_EQ(*same.rotation, a);
}

TEST(JointLayers, BlendCases) {
    // No samples: the base pose.
    expect_mat_near(joint::evaluate_layers(base_pose, {}, identity),
                    glm_trs({1, 2, 3}, glm::angleAxis(0.4f, y_axis), {1, 1, 1}));

    // One full-weight blend replaces the parts it has; the rest come from the base.
    const std::vector<LayerSample> one = {{TrsParts{glm::vec3(5, 0, 0), std::nullopt, glm::vec3(2, 2, 2)}, 1.0f}};
    // The sample has no rotation, so the base's 0.4 rad about y shows through even at full weight.
    expect_mat_near(joint::evaluate_layers(base_pose, one, identity),
                    glm_trs({5, 0, 0}, glm::angleAxis(0.4f, y_axis), {2, 2, 2}));

    // A quarter weight lies a quarter of the way from the base.
    const std::vector<LayerSample> quarter = {{full({5, 2, 3}, glm::angleAxis(1.6f, y_axis), {3, 1, 1}), 0.25f}};
    // Translation x is 1 + 0.25 × (5 − 1) = 2, the angle 0.4 + 0.25 × (1.6 − 0.4) = 0.7 and scale
    // x 1 + 0.25 × (3 − 1) = 1.5.
    expect_mat_near(joint::evaluate_layers(base_pose, quarter, identity),
                    glm_trs({2, 2, 3}, glm::angleAxis(0.7f, y_axis), {1.5f, 1, 1}));

    // Two samples of weight 1 contribute half each; d = 2 overlays the mixture.
    const std::vector<LayerSample> two = {
        {TrsParts{glm::vec3(2, 0, 0), glm::angleAxis(0.2f, x_axis), std::nullopt}, 1.0f},
        {TrsParts{glm::vec3(6, 0, 0), glm::angleAxis(1.0f, x_axis), std::nullopt}, 1.0f},
    };
    // x is (2 + 6) / 2 = 4 and the angle (0.2 + 1.0) / 2 = 0.6. The weights add up to more than 1,
    // so the base supplies only the scale, which neither sample has.
    expect_mat_near(joint::evaluate_layers(base_pose, two, identity),
                    glm_trs({4, 0, 0}, glm::angleAxis(0.6f, x_axis), {1, 1, 1}));
}

TEST(JointLayers, ComponentLayersWithoutBlendKeepTheBase) {
    const TrsParts moved = full({9, 9, 9}, glm::angleAxis(2.0f, z_axis), {3, 3, 3});
    const std::vector<LayerSample> samples = {
        {moved, 1.0f, AnimationLayerType::OverrideComponent},
        {moved, 0.5f, AnimationLayerType::AdditiveComponentAbsolute},
        {moved, 1.0f, AnimationLayerType::OverrideComponent},
    };
    // Component layers act on a blended pose. With no blend sample in the list they have nothing
    // to act on, and the base must come through exactly, hence the zero tolerance.
    expect_mat_near(joint::evaluate_layers(base_pose, samples, identity), math::trs_matrix(base_pose), 0.0f);
}

TEST(JointLayers, ComponentLayersAfterABlend) {
    // The result's x is 0.5 × 4 = 2. Mixing from the blend's own x of 1 would give 2.5 instead.
    const std::vector<LayerSample> override_component = {
        {TrsParts{glm::vec3(1, 0, 0), glm::angleAxis(0.3f, x_axis), std::nullopt}, 1.0f},
        {TrsParts{glm::vec3(4, 0, 0), std::nullopt, std::nullopt}, 0.5f, AnimationLayerType::OverrideComponent},
    };
    // The translation is replaced, weighted from zero; the blended rotation stays.
    expect_mat_near(joint::evaluate_layers(base_pose, override_component, identity),
                    glm_trs({2, 0, 0}, glm::angleAxis(0.3f, x_axis), {1, 1, 1}));

    // Here x adds up: 1 + 0.5 × 2 = 2. The base's scale is already 1, so only the lost rotation of
    // 0.4 rad reveals the identities.
    const std::vector<LayerSample> additive_absolute = {
        {TrsParts{glm::vec3(1, 0, 0), std::nullopt, std::nullopt}, 1.0f},
        {TrsParts{glm::vec3(2, 0, 0), std::nullopt, std::nullopt}, 0.5f,
         AnimationLayerType::AdditiveComponentAbsolute},
    };
    // The absolute add fills the blend's absent parts with identities, which then
    // replace the base's rotation.
    expect_mat_near(joint::evaluate_layers(base_pose, additive_absolute, identity),
                    glm_trs({2, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1}));
}

TEST(JointLayers, OverrideDropsEarlierAdditivesOnly) {
    const LayerSample additive{TrsParts{glm::vec3(0, 10, 0), std::nullopt, std::nullopt}, 1.0f,
                               AnimationLayerType::Additive};
    const LayerSample override_sample{TrsParts{glm::vec3(3, 0, 0), std::nullopt, std::nullopt}, 1.0f,
                                      AnimationLayerType::Override};
    // The override has only a translation, so rotation and scale are still the base's.
    const glm::mat4 overridden = glm_trs({3, 0, 0}, glm::angleAxis(0.4f, y_axis), {1, 1, 1});

    const std::vector<LayerSample> additive_first = {additive, override_sample};
    // The additive's 10 along y leaves no trace, because the override comes later in the list.
    expect_mat_near(joint::evaluate_layers(base_pose, additive_first, identity), overridden);

    const std::vector<LayerSample> additive_after = {override_sample, additive};
    // The same two samples in the other order: the additive now survives and is multiplied on the
    // right of the overridden pose.
    expect_mat_near(joint::evaluate_layers(base_pose, additive_after, identity),
                    overridden * glm::translate(glm::mat4(1.0f), {0, 10, 0}));
}

TEST(JointLayers, AdditiveWeights) {
    const TrsParts delta = full({1, 0, 0}, glm::angleAxis(0.8f, z_axis), {2, 3, 4});
    // So small a weight has to count as none. Applying it could already change the last bit of a
    // float, which the zero tolerance would catch.
    const std::vector<LayerSample> tiny = {{delta, 1e-7f, AnimationLayerType::Additive}};
    expect_mat_near(joint::evaluate_layers(base_pose, tiny, identity), math::trs_matrix(base_pose), 0.0f);

    const std::vector<LayerSample> whole = {{delta, 1.0f, AnimationLayerType::Additive}};
    // The delta stands on the right, so its step along x is taken in the axes the base has turned
    // by 0.4 rad. Swapping the factors would move it along the parent's x.
    expect_mat_near(joint::evaluate_layers(base_pose, whole, identity),
                    math::trs_matrix(base_pose) * glm_trs({1, 0, 0}, glm::angleAxis(0.8f, z_axis), {2, 3, 4}));

    // Half weight: half the translation and angle, scale halfway from 1.
    const std::vector<LayerSample> half = {{delta, 0.5f, AnimationLayerType::Additive}};
    // The scale goes from 1 towards (2, 3, 4): 1 + 0.5 × 1 = 1.5, 1 + 0.5 × 2 = 2 and 1 + 0.5 × 3
    // = 2.5.
    expect_mat_near(joint::evaluate_layers(base_pose, half, identity),
                    math::trs_matrix(base_pose) *
                        glm_trs({0.5f, 0, 0}, glm::angleAxis(0.4f, z_axis), {1.5f, 2, 2.5f}));
}

TEST(PoseAddAbsolute, SampleRotationActsInTheReferenceSpace) {
    const glm::mat4 reference = glm::rotate(glm::mat4(1.0f), pi / 2, y_axis);
    const TrsParts accumulated{std::nullopt, glm::angleAxis(pi / 2, x_axis), std::nullopt};
    const TrsParts sample{std::nullopt, glm::angleAxis(pi / 2, z_axis), std::nullopt};
    const TrsParts result = pose::add_absolute(accumulated, sample, reference, 1.0f);
    // All three parts come back although the inputs hold only rotations, and the dereferences
    // below depend on it.
    ASSERT_TRUE(result.translation && result.rotation && result.scale);
    // Seen from inside the reference, turned 90° about y, the sample's z axis is −x. Its 90°
    // therefore cancel the accumulated 90° about x and leave no rotation.
    expect_same_rotation(*result.rotation, glm::quat(1, 0, 0, 0));
    expect_vec_near(*result.translation, {0, 0, 0});
    expect_vec_near(*result.scale, {1, 1, 1});
}

TEST(PoseAddAbsolute, EmptySampleGivesTheAccumulatedPoseBack) {
    // A shifted, tilted and unevenly scaled reference: with nothing to add, going into its space
    // and back must cancel out.
    const glm::mat4 reference = glm_trs({3, -1, 2}, glm::angleAxis(1.1f, glm::normalize(glm::vec3(1, 2, 3))),
                                        {2, 0.5f, 3});
    const TrsParts accumulated{glm::vec3(1, 2, -4), glm::angleAxis(0.7f, x_axis), std::nullopt};
    const TrsParts result = pose::add_absolute(accumulated, {}, reference, 1.0f);
    // Ten times the default tolerance leaves room for the rounding of that trip.
    expect_vec_near(*result.translation, {1, 2, -4}, 1e-4f);
    expect_same_rotation(*result.rotation, *accumulated.rotation);
    expect_vec_near(*result.scale, {1, 1, 1});
}

TEST(PoseAddAbsolute, TranslationAndScaleAreAddedInTheReferenceSpace) {
    // Reference scaled by 2 along x and turned 90° about Z: reference x is world y.
    const glm::mat4 reference = glm_trs({0, 0, 0}, glm::angleAxis(pi / 2, z_axis), {2, 1, 1});
    const TrsParts sample{glm::vec3(0, 4, 0), std::nullopt, glm::vec3(3, 1, 1)};
    // The empty accumulated pose counts as an identity, so the scale in reference space starts at
    // the reference's own (2, 1, 1) before the weighted sample is added.
    const TrsParts result = pose::add_absolute({}, sample, reference, 0.5f);
    // (0, 2, 0) in reference space is 2 along the reference's x, whose scale is 2.
    expect_vec_near(*result.translation, {1, 0, 0});
    // s = 2 + 0.5 × (3 − 1) = 3 along x in reference space, divided by 2.
    expect_vec_near(*result.scale, {1.5f, 1, 1});
}

TEST(AnimationLayerTypeNames, IndexedByTheEnumValue) {
    // The names are looked up by the enum's number, so reordering the enum without the table would
    // label layers wrongly.
    const auto& names = animation_layer_type::display_names();
    EXPECT_EQ(std::string(names[static_cast<int>(AnimationLayerType::Blend)]), "Blend");
    EXPECT_EQ(std::string(names[static_cast<int>(AnimationLayerType::AdditiveComponentAbsolute)]),
              "AdditiveComponentAbsolute");
    EXPECT_EQ(std::string(names[static_cast<int>(AnimationLayerType::Additive)]), "Additive");
}

}  // namespace
}  // namespace tavik
