#include "state/scene/camera_controller/free_camera_json.hpp"

#include "helper/json/record.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"

namespace tavik::camera_controller_json {
namespace {

const json::RecordForm<FlyController>& fly_form() {
    using namespace json;
    using C = FlyController;
    static const RecordForm<C> form("FlyController", {
        required("base", &C::header),
        required("viewport_only", &C::viewport_only),
        required("mouse_movement", &C::mouse_movement),
        required("keyboard_movement", &C::keyboard_movement),
        required("gamepad_movement", &C::gamepad_movement),
        required("collision", &C::collision),
        required("collision_distance", &C::collision_distance),
        required("move_speed", &C::move_speed),
        required("move_speed_shift", &C::move_speed_shift),
        required("mouse_sensitivity", &C::mouse_sensitivity),
        required("gamepad_sensitivity", &C::gamepad_sensitivity),
    });
    return form;
}

const json::RecordForm<PanController>& pan_form() {
    using namespace json;
    using C = PanController;
    static const RecordForm<C> form("PanController", {
        required("base", &C::header),
        required("viewport_only", &C::viewport_only),
        required("mouse_wheel_zoom", &C::mouse_wheel_zoom),
        required("keyboard_movement", &C::keyboard_movement),
        required("gamepad_movement", &C::gamepad_movement),
        required("move_speed", &C::move_speed),
        required("move_speed_shift", &C::move_speed_shift),
        required("mouse_wheel_sensitivity", &C::mouse_wheel_sensitivity),
        required("gamepad_sensitivity", &C::gamepad_sensitivity),
        with_default("ortho_max_extent", &C::ortho_max_extent),
    });
    return form;
}

}  // namespace

Result<std::unique_ptr<CameraController>> read_fly_controller(const json::Cursor& at) { return read_with(fly_form(), at); }
json::Value write_fly_controller(const FlyController& c) { return fly_form().write_tagged(FlyController::tag, c); }

Result<std::unique_ptr<CameraController>> read_pan_controller(const json::Cursor& at) { return read_with(pan_form(), at); }
json::Value write_pan_controller(const PanController& c) { return pan_form().write_tagged(PanController::tag, c); }

}  // namespace tavik::camera_controller_json
