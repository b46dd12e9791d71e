#pragma once
// The content of the picked node's window: the node's name, a section for
// each scene controller bound to it, for the controller of each camera on it
// and for each of its components, every one under its kind's icon and label;
// then the add menus of components, camera controllers (for a node with a
// camera) and node-bound scene controllers, read from the kinds' menu slots.

#include "state/scene/components/inspector_ui.hpp"
#include "state/scene/node.hpp"

namespace tavik {
struct Scene;
struct ResourceStores;
}

namespace tavik::inspector {

// Ids of the three add menus.
inline constexpr std::string_view add_component_id = "add_component";
inline constexpr std::string_view add_camera_controller_id = "add_camera_controller";
inline constexpr std::string_view add_scene_controller_id = "add_scene_controller";

// Draws it; answers whether a panel or a menu changed something. A new
// component joins the node's list; a camera controller replaces the one of
// the node's first camera; a scene controller joins the scene's list, bound to the node.
// `resources`: the project's, which panels offer (a vehicle's sound slots).
bool node_inspector(const NodeItem& node, Scene& scene, InspectorUi& ui, const ResourceStores* resources = nullptr);

}  // namespace tavik::inspector
