#pragma once
// Joint: one bone of a skeleton, on the node that the skin names. It keeps the
// bind data of the skin (inverse bind matrix), its rest pose and matrix, and
// whether it is the top of its skeleton.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "helper/joint_pose.hpp"
#include "helper/math.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/component_roles.hpp"

namespace tavik {

class Joint final : public Component, public JointRole {
public:
    static constexpr std::string_view tag = "Joint";

    // Identity matrices, no pose, neither root nor changed.
    explicit Joint(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    glm::mat4 evaluate_layers(const glm::mat4& reference) const override;
    glm::mat4 local_matrix() const override { return local; }
    glm::mat4 inverse_bind_matrix() const override { return inverse_bind; }
    bool joint_changed() const override { return changed; }
    void clear_joint_changed() override { changed = false; }
    bool starts_model_root_chain() const override { return root; }

    // The pose of the node's Transformation (caller holds the node's read
    // lock): none without one, or when it keeps a plain matrix.
    static std::optional<TrsParts> pose_from_node(const Node& node);

    // The stored local translation, which an in-place animation holds the joint at.
    glm::vec3 rest_translation() const;

    glm::mat4 local{1.0f};
    glm::mat4 inverse_bind{1.0f};
    std::optional<TrsParts> pose;
    bool root = false;
    bool changed = false;
    // Runtime: the animations' samples of the frame `animation_frame`.
    std::vector<LayerSample> samples;
    std::optional<std::uint64_t> animation_frame;

private:
    ComponentBase base_;
};

}  // namespace tavik
