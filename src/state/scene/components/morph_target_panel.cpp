/*
 * Draws the weight slider, a reset button and the range checkbox of a MorphTarget, passing each
 * new weight through set_weight.
 */
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/morph_target.hpp"

namespace tavik::inspector {

bool morph_target_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    auto& morph = static_cast<MorphTarget&>(component);
    // Taken before the checkbox below is drawn, so a toggle moves the slider's limits from the
    // next drawing on.
    const float limit_low = morph.extended_ui_weight_range ? -10.0f : 0.0f;
    const float limit_high = morph.extended_ui_weight_range ? 10.0f : 1.0f;
    bool changed = false;
    ui.label("Weight: ");
    ui.same_line();
    // The slider edits a copy, so that `data.weight` is not written behind set_weight's back.
    float weight = morph.data.weight;
    if (ui.slider_float("weight", weight, limit_low, limit_high, SliderFormat{})) {
        morph.set_weight(weight);
        changed = true;
    }
    ui.same_line();
    if (ui.button("reset")) {
        morph.set_weight(0.0f);
        changed = true;
    }
    changed |= ui.checkbox("allow extended weight range (-10..10)", morph.extended_ui_weight_range);
    return changed;
}

}  // namespace tavik::inspector
