#pragma once
// The camera-controller kinds, each described once in its own .cpp, and the
// menu of controllers that can be given to a camera, read from them (by slot
// position: "Fly Controller", "Pan Controller", "Target Rotation Controller",
// "Path Controller"). The JSON kind table is camera_controller_json.hpp's.
//
//   constexpr CameraControllerKind kind{
//       .tag_name = PathController::tag,
//       .make = [] { return std::unique_ptr<CameraController>(std::make_unique<PathController>()); },
//       .menu = MenuSlot{.label = "Path Controller", .position = 40},
//       .read = &camera_controller_json::read_path_controller,
//       .write = &write_as<CameraController, PathController, &camera_controller_json::write_path_controller>,
//   };
//   const CameraControllerKindRegistrar registrar{kind};

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/json/cursor.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/components/kind_registry.hpp"

namespace tavik {

struct CameraControllerKind {
    std::string_view tag_name = {};
    // A new controller with its defaults.
    std::unique_ptr<CameraController> (*make)() = nullptr;
    std::optional<MenuSlot> menu = std::nullopt;
    // The kind's record in scene files; both null while it is not stored.
    Result<std::unique_ptr<CameraController>> (*read)(const json::Cursor& at) = nullptr;
    json::Value (*write)(const CameraController& controller) = nullptr;
    // The kind's panel in the inspector; none is drawn by a description yet.
    void (*panel)(CameraController& controller, InspectorUi& ui) = nullptr;
};

namespace camera_controller_registry {

using Registry = KindRegistry<CameraControllerKind, std::unique_ptr<CameraController>, CameraController>;
// Refuses (logs, answers false) what KindRegistry::add refuses.
bool add(const CameraControllerKind& kind);
const Registry& registry();

}  // namespace camera_controller_registry

using CameraControllerKindRegistrar = KindRegistrar<CameraControllerKind, &camera_controller_registry::add>;

namespace camera_controller_menu {

using MenuEntry = camera_controller_registry::Registry::MenuEntry;

// In menu order.
std::vector<MenuEntry> entries();
// The entry's controller with its defaults, or nullptr when no kind is offered under the name.
std::unique_ptr<CameraController> build(std::string_view display_name);

}  // namespace camera_controller_menu
}  // namespace tavik
