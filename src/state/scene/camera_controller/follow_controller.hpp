#pragma once
// The follow camera: the eye sits at an offset in the node's own space and
// the view looks along two angles relative to the node's rotation and a fixed
// mounting rotation (the basis). With mouse look the mouse turns the view.

#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "state/scene/camera_controller/camera_controller.hpp"

namespace tavik {

struct FollowControllerData {
    glm::vec3 offset{0.0f};  // metres, node space
    float yaw = 0.0f;        // radians
    float pitch = 0.0f;      // radians
    bool changed = false;    // runtime: mouse look or the panel changed the view
};

class FollowController final : public CameraController {
public:
    static constexpr std::string_view tag = "FollowController";

    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return tag; }

    // Without a node nothing moves. A pose within a millionth of the camera's
    // in every component is not written.
    bool update_camera(const NodeItem& node, Scene* scene, UpdateContext& context, CameraData& camera,
                       float frame_factor) override;

    CameraControllerBase header{true, "Follow Controller", "\U0001F463"};
    FollowControllerData data;
    glm::quat basis{1.0f, 0.0f, 0.0f, 0.0f};  // identity (w first), after the node's rotation
    bool mouse_look = false;
    glm::vec2 mouse_sensitivity{0.0015f, 0.0015f};  // yaw per horizontal, pitch per vertical unit
};

}  // namespace tavik
