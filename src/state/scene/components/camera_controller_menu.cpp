/*
 * Holds the one menu of camera controllers, which the free functions read or extend, and plugs in
 * the path controller's default.
 */
#include "state/scene/components/camera_controller_menu.hpp"

#include "state/scene/camera_controller/path_controller.hpp"

namespace tavik::camera_controller_menu {

namespace {
// A function-local static is built on first use, so registrars that run during static
// initialisation find the menu ready whichever source file is initialised first.
Menu& mutable_menu() {
    static Menu m("tavik::state::scene::components::camera_controller_menu", "camera controller menu",
                  {{"Fly Controller"}, {"Pan Controller"}, {"Target Rotation Controller"}, {"Path Controller"}});
    return m;
}

const CameraControllerMenuEntryRegistrar path_entry{"Path Controller",
                                                    [] { return std::make_unique<PathController>(); }};
}  // namespace

const Menu& menu() { return mutable_menu(); }

bool register_factory(std::string_view display_name, Factory factory) {
    return mutable_menu().register_factory(display_name, std::move(factory));
}

std::vector<Menu::Entry> entries() { return menu().entries(); }

std::unique_ptr<CameraController> build(std::string_view display_name) {
    auto factory = menu().factory(display_name);
    return factory ? factory() : nullptr;
}

}  // namespace tavik::camera_controller_menu
