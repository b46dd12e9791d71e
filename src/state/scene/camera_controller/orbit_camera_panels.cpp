// The follow and orbit cameras' panels. Angles are edited in degrees and
// stored in radians; an edit of the view asks the controller for a new pose.

#include <array>
#include <cmath>
#include <string>

#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/follow_controller.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/camera_controller/target_rotation_controller_json.hpp"
#include "state/scene/components/record_rows.hpp"

namespace tavik::inspector {
namespace {

constexpr float to_degrees = 57.29578f;
constexpr float to_radians = 0.017453292f;
// In degrees, and slightly tighter than the limit of mouse look, which is about 89.4 degrees.
constexpr float follow_pitch_limit = 89.0f;
// An auto-rotation speed of a smaller magnitude switches the rotation off.
constexpr float auto_rotate_off_below = 1e-6f;
constexpr std::uint32_t auto_rotate_timeout_max = 5000;

// "x: ", "y: ", "z: " drag values on the current line, ids "<id>_x" and so on.
bool offset_drags(InspectorUi& ui, std::string_view id, glm::vec3& offset) {
    static constexpr std::array<std::string_view, 3> axes = {"x", "y", "z"};
    static constexpr std::array<std::string_view, 3> prefixes = {"x: ", "y: ", "z: "};
    bool changed = false;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        ui.same_line();
        // The non-short-circuiting |= draws the remaining axes even after one has changed. With
        // the id "offset" the three values are "offset_x", "offset_y" and "offset_z".
        changed |= ui.drag_float(std::string(id) + "_" + std::string(axes[axis]),
                                 offset[static_cast<glm::length_t>(axis)], 0.1f, 0.0f, 0.0f,
                                 SliderFormat{.prefix = prefixes[axis]});
    }
    return changed;
}

// A labelled drag value of an angle in degrees over its stored radians.
bool angle_row(InspectorUi& ui, std::string_view id, std::string_view label, float& radians) {
    ui.label(label);
    ui.same_line();
    // The conversion works on a copy, and the stored radians are written only on an edit.
    // Otherwise merely showing the row could shift the angle by rounding. An edit to 90 degrees
    // stores about 1.5708.
    float degrees = radians * to_degrees;
    if (!ui.drag_float(id, degrees, 0.1f, 0.0f, 0.0f, SliderFormat{.suffix = "\u00B0"})) return false;
    radians = degrees * to_radians;
    return true;
}

}  // namespace

bool follow_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    // The cast is unchecked. It holds because the follow kind registers this panel beside its own
    // factory.
    auto& follow = static_cast<FollowController&>(controller);
    FollowControllerData& data = follow.data;
    bool changed = false;

    ui.label("Offset:");
    ui.tooltip("node space - turns with the node");
    glm::vec3 offset = data.offset;
    if (offset_drags(ui, "offset", offset)) {
        data.offset = offset;
        data.changed = changed = true;
    }

    ui.label("Look:");
    float yaw = data.yaw * to_degrees;
    float pitch = data.pitch * to_degrees;
    ui.same_line();
    bool turned = ui.drag_float("yaw", yaw, 0.5f, 0.0f, 0.0f, SliderFormat{.prefix = "yaw: ", .suffix = "\u00B0"});
    ui.same_line();
    // Uses |= so that the pitch is drawn in the frame in which the yaw changes too.
    turned |= ui.drag_float("pitch", pitch, 0.5f, -follow_pitch_limit, follow_pitch_limit,
                            SliderFormat{.prefix = "pitch: ", .suffix = "\u00B0"});
    // Both angles are written back together, so an edit of one also passes the other through
    // degrees.
    if (turned) {
        data.yaw = yaw * to_radians;
        data.pitch = pitch * to_radians;
        data.changed = changed = true;
    }

    // Switching mouse look leaves the pose as it is, so data.changed is not set.
    changed |= ui.checkbox("Mouse look", follow.mouse_look);
    ui.tooltip("left mouse button or a hidden cursor turns the view");
    return changed;
}

bool target_rotation_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    auto& orbit = static_cast<TargetRotationController&>(controller);
    TargetRotationControllerData& data = orbit.data;
    const auto& form = camera_controller_json::target_rotation_form();
    // posed collects the edits that move the camera: both angles, the radius and the offset. They
    // set data.dirty once below, while edits of the other settings are only reported through
    // changed.
    bool posed = angle_row(ui, "alpha", "Alpha (Yaw/Longitude): ", data.alpha);
    posed |= angle_row(ui, "beta", "Beta (Pitch/Latitude): ", data.beta);
    ui.label("Radius:");
    ui.same_line();
    posed |= ui.drag_float("radius", data.radius, 0.1f, 0.0f, 0.0f, SliderFormat{});
    // The table's rows are drawn in two calls, because the offset and auto-rotation rows made by
    // hand belong between them.
    bool changed = ui_fields::inspect(form, orbit, ui, {"mouse_sensitivity", "mouse_wheel_sensitivity"});
    ui.label("Offset:");
    posed |= offset_drags(ui, "offset", data.offset);
    if (posed) data.dirty = true;

    ui.label("Auto Rotate:");
    ui.same_line();
    // A rotation that is switched off shows as 0.
    float speed = orbit.auto_rotate.value_or(0.0f);
    if (ui.drag_float("auto_rotate", speed, 0.001f, 0.0f, 0.0f, SliderFormat{})) {
        // The magnitude is tested, so a negative speed is kept: -0.001 is stored, while 0 clears
        // the optional.
        orbit.auto_rotate = std::abs(speed) < auto_rotate_off_below ? std::nullopt : std::optional<float>(speed);
        changed = true;
    }
    // Limited in 64 bits before the narrowing, so a large value cannot wrap round to a small one.
    // Only the copy is limited: a stored 8000 shows as 5000 and stays 8000 until the slider is
    // moved.
    auto timeout = static_cast<std::uint32_t>(std::min<std::uint64_t>(orbit.auto_rotate_timeout, auto_rotate_timeout_max));
    if (ui.slider_uint("auto_rotate_timeout", timeout, 0, auto_rotate_timeout_max)) {
        orbit.auto_rotate_timeout = timeout;
        changed = true;
    }
    ui.same_line();
    ui.label("auto rotate timeout");
    changed |= ui_fields::inspect(form, orbit, ui,
                                  {"collision_check", "collision_check_offset", "collision_zoom_speed", "lateral_offset",
                                   "min_radius", "max_radius", "follow_smoothing", "follow_smoothing_vertical"});
    // Edits of the pose count as a change for the caller too, besides setting data.dirty.
    return changed || posed;
}

}  // namespace tavik::inspector
