/*
 * Draws the inspector rows for animation steps, and the display rows for the values an animation
 * currently writes over a Transformation. Both build on one row template that edits floats through
 * pointers. The step panel points it at the component's own data, so edits take effect at once,
 * while the display rows point it at local copies. The lock rule comes from the Transformation's
 * panel and is applied after a row is drawn.
 */
#include <string>

#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/transformation_animation.hpp"
#include "state/scene/components/transformation_panel.hpp"

namespace tavik::inspector {
namespace {

// Indexed by component position, so a row can have at most four values. The first letter of each
// also serves as the field's id.
constexpr std::string_view prefixes[] = {"x: ", "y: ", "z: ", "w: "};

// One row: the label, the drag values of `values`, then the lock toggle.
template <std::size_t N>
bool animation_row(InspectorUi& ui, std::string_view id, std::string_view label, float* (&values)[N], bool* lock,
                   std::string_view lock_help) {
    // The fields of every row are called x, y, z and w; the row's id keeps them apart from those
    // of the other rows.
    IdScope scope(ui, id);
    ui.label(label);
    bool changed = false;
    for (std::size_t i = 0; i < N; ++i) {
        ui.same_line();
        // The |= always evaluates the call, so the remaining fields are still drawn after one has
        // moved; a short-circuiting || would drop them for that frame.
        changed |= ui.drag_float(std::string(prefixes[i].substr(0, 1)), *values[i], 0.1f, 0.0f, 0.0f,
                                 SliderFormat{.decimals = 3, .prefix = prefixes[i]});
    }
    // Display rows pass no lock and get neither the toggle nor its tooltip.
    if (lock != nullptr) {
        ui.same_line();
        if (ui.selectable("\U0001F512", *lock)) *lock = !*lock;
        ui.tooltip(lock_help);
    }
    return changed;
}

bool vector_row(InspectorUi& ui, std::string_view id, std::string_view label, glm::vec3& vector, bool& lock,
                std::string_view lock_help) {
    // Must be copied before the row is drawn, because the pointers below let the row write
    // straight into `vector`.
    const glm::vec3 before = vector;
    float* values[] = {&vector.x, &vector.y, &vector.z};
    const bool changed = animation_row(ui, id, label, values, &lock, lock_help);
    // With the lock on, (1, 2, 3) with y dragged to 5 becomes (5, 5, 5). Switching the lock on
    // without moving a value leaves different coordinates as they are.
    apply_lock(vector, before, lock);
    return changed;
}

}  // namespace

bool transformation_animation_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    // The cast is unchecked: the caller must pass a TransformationAnimation, which holds when the
    // panel is reached through that kind's record.
    auto& animation = static_cast<TransformationAnimation&>(component);
    auto& data = animation.data;
    bool changed = vector_row(ui, "translation", "Translation: ", data.translation, animation.ui_lock_translation,
                              "same position value for all coordinates");
    changed |= vector_row(ui, "rotation", "Rotation\n(Euler): ", data.rotation, animation.ui_lock_rotation,
                          "same rotation value for all coordinates");
    if (data.rotation_quat) {
        glm::quat& quat = *data.rotation_quat;
        // Only x, y and z are remembered, since w takes no part in the lock.
        const glm::vec3 before(quat.x, quat.y, quat.z);
        float* values[] = {&quat.x, &quat.y, &quat.z, &quat.w};
        changed |= animation_row(ui, "quaternion", "Rotation\n(Quaternion): ", values,
                                 &animation.ui_lock_rotation_quat, "same rotation value for all coordinates (x, y, z)");
        // apply_lock works on a vec3, so the three parts are copied out, evened up and written
        // back.
        glm::vec3 xyz(quat.x, quat.y, quat.z);
        apply_lock(xyz, before, animation.ui_lock_rotation_quat);
        quat.x = xyz.x, quat.y = xyz.y, quat.z = xyz.z;
    }
    // No zero guard here: an animation's scale step of 0 is meaningful.
    changed |= vector_row(ui, "scale", "Scale: ", data.scale, animation.ui_lock_scale,
                          "same scaling value for all coordinates");
    if (!data.rotation_quat && ui.button("add Quaternion Rotation")) {
        // All four components start at zero, which apply treats as no turn, so adding the row does
        // not move anything until a value is edited.
        data.rotation_quat = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
        changed = true;
    }
    // Only ever raised here; a frame without edits must not clear a change that was flagged
    // earlier.
    if (changed) animation.changed = true;
    return changed;
}

void animated_transform_rows(bool enabled, const TransformationData& data, InspectorUi& ui) {
    DisabledScope scope(ui, !enabled);
    IdScope ids(ui, "animation_transformation");
    // Copies: what is typed here is dropped.
    const AnimationOverride& animated = data.animation();
    // Each part has its own row and is shown only while an animation has written it, so a
    // position-only animation gives a single row.
    if (animated.position) {
        glm::vec3 position = *animated.position;
        float* values[] = {&position.x, &position.y, &position.z};
        animation_row(ui, "position", "Position: ", values, nullptr, {});
    }
    if (animated.rotation_quat) {
        glm::quat rotation = *animated.rotation_quat;
        float* values[] = {&rotation.x, &rotation.y, &rotation.z, &rotation.w};
        animation_row(ui, "rotation", "Rotation\n(Quaternion): ", values, nullptr, {});
    }
    if (animated.scale) {
        glm::vec3 scale = *animated.scale;
        float* values[] = {&scale.x, &scale.y, &scale.z};
        animation_row(ui, "scale", "Scale: ", values, nullptr, {});
    }
}

}  // namespace tavik::inspector
