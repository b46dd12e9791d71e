#pragma once
// The character controller's inspector panel, and the rows of it that an
// automatic setting greys out: with `enabled` false they show their values
// faded and ignore input.

#include "state/scene/components/inspector_ui.hpp"
#include "state/scene/scene_controller/char_controller/character_controller.hpp"

namespace tavik::inspector {

bool character_idle_turn_speed_row(InspectorUi& ui, CharacterControllerRecord& record, bool enabled);
bool character_follow_height_row(InspectorUi& ui, CharCameraSettings& camera, bool enabled);
bool character_push_mass_row(InspectorUi& ui, CharCollisionSettings& collision, bool enabled);
// "Cancel Axis: " and the three in-place axis flags.
bool character_cancel_axis_row(InspectorUi& ui, CharAnimationSettings& animation, bool enabled);
// "Run Auto Setup": set-up by the controller's node and camera names.
bool character_auto_setup_button(InspectorUi& ui, CharacterController& controller, Scene& scene);

// The whole panel, drawn by the kind's panel slot.
bool character_controller_panel(SceneController& controller, const PanelContext& context, InspectorUi& ui);

}  // namespace tavik::inspector
