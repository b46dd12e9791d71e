#pragma once
// The menu of camera controllers that can be given to a camera, in menu
// order: "Fly Controller", "Pan Controller", "Target Rotation Controller",
// "Path Controller". Each controller type plugs in its default with a static
// CameraControllerMenuEntryRegistrar in its own .cpp.

#include <memory>
#include <string_view>
#include <vector>

#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/components/add_menu.hpp"

namespace tavik::camera_controller_menu {

using Menu = AddMenu<std::unique_ptr<CameraController>>;
using Factory = Menu::Factory;

const Menu& menu();
bool register_factory(std::string_view display_name, Factory factory);
std::vector<Menu::Entry> entries();
// The entry's controller with its defaults, or nullptr when it is unknown.
std::unique_ptr<CameraController> build(std::string_view display_name);

}  // namespace tavik::camera_controller_menu

namespace tavik {

using CameraControllerMenuEntryRegistrar = MenuEntryRegistrar<&camera_controller_menu::register_factory, camera_controller_menu::Factory>;

}  // namespace tavik
