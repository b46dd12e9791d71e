#pragma once
// The panning camera: never turns; slides the eye in the view plane with the
// keyboard, the D-pad, the left stick and a middle-button drag, and zooms an
// orthographic view with the wheel, two keys or the triggers, keeping the
// point under the cursor in place.

#include <string_view>

#include "state/scene/camera_controller/camera_controller.hpp"

namespace tavik {

class PanController final : public CameraController {
public:
    static constexpr std::string_view tag = "PanController";

    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return tag; }

    // The camera's node is not used; zooming needs an orthographic camera.
    bool update_camera(const NodeItem& node, Scene* scene, UpdateContext& context, CameraData& camera,
                       float frame_factor) override;

    CameraControllerBase header{true, "Pan Controller", "\u2194"};
    bool viewport_only = true;
    bool mouse_wheel_zoom = true;
    bool keyboard_movement = true;
    bool gamepad_movement = true;
    float move_speed = 0.1f;                // metres per frame at 60 fps
    float move_speed_shift = 0.2f;          // while the fast key or button is held
    float mouse_wheel_sensitivity = 1.5f;   // half-height change per unit of zoom per frame at 60 fps
    float gamepad_sensitivity = 0.03f;      // kept and stored; the pan does not turn
    float ortho_max_extent = 200.0f;        // the full height zooming out reaches
};

}  // namespace tavik
