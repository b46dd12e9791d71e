#pragma once
// Animation: keyframed channels that move nodes (translation, rotation,
// scale, morph weights), as a model file stores them. Sampling and blending
// run elsewhere; this record holds the keys, the play range and the state.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/component_roles.hpp"

namespace tavik {

enum class Interpolation : std::uint8_t { Linear = 0, Step = 1, CubicSpline = 2 };

struct AnimationChannel {
    std::vector<float> times;  // seconds
    // Cubic-spline outputs hold three entries per key: in-tangent, value, out-tangent.
    std::vector<std::array<float, 3>> translations;
    std::vector<std::array<float, 4>> rotations;  // x, y, z, w
    std::vector<std::array<float, 3>> scales;
    std::vector<std::vector<float>> weights;  // one run of morph weights per output entry
    RefOrValue<NodeItem> target;
    Interpolation interpolation = Interpolation::Linear;
};

class Animation final : public Component, public AnimationRole {
public:
    static constexpr std::string_view tag = "Animation";

    // No channels; from, to and duration 0, weight and speed 1, stopped.
    explicit Animation(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    void play() override;
    void stop() override;

    std::vector<AnimationChannel> channels;
    float from = 0.0f;
    float to = 0.0f;
    float duration = 0.0f;
    float weight = 1.0f;
    float speed = 1.0f;
    float time = 0.0f;
    bool running = false;

private:
    ComponentBase base_;
};

}  // namespace tavik
