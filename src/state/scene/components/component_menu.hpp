#pragma once
// The menu of components that can be added to a node: a display name, a flag
// kept for the editor's add list, and a factory that builds the component with
// its defaults, named after the entry. The order of the entries is fixed here;
// each type plugs in its own factory (a static ComponentMenuEntryRegistrar in
// its .cpp), and the menu lists only entries whose type is built.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state/scene/components/component.hpp"

namespace tavik::component_menu {

struct MenuSlot {
    std::string_view display_name;
    bool flag;
};

inline constexpr std::array<MenuSlot, 9> slots = {{
    {"Alpha", true},
    {"Material", false},
    {"Transform", true},
    {"Transform Animation", true},
    {"Morph Target Animation", false},
    {"Animation Blending", false},
    {"Sound", true},
    {"Delay", true},
    {"Look At", true},
}};

using Factory = std::function<ComponentItem(std::string name)>;

struct MenuEntry {
    std::string display_name;
    bool flag = false;
    Factory factory;
};

// Refuses (logs, answers false) a name that is not a slot, or a slot given twice.
bool register_factory(std::string_view display_name, Factory factory);

// The entries whose factory is registered, in slot order.
std::vector<MenuEntry> entries();

// Builds the entry's component named after it; empty when the entry is unknown.
ComponentItem build(std::string_view display_name);

}  // namespace tavik::component_menu

namespace tavik {

struct ComponentMenuEntryRegistrar {
    ComponentMenuEntryRegistrar(std::string_view display_name, component_menu::Factory factory) {
        component_menu::register_factory(display_name, std::move(factory));
    }
};

}  // namespace tavik
