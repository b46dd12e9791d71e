#pragma once
// JSON form of the orbit camera: its header, its orbit data and settings.
// The run-time state is never stored.

#include <memory>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"

namespace tavik {

const json::RecordForm<TargetRotationControllerData>& record_form(const TargetRotationControllerData*);

namespace camera_controller_json {
// The controller's field table; its hints give the inspector's rows of the settings.
const json::RecordForm<TargetRotationController>& target_rotation_form();
Result<std::unique_ptr<CameraController>> read_target_rotation_controller(const json::Cursor& at);
json::Value write_target_rotation_controller(const TargetRotationController& controller);
}  // namespace camera_controller_json

}  // namespace tavik
