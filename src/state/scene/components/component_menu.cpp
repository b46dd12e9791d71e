/*
 * Passes menu requests to the component registry; the display name both selects the kind and names
 * the new component.
 */
#include "state/scene/components/component_menu.hpp"

namespace tavik::component_menu {

std::vector<MenuEntry> entries() { return component_registry::registry().menu_entries(); }

ComponentItem build(std::string_view display_name) {
    return component_registry::registry().make_offered(display_name, std::string(display_name));
}

}  // namespace tavik::component_menu
