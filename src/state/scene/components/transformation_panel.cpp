/*
 * Draws the Transformation's panel and holds the edit rules that other panels share. The panel
 * edits a copy of the data, remembers which buttons were clicked, and writes to the component only
 * after the rows are drawn. Conversions come first, then edited fields, then resets, and the
 * matrix is recomputed once at the end. The lock flags are the exception: their toggles change the
 * component directly.
 */
#include "state/scene/components/transformation_panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tavik::inspector {

void apply_lock(glm::vec3& edited, const glm::vec3& before, bool lock) {
    if (!lock) return;
    // Going from z down to x makes the later axis win: from (1, 1, 1) to (2, 1, 3), z is found
    // first and the result is (3, 3, 3). The comparison is exact, so an untouched coordinate never
    // counts as moved.
    for (int axis = 2; axis >= 0; --axis) {
        if (edited[axis] != before[axis]) {
            edited = glm::vec3(edited[axis]);
            return;
        }
    }
}

void guard_zero_scale(glm::vec3& scale) {
    // Only an exact zero is replaced; other small values and negative scales, which mirror, pass
    // unchanged.
    for (int axis = 0; axis < 3; ++axis)
        if (scale[axis] == 0.0f) scale[axis] = 1e-8f;
}

void guard_zero_quaternion(glm::quat& rotation) {
    const auto tiny = [](float v) { return std::fabs(v) < 1e-6f; };
    // All four must be tiny: a half turn has w = 0 and is valid. For an all-zero quaternion the
    // small w gives a nonzero length, and scaled to unit length it is the identity.
    if (tiny(rotation.x) && tiny(rotation.y) && tiny(rotation.z) && tiny(rotation.w)) rotation.w = 1e-8f;
}

glm::quat euler_to_quaternion(const glm::vec3& angles) {
    // A quaternion holds half angles, hence the division by 2 for each axis.
    const float sr = std::sin(angles.x / 2), cr = std::cos(angles.x / 2);
    const float sp = std::sin(angles.y / 2), cp = std::cos(angles.y / 2);
    const float sy = std::sin(angles.z / 2), cy = std::cos(angles.z / 2);
    // The constructor takes w first, then x, y, z. The terms match the order Rz · Ry · Rx, with x
    // applied first. Angles of (0, 0, π) give sy = 1 and cy = 0, so w = 0 and z = 1, a half turn
    // about z.
    return glm::quat(cr * cp * cy + sr * sp * sy, sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy,
                     cr * cp * sy - sr * sp * cy);
}

bool transform_header(InspectorUi& ui, std::string_view label, bool& lock, std::string_view lock_help,
                      std::string_view reset_help) {
    // The lock and reset carry the same captions in every header; the label's scope keeps their
    // ids distinct.
    IdScope scope(ui, label);
    ui.label(label);
    ui.same_line();
    if (ui.selectable("\U0001F512", lock)) lock = !lock;
    ui.tooltip(lock_help);
    ui.same_line();
    // The click is only reported. The caller resets the value later, after the edits have been
    // written.
    const bool reset = ui.button("\u27F2");
    ui.tooltip(reset_help);
    return reset;
}

float axis_field_width(const InspectorUi& ui) {
    // Three chips and three fields share the line, with the gaps between the six.
    const float shared = ui.available_width() - 3.0f * axis_chip_width - 5.0f * ui.item_spacing();
    // With 300 available and a spacing of 8, 300 - 54 - 40 leaves 206, about 68.7 for each field.
    // With 150 the share would be 18.7, so the minimum of 40 applies and the row becomes wider
    // than the line.
    return std::max(shared / 3.0f, min_axis_field_width);
}

void axis_chip(InspectorUi& ui, std::string_view axis) { ui.chip(axis, axis_chip_width, axis_chip_fill); }

namespace {

bool axis_field(InspectorUi& ui, std::string_view id, std::string_view axis, float width, float& value) {
    axis_chip(ui, axis);
    ui.same_line();
    ui.next_width(width);
    // The row's id is part of the field's id, as in "position_X", because the vector rows have no
    // id scope of their own.
    return ui.drag_float(std::string(id) + "_" + std::string(axis), value, 0.1f, 0.0f, 0.0f, SliderFormat{});
}

}  // namespace

bool transform_vector_fields(InspectorUi& ui, std::string_view id, glm::vec3& vector, bool lock, float width) {
    static constexpr std::string_view axes[] = {"X", "Y", "Z"};
    // The fields write into `vector` directly, so the lock needs the values from before they are
    // drawn.
    const glm::vec3 before = vector;
    bool changed = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis > 0) ui.same_line();
        changed |= axis_field(ui, id, axes[axis], width, vector[axis]);
    }
    apply_lock(vector, before, lock);
    return changed;
}

bool scale_fields(InspectorUi& ui, std::string_view id, glm::vec3& scale, bool lock, float width) {
    const bool changed = transform_vector_fields(ui, id, scale, lock, width);
    // Runs after the lock, so a 0 typed with the lock on is first copied to all three axes and
    // then each becomes 1e-8. It runs on every draw, but the result reports only edits by the
    // user.
    guard_zero_scale(scale);
    return changed;
}

bool transformation_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    auto& transformation = static_cast<Transformation&>(component);
    // Rows edit this copy, so the stored values stay as they were until the write-back below.
    TransformationData copy = transformation.data();
    bool changed = false;
    bool reset_position = false, reset_rotation = false, reset_quaternion = false, reset_scale = false;
    // The toggles act on the component itself and are not part of `changed`; comparing before and
    // after is how a click on one is noticed.
    const auto locks = [&] {
        return std::array{transformation.ui_lock_translation, transformation.ui_lock_rotation,
                          transformation.ui_lock_rotation_quat, transformation.ui_lock_scale};
    };
    const auto locks_before = locks();
    // Taken before the first row: every row of the panel has the whole line.
    const float field_width = axis_field_width(ui);

    reset_position = transform_header(ui, "Position", transformation.ui_lock_translation,
                                      "same position value for all coordinates", "reset translation");
    changed |=
        transform_vector_fields(ui, "position", copy.position, transformation.ui_lock_translation, field_width);
    reset_scale = transform_header(ui, "Scale", transformation.ui_lock_scale, "same scaling value for all coordinates",
                                   "reset scale");
    changed |= scale_fields(ui, "scale", copy.scale, transformation.ui_lock_scale, field_width);
    // One rotation form is shown at a time: the Euler angles only while there is no quaternion.
    if (!copy.rotation_quat) {
        reset_rotation = transform_header(ui, "Rotation", transformation.ui_lock_rotation,
                                          "same rotation value for all coordinates", "reset rotation");
        changed |=
            transform_vector_fields(ui, "rotation", copy.rotation, transformation.ui_lock_rotation, field_width);
    } else {
        reset_quaternion = transform_header(ui, "Quaternion Rotation", transformation.ui_lock_rotation_quat,
                                            "same rotation value for all coordinates (x, y, z)", "reset rotation");
        glm::quat& quat = *copy.rotation_quat;
        // x, y and z go through the shared vector row, so the lock covers them and leaves W, drawn
        // separately, alone.
        glm::vec3 xyz(quat.x, quat.y, quat.z);
        changed |=
            transform_vector_fields(ui, "quaternion", xyz, transformation.ui_lock_rotation_quat, field_width);
        quat.x = xyz.x, quat.y = xyz.y, quat.z = xyz.z;
        ui.same_line();
        changed |= axis_field(ui, "quaternion", "W", field_width, quat.w);
        // `changed` covers the rows above as well, so an edit of the position also triggers this
        // check. Without edits the copy is not written back.
        if (changed) guard_zero_quaternion(quat);
    }
    changed |= ui.checkbox("parent transformation inheritance", copy.parent_inheritance);
    changed |= ui.checkbox("use vectors", copy.transform_vectors);

    // The convert buttons work on the stored component; this frame's edits
    // are written over the converted values below.
    bool converted = false;
    if (!copy.rotation_quat) {
        if (ui.button("convert to quaternion")) {
            auto& data = transformation.data_mut();
            data.rotation_quat = euler_to_quaternion(data.rotation);
            // The matrix multiplies the Euler rotation by the quaternion, so angles left in place
            // would apply the same turn twice.
            data.rotation = glm::vec3(0.0f);
            data.changed = true;
            converted = true;
        }
    } else if (ui.button("convert to euler")) {
        // This raises `changed` but does not recompute the matrix; `converted` makes sure that
        // happens below.
        transformation.quaternion_to_euler();
        converted = true;
    }

    const auto& shown = transformation.data();
    const AnimationOverride& animated = shown.animation();
    if (animated.position || animated.rotation_quat || animated.scale) {
        ui.strong_label("Animation Transformation:", 0.0f);
        animated_transform_rows(false, shown, ui);
    }

    auto& data = transformation.data_mut();
    // Fields are written one by one instead of assigning the whole copy, so the matrix, the
    // animation override and the `changed` flag are not overwritten.
    if (changed) {
        data.position = copy.position;
        data.scale = copy.scale;
        data.parent_inheritance = copy.parent_inheritance;
        data.transform_vectors = copy.transform_vectors;
        data.rotation = copy.rotation;
        data.rotation_quat = copy.rotation_quat;
    }
    // Resets come after the edits, so a reset wins over an edit to the same row in the same frame.
    if (reset_position) data.position = glm::vec3(0.0f);
    if (reset_rotation) data.rotation = glm::vec3(0.0f);
    if (reset_scale) data.scale = glm::vec3(1.0f);
    if (reset_quaternion) data.rotation_quat = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const bool any = changed || converted || reset_position || reset_rotation || reset_scale || reset_quaternion;
    if (any) {
        data.changed = true;
        // Writing through data_mut does not touch the matrix, so this call is needed for the new
        // values to show in it.
        transformation.update_matrix();
    }
    // A lock toggle counts as a change for the caller, but needs no new matrix.
    return any || locks() != locks_before;
}

}  // namespace tavik::inspector
