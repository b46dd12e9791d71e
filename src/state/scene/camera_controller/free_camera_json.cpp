/*
 * Holds the field tables of the fly and pan controllers and the read and write functions built on
 * them. The same tables serve the inspector: the hints given with shown() describe the rows, and
 * the panels pick fields by their keys. A change to a table therefore affects both saved files and
 * panels.
 */
#include "state/scene/camera_controller/free_camera_json.hpp"

#include <limits>
#include <utility>

#include "helper/json/record.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"

namespace tavik::camera_controller_json {

const json::RecordForm<FlyController>& fly_form() {
    using namespace json;
    using C = FlyController;
    // The keys are repeated as strings in the lists of free_camera_panels.cpp, so a renamed key
    // must be changed there too. The header under "base" has no hints and is not in those lists.
    static const RecordForm<C> form("FlyController", {
        required("base", &C::header),
        required("viewport_only", &C::viewport_only).shown({.label = "Viewport only"}),
        required("mouse_movement", &C::mouse_movement).shown({.label = "Mouse movement"}),
        required("keyboard_movement", &C::keyboard_movement).shown({.label = "Keyboard movement"}),
        required("gamepad_movement", &C::gamepad_movement).shown({.label = "Gamepad movement"}),
        required("collision", &C::collision).shown({.label = "collision"}),
        required("collision_distance", &C::collision_distance)
            .shown({.label = "Collision distance", .drag_speed = 0.01f}),
        required("move_speed", &C::move_speed).shown({.label = "Movement Speed", .prefix = "normal: ", .drag_speed = 0.1f}),
        required("move_speed_shift", &C::move_speed_shift)
            .shown({.prefix = "shift: ", .drag_speed = 0.1f, .same_row = true}),
        required("mouse_sensitivity", &C::mouse_sensitivity)
            .shown({.label = "Mouse sensitivity (rad)", .drag_speed = 0.01f}),
        required("gamepad_sensitivity", &C::gamepad_sensitivity)
            .shown({.label = "Gamepad sensitivity (rad)", .drag_speed = 0.01f}),
    });
    return form;
}

const json::RecordForm<PanController>& pan_form() {
    using namespace json;
    using C = PanController;
    // As in the fly table, the shift speed has no label of its own and sets same_row, so it shares
    // the row of the normal speed and must directly follow it in the panel's list.
    static const RecordForm<C> form("PanController", {
        required("base", &C::header),
        required("viewport_only", &C::viewport_only).shown({.label = "Viewport only"}),
        required("mouse_wheel_zoom", &C::mouse_wheel_zoom).shown({.label = "Mouse wheel zoom"}),
        required("keyboard_movement", &C::keyboard_movement).shown({.label = "Keyboard movement"}),
        required("gamepad_movement", &C::gamepad_movement).shown({.label = "Gamepad movement"}),
        required("move_speed", &C::move_speed).shown({.label = "Movement Speed", .prefix = "normal: ", .drag_speed = 0.1f}),
        required("move_speed_shift", &C::move_speed_shift)
            .shown({.prefix = "shift: ", .drag_speed = 0.1f, .same_row = true}),
        required("mouse_wheel_sensitivity", &C::mouse_wheel_sensitivity)
            .shown({.label = "Mouse wheel sensitivity (rad)", .drag_speed = 0.01f}),
        required("gamepad_sensitivity", &C::gamepad_sensitivity)
            .shown({.label = "Gamepad sensitivity (rad)", .drag_speed = 0.01f}),
        with_default("ortho_max_extent", &C::ortho_max_extent)
            .shown({.label = "Max zoom out extent",
                    .range = std::pair<double, double>(0.001, std::numeric_limits<float>::max()),
                    .drag_speed = 1.0f}),
    });
    return form;
}

Result<std::unique_ptr<CameraController>> read_fly_controller(const json::Cursor& at) { return read_with(fly_form(), at); }
// The tag written here is the one the kind in fly_controller.cpp registers; the two must agree for
// a saved controller to find its reader again.
json::Value write_fly_controller(const FlyController& c) { return fly_form().write_tagged(FlyController::tag, c); }

Result<std::unique_ptr<CameraController>> read_pan_controller(const json::Cursor& at) { return read_with(pan_form(), at); }
// The lower bound of 0.001 for the maximum extent halves to 0.0005, the smallest half height in
// pan_controller.cpp. That range is a hint for the row, so the zoom still checks the limit for
// values that come from a file.
json::Value write_pan_controller(const PanController& c) { return pan_form().write_tagged(PanController::tag, c); }

}  // namespace tavik::camera_controller_json
