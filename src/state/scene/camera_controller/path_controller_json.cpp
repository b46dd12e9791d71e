/*
 * Describes how the path camera is read from and written to JSON, as nested record forms: points
 * inside a path, the path inside the controller data, the data inside the controller. The forms
 * tie key names to members, so one description serves both directions. The pointer parameters
 * carry no data and merely select the overload for a type.
 */
#include "state/scene/camera_controller/path_controller_json.hpp"

#include "helper/easing_json.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"

namespace tavik {

const json::RecordForm<PathPoint>& record_form(const PathPoint*) {
    using namespace json;
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const RecordForm<PathPoint> form("PathPoint", {
        required("pos", &PathPoint::pos),
        required("handle_in", &PathPoint::handle_in),
        required("handle_out", &PathPoint::handle_out),
    });
    return form;
}

const json::RecordForm<BezierPath>& record_form(const BezierPath*) {
    using namespace json;
    static const RecordForm<BezierPath> form("BezierPath", {
        required("points", &BezierPath::points),
        required("closed", &BezierPath::closed),
    });
    return form;
}

const json::RecordForm<PathControllerData>& record_form(const PathControllerData*) {
    using namespace json;
    using D = PathControllerData;
    // Progress and direction are stored with the settings, so a saved ping-pong path resumes on
    // its way back. Renaming a key here makes older files fall back to the default for that member
    // without an error.
    static const RecordForm<D> form("PathControllerData", {
        with_default("path", &D::path),
        with_default("space", &D::space),
        with_default("loop_mode", &D::loop_mode),
        with_default("orientation", &D::orientation),
        with_default("easing", &D::easing),
        with_default("speed", &D::speed),
        with_default("look_at_pos", &D::look_at_pos),
        with_default("up", &D::up),
        with_default("offset", &D::offset),
        with_default("playing", &D::playing),
        with_default("progress", &D::progress),
        with_default("direction", &D::direction),
    });
    return form;
}

namespace camera_controller_json {
namespace {

const json::RecordForm<PathController>& form() {
    using namespace json;
    // Unlike the keys inside the data, both of these must be present. The dirty flag is left out,
    // being runtime state.
    static const RecordForm<PathController> form("PathController", {
        required("base", &PathController::header),
        required("data", &PathController::data),
    });
    return form;
}

}  // namespace

Result<std::unique_ptr<CameraController>> read_path_controller(const json::Cursor& at) {
    return read_with(form(), at);
}

json::Value write_path_controller(const PathController& c) { return form().write_tagged(PathController::tag, c); }

}  // namespace camera_controller_json
}  // namespace tavik
