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

#include <string_view>

#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/components/kind_registry.hpp"

namespace tavik {

struct CameraControllerNames {
    static constexpr std::string_view log_target = "tavik::state::scene::camera_controller::camera_controller_registry";
    static constexpr std::string_view family = "CameraController";
};

using CameraControllerFamily = ControllerFamily<CameraController, CameraControllerNames>;
using CameraControllerKind = CameraControllerFamily::Kind;
using CameraControllerKindRegistrar = KindRegistrar<CameraControllerKind, &CameraControllerFamily::add>;

}  // namespace tavik
