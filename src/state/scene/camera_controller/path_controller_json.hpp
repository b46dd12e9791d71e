#pragma once
// JSON form of the path camera: its header and data, the Bezier path and its
// points. Every data key may be missing and takes the default path data's.

#include <array>
#include <memory>
#include <string_view>

#include "helper/curve.hpp"
#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/camera_controller/path_controller.hpp"

namespace tavik {

template <>
struct json::EnumNames<PathSpace> {
    static constexpr std::string_view type = "PathSpace";
    static constexpr std::array<std::string_view, 2> names{"World", "Object"};
};
template <>
struct json::EnumNames<PathLoopMode> {
    static constexpr std::string_view type = "PathLoopMode";
    static constexpr std::array<std::string_view, 3> names{"Once", "Loop", "PingPong"};
};
template <>
struct json::EnumNames<PathOrientation> {
    static constexpr std::string_view type = "PathOrientation";
    static constexpr std::array<std::string_view, 3> names{"PathDirection", "LookAt", "Keep"};
};

const json::RecordForm<PathPoint>& record_form(const PathPoint*);
// The arc-length table is not stored: a path read from a file has none until rebuilt.
const json::RecordForm<BezierPath>& record_form(const BezierPath*);
const json::RecordForm<PathControllerData>& record_form(const PathControllerData*);
namespace camera_controller_json {
// {"type": "PathController", "base": ..., "data": ...}
Result<std::unique_ptr<CameraController>> read_path_controller(const json::Cursor& at);
json::Value write_path_controller(const PathController& controller);
}  // namespace camera_controller_json

}  // namespace tavik
