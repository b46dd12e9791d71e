#pragma once
// One component's section of the inspector: a header with its kind's icon and
// label and its name, and under it the kind's panel, in a scope of its own
// (keyed by the component's id) so two components of one kind never share
// widget state.

#include "state/scene/components/component.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik::inspector {

// Draws the section, the component write-locked while its panel runs; answers
// whether the panel changed it. A kind without a panel shows the header alone.
bool component_section(const ComponentItem& item, const PanelContext& context, InspectorUi& ui);

}  // namespace tavik::inspector
