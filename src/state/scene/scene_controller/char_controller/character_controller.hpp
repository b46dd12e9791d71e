#pragma once
// The character scene controller: walks a capsule-shaped character through
// the physics world under keyboard control, drives its orbit or first-person
// camera and plays its animation clips, found by name. The stored settings
// are the record; everything else is run-time state that set-up fills.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "helper/result.hpp"
#include "state/scene/physics/handle_table.hpp"
#include "state/scene/scene_controller/char_controller/character_clips.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene_controller/char_controller/character_record.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"

namespace tavik {

struct Scene;
class TargetRotationController;

// The capsule in force: centre height above the feet, half the straight part, radius.
struct CapsuleDimensions {
    float center = 0.0f;
    float half_height = 0.0f;
    float radius = 0.0f;
};

// The capsule of the settings at a height factor: a shortened capsule keeps its bottom at the feet.
CapsuleDimensions capsule_at(const CharCollisionSettings& collision, std::optional<float> factor);

// The state of the per-frame movement update.
struct CharacterMovementState {
    float vertical_speed = 0.0f;  // m/s, up positive
    float camera_yaw_target = 0.0f;  // 0: none
    bool run_toggle = false;
    bool pending_setup = false;
    bool warned_carried = false;
    bool warned_lost_ground = false;
    struct GroundBody {
        ColliderHandle collider;
        glm::vec3 position{0.0f};
    };
    std::optional<GroundBody> ground_body;
    // The clip the update chose last, so a held key does not start it again each frame.
    CharClipKind chosen_clip = CharClipKind::None;
    std::size_t chosen_action = 0;
    bool idle_turning = false;
};

class CharacterController final : public SceneController {
public:
    static constexpr std::string_view tag = CharacterControllerRecord::tag;
    static constexpr std::string_view icon = "\U0001F3C3";

    CharacterController() = default;
    // Dropped, the controller stops its clips as a cleared scene does.
    ~CharacterController() override;
    CharacterController(const CharacterController&) = delete;
    CharacterController& operator=(const CharacterController&) = delete;
    CharacterController(CharacterController&&) = default;
    CharacterController& operator=(CharacterController&&) = default;

    const SceneControllerBase& base() const override { return record.base; }
    std::string_view tag_name() const override { return tag; }
    // After loading: an older file's follow flag becomes the chase mode, the
    // node is found by its uuid, set-up runs by the names and the stored
    // capsule and camera values are kept over what set-up measured.
    void attach(ControllerAttachContext& context) override;
    void update(Scene& scene, FrameContext& frame, float frame_factor) override;
    // Leaving play: the idle clip, a standing capsule and a visible node again.
    void run_mode_changed(Scene& scene, std::uint8_t old_mode, std::uint8_t new_mode) override;
    // The character's node, or a node above it, left the scene: the controller lets go of it.
    void node_removed(const NodeItem& node) override;
    // The clips stop and every set-up handle is forgotten.
    void scene_cleared() override;
    // The character's capsule leaves the physics world.
    void detach(Scene& scene) override;
    NodeItem bound_node() const override { return record.node.resolved(); }
    void adopt_node(const NodeItem& node) override;

    // Binds the controller to the node and camera of these names; "auto setup
    // failed - node not found" or "... camera not found" change nothing.
    Status setup(Scene& scene, const std::string& node_name, const std::string& camera_name);
    // Sizes the capsule from the node's bounds (the wider or the narrower side).
    bool fit_capsule(bool use_wider_side);
    // The eye height from the head joint above the feet.
    bool auto_eye_height();
    static NodeItem find_root_joint(const NodeItem& animation_node);
    void apply_in_place();
    void collect_own_node_ids();
    // The camera's orbit distances and pivot height for the perspective.
    void apply_perspective(Scene& scene);
    // The orbit camera at once on its place around the character.
    void snap_camera(Scene& scene);
    // The capsule in force, by the crouch factor.
    CapsuleDimensions capsule() const { return capsule_at(record.collision, crouch_scale); }
    // Hands the capsule in force to the scene's physics world.
    void register_capsule(Scene& scene) const;

    // The clip player and its queries.
    void play_clip(CharClipKind kind, std::size_t action, const ClipPlay& play);
    bool clip_running_before_end(CharClipKind kind, float margin) const;
    bool action_running() const;

    CharacterControllerRecord record;

    // Run-time state, never stored.
    CharacterClips clips;
    ComponentItem blending;
    std::optional<std::string> root_joint_name;
    std::optional<float> crouch_scale;  // none: standing
    std::set<std::uint32_t> own_node_ids;
    NodeItem animation_node;
    ComponentItem transformation;
    CharacterMovementState movement;

private:
    void apply_perspective(TargetRotationController& orbit) const;
};

// The orbit camera's bounds filter for a character: every node but one
// without a Joint under a node that has one (a prop held in a hand); the
// character's joints are taken when it is made.
std::shared_ptr<const NodeFilter> joint_bounds_filter(const NodeItem& character);

}  // namespace tavik
