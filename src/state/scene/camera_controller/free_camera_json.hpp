#pragma once
// JSON form of the fly and pan cameras. Every key must be present but the pan's
// "ortho_max_extent": the defaults of a controller made in code do not fill
// gaps in a file.

#include <memory>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/scene/camera_controller/pan_controller.hpp"

namespace tavik::camera_controller_json {

// The field tables, whose hints give the inspector's rows too.
const json::RecordForm<FlyController>& fly_form();
const json::RecordForm<PanController>& pan_form();

Result<std::unique_ptr<CameraController>> read_fly_controller(const json::Cursor& at);
json::Value write_fly_controller(const FlyController& controller);

Result<std::unique_ptr<CameraController>> read_pan_controller(const json::Cursor& at);
json::Value write_pan_controller(const PanController& controller);

}  // namespace tavik::camera_controller_json
