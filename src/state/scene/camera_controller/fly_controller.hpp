#pragma once
// The free-flying camera: the mouse or a gamepad's right stick turns it, the
// keyboard, the D-pad and the left stick move it at speeds per frame at 60 fps,
// and it may keep a distance from the scene's meshes ahead.

#include <string_view>

#include <glm/vec2.hpp>

#include "state/scene/camera_controller/camera_controller.hpp"

namespace tavik {

class FlyController final : public CameraController {
public:
    static constexpr std::string_view tag = "FlyController";

    FlyController() = default;
    FlyController(bool collision, glm::vec2 mouse_sensitivity, float move_speed, float move_speed_shift,
                  bool viewport_only);

    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return tag; }

    // The camera's node is not used.
    bool update_camera(const NodeItem& node, Scene* scene, UpdateContext& context, CameraData& camera,
                       float frame_factor) override;

    CameraControllerBase header{true, "Fly Controller", "\u2708"};
    bool viewport_only = false;
    bool mouse_movement = true;
    bool keyboard_movement = true;
    bool gamepad_movement = true;
    bool collision = false;
    float collision_distance = 0.5f;  // metres kept from meshes ahead
    float move_speed = 0.1f;          // metres per frame at 60 fps
    float move_speed_shift = 0.2f;    // while the fast key or button is held
    glm::vec2 mouse_sensitivity{0.0015f, 0.0015f};  // radians per unit of movement
    float gamepad_sensitivity = 0.03f;              // radians per update at full deflection
};

// Installs a fly controller with these settings, dropping the camera's own.
void add_default_fly_controller(Camera& camera, bool collision, glm::vec2 mouse_sensitivity, float move_speed,
                                float move_speed_shift, bool viewport_only);

}  // namespace tavik
