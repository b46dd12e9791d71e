#pragma once
// JSON form of the follow camera: its header, its view data and mounting.

#include <memory>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_controller/follow_controller.hpp"

namespace tavik {

const json::RecordForm<FollowControllerData>& record_form(const FollowControllerData*);

namespace camera_controller_json {
Result<std::unique_ptr<CameraController>> read_follow_controller(const json::Cursor& at);
json::Value write_follow_controller(const FollowController& controller);
}  // namespace camera_controller_json

}  // namespace tavik
