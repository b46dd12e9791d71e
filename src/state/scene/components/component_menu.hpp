#pragma once
// The menu of components that can be added to a node: a display name, a flag
// kept for the editor's add list, and a factory that builds the component with
// its defaults, named after the entry. Each type plugs in its factory with a
// static ComponentMenuEntryRegistrar in its own .cpp.

#include <string>
#include <string_view>
#include <vector>

#include "state/scene/components/add_menu.hpp"
#include "state/scene/components/component.hpp"

namespace tavik::component_menu {

using Menu = AddMenu<ComponentItem, std::string>;
using Factory = Menu::Factory;
using MenuEntry = Menu::Entry;

// The nine entries, in menu order.
const Menu& menu();

bool register_factory(std::string_view display_name, Factory factory);
// The entries whose factory is registered, in menu order.
std::vector<MenuEntry> entries();
// Builds the entry's component named after it; empty when the entry is unknown.
ComponentItem build(std::string_view display_name);

}  // namespace tavik::component_menu

namespace tavik {

using ComponentMenuEntryRegistrar = MenuEntryRegistrar<&component_menu::register_factory, component_menu::Factory>;

}  // namespace tavik
