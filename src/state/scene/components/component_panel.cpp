/*
 * Draws one component's inspector section, finding its kind by the component's dynamic type.
 */
#include "state/scene/components/component_panel.hpp"

#include <string>

#include <fmt/format.h>

#include "state/scene/components/component_registry.hpp"

namespace tavik::inspector {

bool component_section(const ComponentItem& item, const PanelContext& context, InspectorUi& ui) {
    auto guard = item.write();
    Component& component = *guard;
    IdScope scope(ui, std::to_string(component.id()));
    const ComponentKind* kind = component_registry::find(typeid(component));
    const std::string title =
        fmt::format("{} {}: {}", component.base().icon(), component.base().type_label(), component.name());
    // The header call comes first, so the header is drawn even for a kind without a panel. When
    // collapsed, nothing ran that could change the component.
    if (!ui.collapsing_header(title) || kind == nullptr || kind->panel == nullptr) return false;
    return kind->panel(component, context, ui);
}

}  // namespace tavik::inspector
