#pragma once
// AnimationBlending: cross-fades the Animation components of its node. It
// fades one animation out (or every running blend-layer animation) and
// another in, over `speed` seconds.
//
// The animations are named by component id while the program runs and by
// uuid in files: ids are given anew on every load.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "helper/joint_pose.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

// What a blending needs of the Animation components it fades.
class BlendedAnimationRole {
public:
    virtual ~BlendedAnimationRole() = default;
    virtual AnimationLayerType animation_layer_type() const = 0;
    virtual float animation_weight() const = 0;
    virtual void set_animation_weight(float weight) = 0;
    virtual bool is_looped() const = 0;
    virtual float end_time() const = 0;  // end of the played range, seconds
    virtual float playback_speed() const = 0;
    virtual std::optional<std::uint64_t> start_time_us() const = 0;  // absent while not running
    virtual float position() const = 0;  // seconds
    virtual void play() = 0;
    // Ends a running animation and keeps its last pose on the nodes.
    virtual void finish() = 0;
};

class AnimationBlending final : public Component {
public:
    static constexpr std::string_view tag = "AnimationBlending";

    // Neither animation named and a speed of 0: it does nothing until it is set up.
    explicit AnimationBlending(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // Resolves the stored uuids against the components read so far; the rest
    // are resolved on the first update.
    void setup(LoadContext& context) override;
    void update(const NodeItem& node, UpdateContext& context) override;

    // One frame at the clock `now` (microseconds) and frame factor f.
    void step(const NodeItem& node, std::uint64_t now, float f);

    // Names the animations by id and uuid; an absent one clears its side.
    void set_from(const Component* animation);
    void set_to(const Component* animation);

    std::optional<std::uint32_t> from;  // fades out; absent: every running blend-layer animation but `to`
    std::optional<std::uint32_t> to;    // fades in
    std::optional<std::string> from_uuid;  // stored forms of the two
    std::optional<std::string> to_uuid;
    float speed = 0.0f;  // seconds of a whole fade
    WeakShared<Node> root_joint;  // the skeleton's root joint, as the character set-up found it
    bool normalized = true;  // the fade-in makes up what the fade-out leaves below 1

private:
    void resolve(const std::vector<ComponentItem>& components, bool report);

    ComponentBase base_;
};

}  // namespace tavik
