#pragma once
// The Transformation's panel: position, scale and rotation (Euler angles or a
// quaternion) with a same-value lock and a reset per row, the two switches,
// and the buttons that convert between the rotation forms. The edit rules are
// plain functions, shared with the transformation animation's rows.

#include <array>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "state/scene/components/inspector_ui.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik::inspector {

// With the lock on, a coordinate that moved (from `before`) is copied to the
// other two; when several moved, the later axis wins.
void apply_lock(glm::vec3& edited, const glm::vec3& before, bool lock);
// A scale coordinate of exactly 0 becomes 1e-8, so the matrix stays invertible.
void guard_zero_scale(glm::vec3& scale);
// An edited quaternion whose four components all lie below 1e-6 gets w = 1e-8.
void guard_zero_quaternion(glm::quat& rotation);
// The quaternion of Euler angles x (roll), y (pitch), z (yaw), in radians.
glm::quat euler_to_quaternion(const glm::vec3& angles);

// A header row: the label, then the lock toggle "🔒" (flips `lock`) and the
// reset "⟲" (answers true when clicked), with their hover texts.
bool transform_header(InspectorUi& ui, std::string_view label, bool& lock, std::string_view lock_help,
                      std::string_view reset_help);
// An axis field is led by a chip with the axis letter; the fields share
// what the line leaves, but keep a width of their own.
inline constexpr float axis_chip_width = 18.0f;
inline constexpr float min_axis_field_width = 40.0f;
inline constexpr std::array<std::uint8_t, 3> axis_chip_fill = {45, 45, 45};
// The width of each field of a vector row, for a row that starts a line.
float axis_field_width(const InspectorUi& ui);
void axis_chip(InspectorUi& ui, std::string_view axis);
// The three axis fields of one vector under the lock, each `width` wide;
// answers whether one moved.
bool transform_vector_fields(InspectorUi& ui, std::string_view id, glm::vec3& vector, bool lock, float width);
// The same for a scale, with the zero guard.
bool scale_fields(InspectorUi& ui, std::string_view id, glm::vec3& scale, bool lock, float width);

// The read-only rows of the animation's current offsets (position, rotation,
// scale, each only while present), faded unless `enabled`.
void animated_transform_rows(bool enabled, const TransformationData& data, InspectorUi& ui);

bool transformation_panel(Component& component, const PanelContext& context, InspectorUi& ui);

}  // namespace tavik::inspector
