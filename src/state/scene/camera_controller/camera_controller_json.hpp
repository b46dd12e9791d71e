#pragma once
// JSON form of camera controllers: their header, and the tagging frame that
// stores each controller beside its kind name ({"type": "PathController", ...}).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"

namespace tavik {

const json::RecordForm<CameraControllerBase>& record_form(const CameraControllerBase*);

namespace camera_controller_json {

// A controller from its tagged object: "type" may stand anywhere among the keys.
Result<std::unique_ptr<CameraController>> read_camera_controller(const json::Cursor& at);
// Whether controllers of this kind name are read and written.
bool is_stored_kind(std::string_view tag);
// "type" first, then the kind's keys in their order.
Result<json::Value> write_camera_controller(const CameraController& controller);

// A kind's reader: a new controller of kind C read over its defaults.
template <typename C>
Result<std::unique_ptr<CameraController>> read_with(const json::RecordForm<C>& form, const json::Cursor& at) {
    auto controller = std::make_unique<C>();
    if (auto s = form.read_into(at, *controller); !s) return s.error();
    return std::unique_ptr<CameraController>(std::move(controller));
}

}  // namespace camera_controller_json
}  // namespace tavik
