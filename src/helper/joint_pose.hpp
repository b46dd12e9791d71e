#pragma once
// A skeleton joint's local matrix is evaluated each frame from its base pose and
// the layer samples that animations and the look-at write for it: blended and
// overriding layers accumulate a weighted pose, additive layers apply last.

#include <array>
#include <cstdint>
#include <span>

#include <glm/glm.hpp>

#include "helper/math.hpp"

namespace tavik {

enum class AnimationLayerType : std::uint8_t {
    Blend,
    Override,
    OverrideComponent,
    AdditiveComponentAbsolute,
    Additive,
};

struct LayerSample {
    TrsParts pose;
    float weight = 0.0f;
    AnimationLayerType mode = AnimationLayerType::Blend;
};

namespace animation_layer_type {
// The chooser texts, indexed by the enum's value.
const std::array<const char*, 5>& display_names();
}  // namespace animation_layer_type

namespace pose {
// Part by part: both present are interpolated (rotations by shortest-arc slerp),
// one present is taken as it is, neither stays absent.
TrsParts mix(const TrsParts& a, const TrsParts& b, float factor);
// Adds `sample` weighted by `weight` to `accumulated` in the space of
// `reference` and brings the result back; all three parts are present.
TrsParts add_absolute(const TrsParts& accumulated, const TrsParts& sample, const glm::mat4& reference, float weight);
}  // namespace pose

namespace joint {
// The joint's local matrix. `reference` is the parent's matrix relative to the
// skeleton's holder (identity without a resolved parent).
glm::mat4 evaluate_layers(const TrsParts& base, std::span<const LayerSample> samples, const glm::mat4& reference);
}  // namespace joint

}  // namespace tavik
