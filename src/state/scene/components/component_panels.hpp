#pragma once
// The inspector panels of the small components, each drawn by its kind's
// panel slot; each answers whether it changed its component. (The Delay's is
// in delay_panel.hpp.)

#include <string>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik {
class Animation;
}

namespace tavik::inspector {

bool alpha_panel(Component& component, const PanelContext& context, InspectorUi& ui);
bool morph_target_panel(Component& component, const PanelContext& context, InspectorUi& ui);
bool animation_blending_panel(Component& component, const PanelContext& context, InspectorUi& ui);
bool morph_target_animation_panel(Component& component, const PanelContext& context, InspectorUi& ui);
bool sound_panel(Component& component, const PanelContext& context, InspectorUi& ui);
bool mesh_panel(Component& component, const PanelContext& context, InspectorUi& ui);
// The mesh panel's action: reverses the winding of every face of the resource.
void flip_faces_button(InspectorUi& ui, const MeshResourceItem& resource);
bool transformation_animation_panel(Component& component, const PanelContext& context, InspectorUi& ui);
// The clip lines of the animation panel: duration, channel and joint counts.
std::string animation_clip_info(const Animation& animation);
bool animation_panel(Component& component, const PanelContext& context, InspectorUi& ui);
bool look_at_panel(Component& component, const PanelContext& context, InspectorUi& ui);

}  // namespace tavik::inspector
