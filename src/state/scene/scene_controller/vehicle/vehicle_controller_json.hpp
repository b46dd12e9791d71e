#pragma once
// The vehicle controller's entry in a scene file's controller list: its
// record, read over the record's defaults; every key may be left out.

#include <memory>

#include "helper/json/cursor.hpp"
#include "helper/result.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik::vehicle_json {

// {"type": "VehicleController"} alone gives the record's defaults.
Result<std::unique_ptr<SceneController>> read(const json::Cursor& at);
json::Value write_controller(const VehicleController& controller);

}  // namespace tavik::vehicle_json
