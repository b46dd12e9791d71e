/*
 * Draws the inspector rows for an Alpha and writes an edit back together with its `changed` flag.
 */
#include "state/scene/components/alpha.hpp"
#include "state/scene/components/component_panels.hpp"

namespace tavik::inspector {

bool alpha_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    // The cast is unchecked: the component passed in must be an Alpha.
    auto& alpha = static_cast<Alpha&>(component);
    AlphaData edited = alpha.data;
    bool changed = ui.slider_float("alpha", edited.alpha, 0.0f, 1.0f, SliderFormat{});
    ui.same_line();
    ui.label("alpha");
    // `|=` still calls the checkbox when the slider has changed; a short-circuiting `||` would
    // skip drawing it.
    changed |= ui.checkbox("alpha inheritance", edited.alpha_inheritance);
    if (changed) {
        alpha.data = edited;
        alpha.changed = true;
    }
    return changed;
}

}  // namespace tavik::inspector
