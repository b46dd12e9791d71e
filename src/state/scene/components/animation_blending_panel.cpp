/*
 * Draws the inspector rows of a blending: two combos that pick the outgoing and incoming
 * animation, the fade time and the normalizing switch. The choices are gathered anew from the
 * node's components on each call, and a pick goes through set_from or set_to so that id and uuid
 * change together. The answer tells whether a value was edited.
 */
#include <string>
#include <typeinfo>

#include "state/scene/components/animation.hpp"
#include "state/scene/components/animation_blending.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/panel_lists.hpp"

namespace tavik::inspector {
namespace {

// A combo over the node's animations; answers the picked entry.
const panel_lists::Entry* animation_choice(InspectorUi& ui, std::string_view id, std::uint32_t current,
                                           const std::vector<panel_lists::Entry>& animations) {
    // Stays empty when no entry has the current id, as with a side that is not named.
    std::string face;
    for (const auto& entry : animations)
        if (entry.id == current) face = entry.name;
    // Points into `animations`, so it is valid only while the caller's vector is unchanged.
    const panel_lists::Entry* picked = nullptr;
    if (ui.begin_combo(id, face)) {
        for (std::size_t i = 0; i < animations.size(); ++i) {
            // The index keeps animations of the same name apart.
            IdScope scope(ui, std::to_string(i));
            if (ui.selectable(animations[i].name, animations[i].id == current)) picked = &animations[i];
        }
        ui.end_combo();
    }
    return picked;
}

}  // namespace

bool animation_blending_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    auto& blending = static_cast<AnimationBlending&>(component);
    std::vector<panel_lists::Entry> animations;
    for (auto& entry : panel_lists::node_components(context, blending))
        if (*entry.type == typeid(Animation)) animations.push_back(std::move(entry));

    bool changed = false;
    ui.label("From: ");
    ui.same_line();
    // An unnamed side is passed as id 0. The read guard taken for a pick lasts until set_from
    // returns, which covers its reading of id and uuid.
    if (const auto* picked = animation_choice(ui, "from", blending.from.value_or(0), animations)) {
        // An animation with the id 0 cannot be a blending end.
        blending.set_from(picked->id == 0 ? nullptr : &*picked->item.read());
        changed = true;
    }
    ui.label("To: ");
    ui.same_line();
    if (const auto* picked = animation_choice(ui, "to", blending.to.value_or(0), animations)) {
        blending.set_to(picked->id == 0 ? nullptr : &*picked->item.read());
        changed = true;
    }
    ui.label("Speed: ");
    ui.same_line();
    // This is the length of the fade, so larger values blend more slowly, and at 0 step does
    // nothing.
    changed |= ui.slider_float("speed", blending.speed, 0.0f, 10.0f, SliderFormat{.decimals = 3});
    ui.same_line();
    ui.label(" seconds");
    changed |= ui.checkbox("Normalized Blending", blending.normalized);
    return changed;
}

}  // namespace tavik::inspector
