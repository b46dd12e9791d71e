#pragma once
// The inspector panels of the camera controllers, each drawn by its kind's
// panel slot; each answers whether it changed its controller.

#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik::inspector {

bool fly_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui);
bool pan_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui);
bool follow_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui);
bool target_rotation_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui);
bool path_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui);

}  // namespace tavik::inspector
