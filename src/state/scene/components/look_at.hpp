#pragma once
// LookAt: turns one joint of a skinned model towards a world point. It does
// not move the joint itself: it feeds a one-key rotation into an Animation of
// its node whose layer adds it on top of the other layers (component-absolute
// additive), relative to the joint's rest rotation.
//
// A joint read from a file is a node name or uuid; it is looked up below the
// component's node, and the update waits while it is not found.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "helper/joint_pose.hpp"
#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

// What a look-at needs of the Animation component it drives.
class LookAtAnimationRole {
public:
    virtual ~LookAtAnimationRole() = default;
    virtual AnimationLayerType animation_layer_type() const = 0;
    // Starts the animation when it is not running.
    virtual void play() = 0;
    // Replaces the value list of its first channel by one rotation (nothing without channels).
    virtual void set_first_channel_rotation(const glm::quat& rotation) = 0;
};

class LookAt final : public Component {
public:
    static constexpr std::string_view tag = "LookAt";

    explicit LookAt(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    void update(const NodeItem& node, UpdateContext& context) override;
    // Lets go of the joint when it is the removed node; answers whether it did.
    bool on_node_removed(const NodeItem& removed) override;

    // The rotation L to feed the animation, or none when the aim point sits on the joint.
    static std::optional<glm::quat> aim_rotation(const glm::mat4& joint_world,
                                                 const std::optional<glm::mat4>& model_root_world,
                                                 const glm::vec3& aim_point, const glm::quat& rest_rotation,
                                                 const glm::quat& rest_rotation_inverse);
    // target_pos + offset, or target_pos alone when the offset is below 1e-6 on every axis.
    glm::vec3 aim_point() const;
    // Adds a one-key component-absolute additive Animation of the joint to
    // `node` and takes the joint's rest rotation relative to its model root.
    void auto_setup_animation(const NodeItem& node);

    RefOrValue<NodeItem> target_joint_item;  // the joint, or its name or uuid from a file
    bool auto_setup = true;
    glm::vec3 target_pos{0.0f};
    glm::vec3 offset{0.0f};

    // Runtime, never stored.
    std::optional<std::uint32_t> animation_id;  // the look-at Animation on the same node
    std::optional<glm::quat> rest_rotation;
    std::optional<glm::quat> rest_rotation_inverse;

private:
    // Turns a joint given by name or uuid into its node when it is below `node`.
    void resolve_joint(const NodeItem& node);

    ComponentBase base_;
};

}  // namespace tavik
