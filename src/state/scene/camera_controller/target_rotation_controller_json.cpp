#include "state/scene/camera_controller/target_rotation_controller_json.hpp"

#include "state/scene/camera_controller/camera_controller_json.hpp"

namespace tavik {

const json::RecordForm<TargetRotationControllerData>& record_form(const TargetRotationControllerData*) {
    using namespace json;
    using D = TargetRotationControllerData;
    static const RecordForm<D> form("TargetRotationControllerData", {
        required("offset", &D::offset),
        required("radius", &D::radius),
        required("alpha", &D::alpha),
        required("beta", &D::beta),
    });
    return form;
}

namespace camera_controller_json {
namespace {

const json::RecordForm<TargetRotationController>& form() {
    using namespace json;
    using C = TargetRotationController;
    static const RecordForm<C> form("TargetRotationController", {
        required("base", &C::header),
        required("data", &C::data),
        required("mouse_sensitivity", &C::mouse_sensitivity),
        required("mouse_wheel_sensitivity", &C::mouse_wheel_sensitivity),
        with_default("auto_rotate", &C::auto_rotate),
        required("auto_rotate_timeout", &C::auto_rotate_timeout),
        with_default("use_bbox_center", &C::use_bbox_center),
        required("collision_check", &C::collision_check),
        required("collision_check_offset", &C::collision_check_offset),
        required("collision_zoom_speed", &C::collision_zoom_speed),
        with_default("lateral_offset", &C::lateral_offset),
        with_default("min_radius", &C::min_radius),
        with_default("max_radius", &C::max_radius),
        with_default("follow_smoothing", &C::follow_smoothing),
        with_default("follow_smoothing_vertical", &C::follow_smoothing_vertical),
    });
    return form;
}

}  // namespace

Result<std::unique_ptr<CameraController>> read_target_rotation_controller(const json::Cursor& at) {
    return read_with(form(), at);
}

json::Value write_target_rotation_controller(const TargetRotationController& c) {
    return form().write_tagged(TargetRotationController::tag, c);
}

}  // namespace camera_controller_json
}  // namespace tavik
