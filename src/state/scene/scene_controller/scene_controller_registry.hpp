#pragma once
// The scene-controller kinds (vehicles, characters), each described once in
// its own .cpp, and the menu of controllers that can be added to a scene,
// read from them by slot position ("Character Controller" at 10, "Vehicle
// Controller" at 20). The JSON kind table is scene_controller_json.hpp's.
//
//   constexpr SceneControllerKind kind{
//       .tag_name = VehicleController::tag,
//       .make = [] { return std::unique_ptr<SceneController>(std::make_unique<VehicleController>()); },
//       .menu = MenuSlot{.label = "Vehicle Controller", .position = 20},
//       .read = &read_vehicle_controller,
//       .write = &write_as<SceneController, VehicleController, &write_vehicle_controller>,
//   };
//   const SceneControllerKindRegistrar registrar{kind};

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/json/cursor.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"
#include "state/scene/components/kind_registry.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"

namespace tavik {

struct SceneControllerKind {
    std::string_view tag_name = {};
    // A new controller with its defaults.
    std::unique_ptr<SceneController> (*make)() = nullptr;
    std::optional<MenuSlot> menu = std::nullopt;
    // The kind's record in scene files; both null while it is not stored.
    Result<std::unique_ptr<SceneController>> (*read)(const json::Cursor& at) = nullptr;
    json::Value (*write)(const SceneController& controller) = nullptr;
    // The kind's panel in the inspector; none is drawn by a description yet.
    void (*panel)(SceneController& controller, InspectorUi& ui) = nullptr;
};

namespace scene_controller_registry {

using Registry = KindRegistry<SceneControllerKind, std::unique_ptr<SceneController>, SceneController>;
// Refuses (logs, answers false) what KindRegistry::add refuses.
bool add(const SceneControllerKind& kind);
const Registry& registry();

}  // namespace scene_controller_registry

using SceneControllerKindRegistrar = KindRegistrar<SceneControllerKind, &scene_controller_registry::add>;

namespace scene_controller_menu {

using MenuEntry = scene_controller_registry::Registry::MenuEntry;

// In menu order.
std::vector<MenuEntry> entries();
// The entry's controller with its defaults, or nullptr when no kind is offered under the name.
std::unique_ptr<SceneController> build(std::string_view display_name);

}  // namespace scene_controller_menu
}  // namespace tavik
