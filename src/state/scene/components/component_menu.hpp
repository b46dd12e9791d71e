#pragma once
// The menu of components that can be added to a node, read from the kind
// descriptions (component_registry.hpp): each kind with a menu slot, by slot
// position, with the slot's label and flag and the kind's factory, which
// names the new component after the entry.

#include <string>
#include <string_view>
#include <vector>

#include "state/scene/components/component_registry.hpp"

namespace tavik::component_menu {

using MenuEntry = component_registry::Registry::MenuEntry;

// In menu order.
std::vector<MenuEntry> entries();
// Builds the entry's component named after it; empty when no kind is offered under the name.
ComponentItem build(std::string_view display_name);

}  // namespace tavik::component_menu
