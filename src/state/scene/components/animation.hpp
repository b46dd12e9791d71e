#pragma once
// Animation: keyframed channels that move nodes (translation, rotation,
// scale, morph weights), as a model file stores them, with the settings of
// how the clip plays and the state of its playback. Each update samples the
// clip at the clock's clip time and hands the pose to the Joint,
// Transformation and MorphTarget components of the animated nodes.
//
// Idle (no start time), running (start time; 0 until the first update takes
// its clock as the start) or paused (pause time).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "helper/easing.hpp"
#include "helper/joint_pose.hpp"
#include "helper/option_or_id.hpp"
#include "state/scene/components/animation_blending.hpp"
#include "state/scene/components/animation_sampling.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/look_at.hpp"
#include "state/scene/components/mesh_record.hpp"

namespace tavik {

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

class Animation final : public Component,
                        public AnimationRole,
                        public BlendedAnimationRole,
                        public LookAtAnimationRole {
public:
    static constexpr std::string_view tag = "Animation";

    // No channels; from, to and duration 0, weight and speed 1, looped, idle.
    explicit Animation(std::string name);
    // One linear key at time 0 on `target` with the parts given.
    static ComponentItem new_pose(std::string name, const NodeItem& target, std::optional<glm::vec3> translation,
                                  std::optional<glm::quat> rotation, std::optional<glm::vec3> scale);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // Resolves the stored names of the in-place joint, the joint filter and
    // the channel targets among `nodes`, and the sound among the components.
    void setup(LoadContext& context) override;
    void resolve_references(const std::vector<NodeItem>& nodes, const std::vector<ComponentItem>& components);
    void update(const NodeItem& node, UpdateContext& context) override;
    void update_instance(const NodeItem& node, const InstanceItem& instance, UpdateContext& context) override;
    ComponentItem duplicate() const override;
    bool can_duplicate() const override { return true; }
    // Drops filter entries and channels of the removed node and lets go of it
    // as in-place joint; answers whether a channel went.
    bool on_node_removed(const NodeItem& removed) override;

    // One frame at the clock `time_us` (microseconds) and frame number `frame`.
    void evaluate(std::uint64_t time_us, std::uint64_t frame);

    bool is_running() const { return start_time.has_value(); }
    bool is_paused() const { return pause_time.has_value(); }
    // From idle or paused: starts at the next update, from the beginning.
    void play() override;
    // Running only: back to idle, the nodes' animated poses cleared.
    void stop() override;
    void pause();
    // Continues from `current_time` (callers set it first to seek).
    void resume();
    // Running only: back to idle, the last pose stays on the nodes.
    void finish() override;
    // Clears the animated poses of the targets and all playback state.
    void reset();
    // Radians a second that the in-place joint turns over the clip, from its
    // first rotation channel; none below 0.2 radians or without such a channel.
    std::optional<float> in_place_turn_rate() const;

    // BlendedAnimationRole
    AnimationLayerType animation_layer_type() const override { return layer_type; }
    float animation_weight() const override { return weight; }
    void set_animation_weight(float w) override { weight = w; }
    bool is_looped() const override { return looped; }
    float end_time() const override { return to; }
    float playback_speed() const override { return speed; }
    std::optional<std::uint64_t> start_time_us() const override { return start_time; }
    float position() const override { return current_time; }

    // LookAtAnimationRole
    void set_first_channel_rotation(const glm::quat& rotation) override;

    // Stored settings, in file order.
    bool looped = true;
    bool reverse = false;
    Easing easing = Easing::None;
    AnimationLayerType layer_type = AnimationLayerType::Blend;
    float from = 0.0f;
    float to = 0.0f;
    float duration = 0.0f;
    float weight = 1.0f;
    float speed = 1.0f;
    std::vector<JointFilter> joint_filter;
    RefOrValue<NodeItem> in_place_joint_node;
    std::array<bool, 3> in_place_axis{true, true, true};
    bool in_place_rotation = false;
    RefOrValue<ComponentItem> sound_component;

    // Runtime, never stored.
    std::vector<AnimationChannel> channels;
    std::optional<std::uint64_t> start_time;  // microseconds; 0: the next update starts it
    std::optional<std::uint64_t> pause_time;
    std::uint64_t last_update_clock = 0;
    float current_time = 0.0f;  // seconds since the start, times the speed
    std::uint64_t loop_count = 0;

private:
    Animation(const Animation& source, ComponentBase base);
    // Runs `act` on the linked Sound when the link is resolved.
    template <typename Act>
    void with_sound(Act act);
    void sample_channels(float clip_time, std::uint64_t frame);

    ComponentBase base_;
};

struct TransformationData;

// How animations leave their pose on a Transformation. Each animation of a
// frame adds its parts times its weight to sums (rotations kept in the first
// one's hemisphere) and to the override's weight; the override's values are the
// sums divided by the total weight, or, below a total of 1, blended from the
// stored pose by it. Below 1e-6 of total weight the stored pose shows.
namespace transformation_pose {
void clear_animation(TransformationData& data);
void add_weighted(TransformationData& data, const TrsParts& pose, float weight);
}  // namespace transformation_pose

namespace animation {
// The first and last rotation key of a channel (skipping cubic-spline
// tangents), each normalised; none when the channel has no rotations.
std::optional<std::array<glm::quat, 2>> channel_end_rotations(const AnimationChannel& channel);
}  // namespace animation

}  // namespace tavik
