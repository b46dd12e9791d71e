/*
 * Folds one joint's layer samples into a single local matrix. evaluate_layers walks the samples in
 * span order, keeping a running pose and the total weight behind it, while additive samples are
 * set aside as poses of their own. The base pose then makes up the weight missing below one, and
 * the additive poses are multiplied on last. Sample order matters, since an Override sample
 * discards what came before it and later samples build on it.
 */
#include "helper/joint_pose.hpp"

#include <cmath>
#include <vector>

namespace tavik {
namespace {

glm::quat slerp_shortest(const glm::quat& a, const glm::quat& b, float factor) {
    // Equal rotations come back exactly, with no rounding from the interpolation.
    if (a == b) return a;
    return glm::slerp(a, b, factor);  // negates b when the dot product is negative
}

// Parts the sample has, weighted up from nothing (zero translation and scale,
// identity rotation).
TrsParts weighted_from_zero(const TrsParts& sample, float weight) {
    TrsParts weighted;
    if (sample.translation) weighted.translation = *sample.translation * weight;
    if (sample.rotation) weighted.rotation = slerp_shortest(math::identity_quat, *sample.rotation, weight);
    if (sample.scale) weighted.scale = *sample.scale * weight;
    return weighted;
}

// Parts present in `over` replace those of `under`.
TrsParts overlay(TrsParts under, const TrsParts& over) {
    if (over.translation) under.translation = over.translation;
    if (over.rotation) under.rotation = over.rotation;
    if (over.scale) under.scale = over.scale;
    return under;
}

TrsParts additive_post_pose(const TrsParts& sample, float weight) {
    TrsParts post;
    if (sample.translation) post.translation = *sample.translation * weight;
    if (sample.rotation) post.rotation = slerp_shortest(math::identity_quat, *sample.rotation, weight);
    if (sample.scale) post.scale = glm::vec3(1.0f - weight) + weight * *sample.scale;
    return post;
}

}  // namespace

namespace animation_layer_type {
const std::array<const char*, 5>& display_names() {
    // The order must follow AnimationLayerType's declaration, because the enum's value is the
    // index.
    static const std::array<const char*, 5> names = {"Blend", "Override", "OverrideComponent",
                                                     "AdditiveComponentAbsolute", "Additive"};
    return names;
}
}  // namespace animation_layer_type

namespace pose {

TrsParts mix(const TrsParts& a, const TrsParts& b, float factor) {
    const auto mix_vec = [factor](const std::optional<glm::vec3>& x, const std::optional<glm::vec3>& y) {
        if (x && y) return std::optional<glm::vec3>(*x * (1.0f - factor) + *y * factor);
        return x ? x : y;
    };
    TrsParts result;
    result.translation = mix_vec(a.translation, b.translation);
    result.scale = mix_vec(a.scale, b.scale);
    if (a.rotation && b.rotation) {
        result.rotation = slerp_shortest(*a.rotation, *b.rotation, factor);
    } else {
        result.rotation = a.rotation ? a.rotation : b.rotation;
    }
    return result;
}

TrsParts add_absolute(const TrsParts& accumulated, const TrsParts& sample, const glm::mat4& reference, float weight) {
    // All three parts are dereferenced unchecked, so this relies on decompose_trs filling each of
    // them.
    const TrsParts ref = math::decompose_trs(reference);
    const glm::vec3 ref_t = *ref.translation;
    const glm::quat ref_q = *ref.rotation;
    const glm::vec3 ref_s = *ref.scale;

    const glm::vec3 acc_t = accumulated.translation.value_or(glm::vec3(0.0f));
    const glm::quat acc_q = accumulated.rotation.value_or(math::identity_quat);
    const glm::vec3 acc_s = accumulated.scale.value_or(glm::vec3(1.0f));

    // Into the reference space.
    glm::vec3 p = ref_q * (ref_s * acc_t) + ref_t;
    glm::quat q = ref_q * acc_q;
    glm::vec3 s = ref_s * acc_s;

    // The sample acts there, after the lifted pose.
    if (sample.translation) p += weight * *sample.translation;
    if (sample.rotation) q = slerp_shortest(math::identity_quat, *sample.rotation, weight) * q;
    if (sample.scale) s += weight * (*sample.scale - glm::vec3(1.0f));

    // Back out by the exact inverse.
    const glm::quat ref_q_inverse = glm::inverse(ref_q);
    // Undoes translation, rotation and scale in the reverse of the lifting order. The division
    // needs a reference scale without zero components. With reference scale 2 and no rotation or
    // offset, an accumulated x of 1 lifts to 2, a sample x of 4 at weight 0.5 makes it 4, and the
    // result is 2.
    return TrsParts{(ref_q_inverse * (p - ref_t)) / ref_s, ref_q_inverse * q, s / ref_s};
}

}  // namespace pose

namespace joint {

glm::mat4 evaluate_layers(const TrsParts& base, std::span<const LayerSample> samples, const glm::mat4& reference) {
    TrsParts accumulated;
    float total_weight = 0.0f;
    std::vector<TrsParts> post_poses;

    for (const LayerSample& sample : samples) {
        const float w = sample.weight;
        switch (sample.mode) {
            case AnimationLayerType::Blend:
                // Keeps a running weighted average: weights 1, 1 and 2 mix with factors none, 1/2
                // and 1/2, ending as shares of 1/4, 1/4 and 1/2. Taking the pose whole at total 0
                // also avoids 0/0 for a zero weight.
                accumulated = total_weight == 0.0f ? sample.pose
                                                   : pose::mix(accumulated, sample.pose, w / (total_weight + w));
                total_weight += w;
                break;
            case AnimationLayerType::Override:
                accumulated = sample.pose;
                total_weight = w;
                // Additive samples queued so far are dropped too; those after the override still
                // apply.
                post_poses.clear();
                break;
            case AnimationLayerType::OverrideComponent:
                // The total stays as it is, so Blend and Override weights alone decide how far the
                // base shows through.
                accumulated = total_weight == 0.0f ? sample.pose : overlay(accumulated, weighted_from_zero(sample.pose, w));
                break;
            case AnimationLayerType::AdditiveComponentAbsolute:
                accumulated = total_weight == 0.0f ? sample.pose
                                                   : pose::add_absolute(accumulated, sample.pose, reference, w);
                break;
            case AnimationLayerType::Additive:
                if (std::abs(w) >= math::small_value_limit) post_poses.push_back(additive_post_pose(sample.pose, w));
                break;
        }
    }

    TrsParts final_pose;
    if (total_weight == 0.0f) {
        final_pose = base;
    } else if (total_weight > 0.0f && total_weight < 1.0f) {
        // A total of 0.25 gives three quarters base and one quarter accumulated pose. From 1
        // upwards no scaling is needed, because the accumulated pose is already an average.
        final_pose = pose::mix(base, accumulated, total_weight);
    } else {
        final_pose = overlay(base, accumulated);
    }

    glm::mat4 m = math::trs_matrix(final_pose);
    // Multiplying on the right makes each additive pose act in the joint's own space, before the
    // final pose. Matrix products don't commute, so the queue order has to be kept.
    for (const TrsParts& post : post_poses) m = m * math::trs_matrix(post);
    return m;
}

}  // namespace joint
}  // namespace tavik
