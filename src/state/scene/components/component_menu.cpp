#include "state/scene/components/component_menu.hpp"

namespace tavik::component_menu {

namespace {
Menu& mutable_menu() {
    // Built on first use, so registrars in other files may run in any order.
    static Menu m("tavik::state::scene::components::component_menu", "component menu",
                  {{"Alpha", true},
                   {"Material", false},
                   {"Transform", true},
                   {"Transform Animation", true},
                   {"Morph Target Animation", false},
                   {"Animation Blending", false},
                   {"Sound", true},
                   {"Delay", true},
                   {"Look At", true}});
    return m;
}
}  // namespace

const Menu& menu() { return mutable_menu(); }

bool register_factory(std::string_view display_name, Factory factory) {
    return mutable_menu().register_factory(display_name, std::move(factory));
}

std::vector<MenuEntry> entries() { return menu().entries(); }

ComponentItem build(std::string_view display_name) {
    auto factory = menu().factory(display_name);
    return factory ? factory(std::string(display_name)) : ComponentItem{};
}

}  // namespace tavik::component_menu
