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

#include <string_view>

#include "state/scene/components/kind_registry.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"

namespace tavik {

struct SceneControllerNames {
    static constexpr std::string_view log_target = "tavik::state::scene::scene_controller::scene_controller_registry";
    static constexpr std::string_view family = "SceneController";
};

using SceneControllerFamily = ControllerFamily<SceneController, SceneControllerNames>;
using SceneControllerKind = SceneControllerFamily::Kind;
using SceneControllerKindRegistrar = KindRegistrar<SceneControllerKind, &SceneControllerFamily::add>;

}  // namespace tavik
