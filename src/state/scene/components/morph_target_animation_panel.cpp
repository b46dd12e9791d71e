/*
 * Draws the inspector controls of a MorphTargetAnimation and edits the component in place. The
 * target chooser takes its entries from panel_lists::node_components and keeps the MorphTargets;
 * the other rows come from small helpers that each draw one control and answer whether it changed
 * its value. These answers are gathered into the panel's own result.
 */
#include <string>
#include <typeinfo>

#include "helper/easing.hpp"
#include "input/input_names.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/morph_target_animation.hpp"
#include "state/scene/components/panel_lists.hpp"

namespace tavik::inspector {
namespace {

bool labelled_slider(InspectorUi& ui, std::string_view label, std::string_view id, float& value, float min,
                     float max, unsigned decimals) {
    ui.label(label);
    ui.same_line();
    return ui.slider_float(id, value, min, max, SliderFormat{.decimals = decimals});
}

bool easing_choice(InspectorUi& ui, Easing& easing) {
    bool changed = false;
    if (ui.begin_combo("easing_id", easing::name(easing))) {
        // The cast relies on the Easing values running from 0 to count - 1 without gaps.
        for (std::size_t i = 0; i < easing::count; ++i) {
            const auto entry = static_cast<Easing>(i);
            // selectable comes first because it draws the entry; with the operands swapped, the
            // current entry would be missing from the list. Picking the current entry again is no
            // change.
            if (ui.selectable(easing::name(entry), entry == easing) && entry != easing) {
                easing = entry;
                changed = true;
            }
        }
        ui.end_combo();
    }
    return changed;
}

bool key_choice(InspectorUi& ui, std::optional<input::Key>& key) {
    const auto names = input::name_table<input::Key>().names;
    // The key's value is the index into the table, so it must lie below names.size().
    const auto name_of = [&](input::Key k) { return names[static_cast<std::size_t>(k)]; };
    bool changed = false;
    ui.label("Keyboard key: ");
    ui.same_line();
    if (ui.begin_combo("keyboad_id", key ? name_of(*key) : std::string_view("no key"))) {
        if (ui.selectable("no key", !key) && key) {
            key.reset();
            changed = true;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto entry = static_cast<input::Key>(i);
            // An empty `key` equals no entry, so nothing in this loop is marked while "no key" is
            // selected.
            if (ui.selectable(names[i], key == entry) && key != entry) {
                key = entry;
                changed = true;
            }
        }
        ui.end_combo();
    }
    return changed;
}

}  // namespace

// The cast is unchecked: `component` must be a MorphTargetAnimation, as the kind record that names
// this panel ensures.
bool morph_target_animation_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    auto& animation = static_cast<MorphTargetAnimation&>(component);
    std::vector<panel_lists::Entry> targets;
    for (auto& entry : panel_lists::node_components(context, animation))
        if (*entry.type == typeid(MorphTarget)) targets.push_back(std::move(entry));
    // Without a target this is 0. `face` stays empty when no listed entry has the current id, for
    // instance after the target left the node.
    const std::uint32_t current = animation.target_id.value_or(0);
    std::string face;
    for (const auto& entry : targets)
        if (entry.id == current) face = entry.name;

    bool changed = false;
    ui.label("Target: ");
    ui.same_line();
    if (ui.begin_combo("target_id", face)) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            // Two targets may bear the same name, so the index keeps their widget ids apart.
            IdScope scope(ui, std::to_string(i));
            if (ui.selectable(targets[i].name, targets[i].id == current) && targets[i].id != current) {
                // The list was filtered by typeid, which makes the cast valid, and the temporary
                // read guard lasts until set_target has returned.
                animation.set_target(static_cast<const MorphTarget&>(*targets[i].item.read()));
                changed = true;
            }
        }
        ui.end_combo();
    }
    // `|=` evaluates its right side even when `changed` is already true; a short-circuiting `||`
    // would leave out the rows after a change.
    changed |= easing_choice(ui, animation.easing);
    // The two sliders are independent, so `from` can end up above `to`; step then leaves the
    // target alone until the order is restored.
    changed |= labelled_slider(ui, "From: ", "from", animation.from, 0.0f, 1.0f, 2);
    changed |= labelled_slider(ui, "To: ", "to", animation.to, 0.0f, 1.0f, 2);
    changed |= labelled_slider(ui, "Speed: ", "speed", animation.speed, 0.0f, 1.0f, 2);
    // Edits the linear phase, not the eased weight. A value below `from` is raised to it on the
    // next advance.
    changed |= labelled_slider(ui, "Progress: ", "progress", animation.weight, 0.0f, 1.0f, 2);
    changed |= labelled_slider(ui, "Direction: ", "direction", animation.direction, -1.0f, 1.0f, 0);
    changed |= ui.checkbox("Loop", animation.looped);
    ui.same_line();
    changed |= ui.checkbox("Ping Pong", animation.ping_pong);
    changed |= key_choice(ui, animation.keyboard_key);
    return changed;
}

}  // namespace tavik::inspector
