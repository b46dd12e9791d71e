/*
 * Lays out the JSON shape of the orbit controller as two field tables, one for its orbit data and
 * one for the controller around it. Reading and writing both go through the outer table, so a key
 * is spelled in one place and the two directions cannot drift apart. The display hints sit on the
 * same entries, which ties the order of the table to the look of the settings rows.
 */
#include "state/scene/camera_controller/target_rotation_controller_json.hpp"

#include <utility>

#include "state/scene/camera_controller/camera_controller_json.hpp"

namespace tavik {

// The pointer parameter is unnamed and never read; it only selects this overload by type, so a
// null pointer of that type is enough.
const json::RecordForm<TargetRotationControllerData>& record_form(const TargetRotationControllerData*) {
    using namespace json;
    using D = TargetRotationControllerData;
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so callers may keep the reference.
    static const RecordForm<D> form("TargetRotationControllerData", {
        required("offset", &D::offset),
        required("radius", &D::radius),
        required("alpha", &D::alpha),
        required("beta", &D::beta),
    });
    return form;
}

namespace camera_controller_json {

const json::RecordForm<TargetRotationController>& target_rotation_form() {
    using namespace json;
    using C = TargetRotationController;
    // Both zoom limits share this range and both smoothing times share the next, so paired rows
    // keep the same bounds. The ranges are used only while the static table is first built.
    const auto zoom_range = std::pair(0.0, 1000.0);
    const auto smoothing_range = std::pair(0.0, 2.0);
    // Entry order matters to the hints: max_radius and follow_smoothing_vertical have no label and
    // ask for the same row, so each has to stay directly behind its labelled partner.
    static const RecordForm<C> form("TargetRotationController", {
        required("base", &C::header),
        required("data", &C::data),
        required("mouse_sensitivity", &C::mouse_sensitivity).shown({.label = "Sensitivity (rad)", .drag_speed = 0.01f}),
        required("mouse_wheel_sensitivity", &C::mouse_wheel_sensitivity)
            .shown({.label = "Mouse Wheel Sensitivity", .drag_speed = 0.01f}),
        with_default("auto_rotate", &C::auto_rotate),
        required("auto_rotate_timeout", &C::auto_rotate_timeout),
        with_default("use_bbox_center", &C::use_bbox_center),
        required("collision_check", &C::collision_check).shown({.label = "Collision check"}),
        required("collision_check_offset", &C::collision_check_offset)
            .shown({.label = "Collision check offset", .drag_speed = 0.01f}),
        required("collision_zoom_speed", &C::collision_zoom_speed)
            .shown({.label = "Collision zoom speed", .drag_speed = 0.1f}),
        with_default("lateral_offset", &C::lateral_offset)
            .shown({.label = "Lateral offset",
                    .help = "moves the pivot along the camera right axis, so the target sits off center (e.g. over "
                            "the shoulder)",
                    .drag_speed = 0.01f}),
        with_default("min_radius", &C::min_radius)
            .shown({.label = "Zoom limits", .range = zoom_range, .prefix = "min: ", .drag_speed = 0.05f}),
        with_default("max_radius", &C::max_radius)
            .shown({.range = zoom_range, .prefix = "max: ", .drag_speed = 0.05f, .same_row = true}),
        with_default("follow_smoothing", &C::follow_smoothing)
            .shown({.label = "Follow smoothing (s)",
                    .help = "how long the pivot takes to catch up with a moving target, 0 = rigid",
                    .range = smoothing_range,
                    .prefix = "h: ",
                    .drag_speed = 0.005f}),
        with_default("follow_smoothing_vertical", &C::follow_smoothing_vertical)
            .shown({.range = smoothing_range, .prefix = "v: ", .drag_speed = 0.005f, .same_row = true}),
    });
    return form;
}

// Checks no type tag itself, so the caller must already have picked this reader for the value at
// the cursor. Success hands over ownership through the base class pointer.
Result<std::unique_ptr<CameraController>> read_target_rotation_controller(const json::Cursor& at) {
    return read_with(target_rotation_form(), at);
}

// Passes the controller's tag along with the fields, so the written value also carries its type.
json::Value write_target_rotation_controller(const TargetRotationController& c) {
    return target_rotation_form().write_tagged(TargetRotationController::tag, c);
}

}  // namespace camera_controller_json
}  // namespace tavik
