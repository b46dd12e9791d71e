/*
 * Draws the inspector rows of a LookAt and writes the user's edits back into it. The joint row
 * comes first because choosing a joint runs the automatic setup at once, which adds an Animation
 * to the node; the animation list is gathered only after that. The animation, position and offset
 * rows work on local copies, which are stored together once one of the rows reports an edit. The
 * returned flag combines both parts.
 */
#include <string>
#include <typeinfo>

#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/look_at.hpp"
#include "state/scene/components/panel_lists.hpp"
#include "state/scene/components/ui_fields.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik::inspector {
namespace {

constexpr float joint_box_width = 200.0f;

// The joint row: the resolved joint with its remove button, or a chooser over
// the node's descendants that sets the joint up at once.
bool joint_row(LookAt& look_at, const PanelContext& context, InspectorUi& ui) {
    ui.label("Target Joint: ");
    ui.same_line();
    if (const NodeItem joint = look_at.target_joint_item.resolved()) {
        ui.label(joint.read()->name);
        ui.same_line();
        // Only the joint reference is cleared here; the animation id and the stored rest rotations
        // keep their values.
        if (ui.button("\U0001F5D1")) {
            look_at.target_joint_item = RefOrValue<NodeItem>::none();
            return true;
        }
        ui.tooltip("remove the target joint");
        return false;
    }
    if (!context.node) return false;
    std::vector<NodeItem> children;
    // The children are copied out, so the temporary from read() is gone at the end of this
    // statement and is not held while the descendants are walked and read.
    children = context.node.read()->children;
    const auto descendants = node::collect_nodes_recursive(children);
    bool changed = false;
    ui.next_width(joint_box_width);
    if (ui.begin_combo("target_joint", "")) {
        for (std::size_t i = 0; i < descendants.size(); ++i) {
            // Descendants may share a name, so the index gives each row its own id.
            IdScope scope(ui, std::to_string(i));
            const std::string name = descendants[i].read()->name;
            if (ui.selectable(name, false)) {
                look_at.target_joint_item = RefOrValue<NodeItem>::value(descendants[i]);
                changed = true;
            }
        }
        ui.end_combo();
    }
    // Runs after the new joint is stored, because the setup takes the rest rotation of that joint.
    // The node is known to be set here, since an empty one returned earlier.
    if (changed) look_at.auto_setup_animation(context.node);
    return changed;
}

}  // namespace

bool look_at_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    auto& look_at = static_cast<LookAt&>(component);
    bool changed = joint_row(look_at, context, ui);

    std::vector<panel_lists::Entry> animations;
    for (auto& entry : panel_lists::node_components(context, look_at)) {
        // The exact type test is what makes the static_cast to Animation below valid. Only layers
        // of the kind that the automatic setup creates are offered.
        if (*entry.type != typeid(Animation)) continue;
        const auto animation = entry.item.read();
        if (static_cast<const Animation&>(*animation).layer_type == AnimationLayerType::AdditiveComponentAbsolute)
            animations.push_back(std::move(entry));
    }
    // Id 0 stands for no animation while the rows are drawn and is turned back into an empty
    // optional on storing. If the id matches no listed entry, the combo shows an empty face.
    const std::uint32_t current = look_at.animation_id.value_or(0);
    std::string face;
    for (const auto& entry : animations)
        if (entry.id == current) face = entry.name;

    std::uint32_t chosen = current;
    bool rows_changed = false;
    ui.label("Animation: ");
    ui.same_line();
    if (ui.begin_combo("animation", face)) {
        for (std::size_t i = 0; i < animations.size(); ++i) {
            IdScope scope(ui, std::to_string(i));
            if (ui.selectable(animations[i].name, animations[i].id == current)) {
                chosen = animations[i].id;
                rows_changed = true;
            }
        }
        ui.end_combo();
    }
    glm::vec3 target_pos = look_at.target_pos, offset = look_at.offset;
    rows_changed |= ui_fields::vector_drag_row(ui, "target_pos", "Target Position: ", target_pos);
    rows_changed |= ui_fields::vector_drag_row(ui, "offset", "Offset: ", offset, -1.0f, 1.0f);
    if (rows_changed) {
        // An edit in one row stores all four values. With no animation chosen, dragging the offset
        // leaves chosen at 0, so animation_id stays empty and auto_setup becomes false.
        look_at.animation_id = chosen == 0 ? std::nullopt : std::optional(chosen);
        look_at.auto_setup = chosen != 0;
        look_at.target_pos = target_pos;
        look_at.offset = offset;
    }
    return changed || rows_changed;
}

}  // namespace tavik::inspector
