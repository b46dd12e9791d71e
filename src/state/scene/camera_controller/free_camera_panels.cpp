// The fly and pan cameras' panels: every row comes from the hints of their field tables.

#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/free_camera_json.hpp"
#include "state/scene/components/record_rows.hpp"

namespace tavik::inspector {

bool fly_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    return ui_fields::inspect(camera_controller_json::fly_form(), static_cast<FlyController&>(controller), ui,
                              {"viewport_only", "mouse_movement", "keyboard_movement", "gamepad_movement", "collision",
                               "collision_distance", "mouse_sensitivity", "gamepad_sensitivity", "move_speed",
                               "move_speed_shift"});
}

bool pan_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    // The speeds come last, after the zoom's rows: the file keeps them before.
    return ui_fields::inspect(camera_controller_json::pan_form(), static_cast<PanController&>(controller), ui,
                              {"viewport_only", "mouse_wheel_zoom", "keyboard_movement", "gamepad_movement",
                               "mouse_wheel_sensitivity", "gamepad_sensitivity", "ortho_max_extent", "move_speed",
                               "move_speed_shift"});
}

}  // namespace tavik::inspector
