/*
 * Draws everything the inspector shows for one node: its name, a section for each controller tied
 * to it, its components, then the menus that add more. node_inspector gathers the cameras on the
 * node once and hands them to both the camera sections and the menus. Controllers find their panel
 * and label through their family's registry, by tag name. Each step answers whether it changed
 * something, and the answers are joined into one. A part added by a menu gets its section on the
 * next call, since the menus run last.
 */
#include "inspector/node_inspector.hpp"

#include <string>
#include <vector>

#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/component_panel.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"

namespace tavik::inspector {
namespace {

// A controller kind's label: its menu entry's, else its tag name.
template <typename Kind>
std::string_view kind_label(const Kind* kind, std::string_view tag_name) {
    // Both checks are needed: the registry may not know the tag, and a known kind may have no menu
    // entry.
    if (kind != nullptr && kind->menu) return kind->menu->label;
    return tag_name;
}

// A controller's section: the header "<icon> <kind label>: <name>" and under
// it the kind's panel, in the scope `scope`.
template <typename Controller, typename Kind>
bool controller_section(Controller& controller, const Kind* kind, std::string_view icon, std::string_view name,
                        std::string_view scope, const PanelContext& context, InspectorUi& ui) {
    // Must outlive the panel call below, so that equal widget ids in two controllers' panels stay
    // apart.
    IdScope id(ui, scope);
    const std::string title = std::string(icon) + " " + std::string(kind_label(kind, controller.tag_name())) + ": " +
                              std::string(name);
    // The header is tested first, so a controller without a known kind or a panel still shows its
    // title, just with nothing under it.
    if (!ui.collapsing_header(title) || kind == nullptr || kind->panel == nullptr) return false;
    return kind->panel(controller, context, ui);
}

// A combo box of menu entries with `title` as its face; the display name of
// the entry clicked, or none.
template <typename Entry>
std::optional<std::string> add_menu(InspectorUi& ui, std::string_view id, std::string_view title,
                                    const std::vector<Entry>& entries) {
    // The choice is stored rather than returned from inside the loop, because end_combo must run
    // whenever begin_combo answered true.
    std::optional<std::string> chosen;
    if (ui.begin_combo(id, title)) {
        for (const Entry& entry : entries)
            if (ui.selectable(entry.display_name, false)) chosen = entry.display_name;
        ui.end_combo();
    }
    return chosen;
}

bool component_sections(const NodeItem& node, const PanelContext& context, InspectorUi& ui) {
    // Panels read the node themselves: its lock is not held while they run.
    const std::vector<ComponentItem> components = node.read()->components;
    bool changed = false;
    // "|=" runs the call even when changed is already true; "changed || ..." would stop drawing
    // the sections after the first change.
    for (const ComponentItem& item : components) changed |= component_section(item, context, ui);
    return changed;
}

bool scene_controller_sections(const NodeItem& node, Scene& scene, const PanelContext& context, InspectorUi& ui) {
    bool changed = false;
    for (std::size_t i = 0; i < scene.controllers.size(); ++i) {
        SceneController& controller = *scene.controllers[i];
        // Controllers of the scene that are bound to other nodes are passed over.
        if (!controller.bound_node().same(node)) continue;
        const SceneControllerKind* kind = SceneControllerFamily::registry().find(controller.tag_name());
        // The scope uses the index among all of the scene's controllers: if the first and third
        // are bound to this node, their scopes are "scene_controller_0" and "scene_controller_2",
        // so two controllers of one kind do not clash.
        changed |= controller_section(controller, kind, kind != nullptr ? kind->icon : std::string_view(),
                                      controller.base().name, "scene_controller_" + std::to_string(i), context, ui);
    }
    return changed;
}

// The cameras whose node is `node`.
std::vector<Camera*> cameras_on(const NodeItem& node, Scene& scene) {
    std::vector<Camera*> found;
    // The pointers lead into scene.cameras itself, so they are good only while no camera is moved
    // or removed; the caller uses them within one call.
    for (Camera& camera : scene.cameras)
        if (camera.node.resolved().same(node)) found.push_back(&camera);
    return found;
}

bool camera_controller_sections(const std::vector<Camera*>& cameras, const PanelContext& context, InspectorUi& ui) {
    bool changed = false;
    for (Camera* camera : cameras) {
        if (!camera->controller) continue;
        CameraController& controller = *camera->controller;
        const CameraControllerKind* kind = CameraControllerFamily::registry().find(controller.tag_name());
        // The icon comes from the controller itself here, while scene controllers take theirs from
        // the kind.
        changed |= controller_section(controller, kind, controller.base().icon, controller.base().name,
                                      "camera_" + std::to_string(camera->id), context, ui);
    }
    return changed;
}

bool add_menus(const NodeItem& node, Scene& scene, const std::vector<Camera*>& cameras, InspectorUi& ui) {
    bool changed = false;
    if (auto chosen = add_menu(ui, add_component_id, "Add Component", component_menu::entries())) {
        // An empty result adds nothing and does not count as a change.
        if (ComponentItem made = component_menu::build(*chosen)) {
            node.write()->add_component(std::move(made));
            changed = true;
        }
    }
    // A camera controller lives on a camera, so the menu is left out when no camera sits on this
    // node.
    if (!cameras.empty()) {
        if (auto chosen = add_menu(ui, add_camera_controller_id, "Add Camera Controller",
                                   CameraControllerFamily::menu_entries())) {
            if (auto made = CameraControllerFamily::build(*chosen)) {
                // With several cameras on the node the first one gets the controller, and it
                // replaces the one that camera had.
                cameras.front()->controller = std::move(made);
                changed = true;
            }
        }
    }
    if (auto chosen = add_menu(ui, add_scene_controller_id, "Add Scene Controller",
                               SceneControllerFamily::menu_entries())) {
        if (auto made = SceneControllerFamily::build(*chosen)) {
            // scene_controller_sections lists a controller by its bound node, so the node is
            // handed over before the controller joins the scene.
            made->adopt_node(node);
            scene.controllers.push_back(std::move(made));
            changed = true;
        }
    }
    return changed;
}

}  // namespace

// Answers true if a panel or a menu changed something in this call. The scene is edited directly,
// and resources are only passed on to the panels.
bool node_inspector(const NodeItem& node, Scene& scene, InspectorUi& ui, const ResourceStores* resources) {
    ui.strong_label(node.read()->name, 0.0f);
    const PanelContext context{.node = node, .scene = &scene, .resources = resources};
    const std::vector<Camera*> cameras = cameras_on(node, scene);
    // What drives the node (a car's vehicle controller) before the parts it is made of.
    bool changed = scene_controller_sections(node, scene, context, ui);
    changed |= camera_controller_sections(cameras, context, ui);
    changed |= component_sections(node, context, ui);
    changed |= add_menus(node, scene, cameras, ui);
    return changed;
}

}  // namespace tavik::inspector
