/*
 * Draws one inspector row for a record field, choosing the widget by the type the field reference
 * holds. field_row settles the cases without a heading first, then opens the row and hands floats
 * and vectors to the number helpers. The references point into the record, so an edit takes effect
 * there at once, and the returned flag tells the caller about it.
 */
#include "state/scene/components/record_rows.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "state/scene/components/ui_fields.hpp"

namespace tavik::ui_fields {
namespace {

constexpr float default_drag_speed = 0.1f;
// A whole-number field without a range.
constexpr std::pair<double, double> default_whole_range{0.0, 100.0};

std::string_view label_of(std::string_view id, const json::DisplayHint& hint) {
    return hint.label.empty() ? id : hint.label;
}

// The label and glyph of a row, or the continued line of the previous one.
void open_row(InspectorUi& ui, std::string_view id, const json::DisplayHint& hint) {
    // A field that continues the previous row shows neither its label nor its help here.
    if (hint.same_row) {
        ui.same_line();
        return;
    }
    row_heading(ui, label_of(id, hint), hint.help);
}

bool number(InspectorUi& ui, std::string_view id, const json::DisplayHint& hint, float& value,
            std::string_view prefix) {
    const SliderFormat format{.decimals = hint.decimals, .prefix = prefix, .suffix = hint.suffix};
    // A range without a drag speed gives a slider. A positive drag speed gives a drag field even
    // when there is a range, which then supplies its bounds; with neither, the speed is 0.1 and
    // both bounds are 0.
    if (hint.drag_speed <= 0.0f && hint.range) {
        return ui.slider_float(id, value, static_cast<float>(hint.range->first), static_cast<float>(hint.range->second),
                               format);
    }
    const float speed = hint.drag_speed > 0.0f ? hint.drag_speed : default_drag_speed;
    const float min = hint.range ? static_cast<float>(hint.range->first) : 0.0f;
    const float max = hint.range ? static_cast<float>(hint.range->second) : 0.0f;
    return ui.drag_float(id, value, speed, min, max, format);
}

// Works for vectors of up to three components, the length of the tables below. Each axis gets its
// own widget id, so "offset" yields "offset_x", "offset_y" and so on. A prefix in the hint
// replaces the axis letter on every component.
template <typename Vector>
bool components(InspectorUi& ui, std::string_view id, const json::DisplayHint& hint, Vector& vector) {
    static constexpr std::string_view axes[] = {"x", "y", "z"};
    static constexpr std::string_view prefixes[] = {"x: ", "y: ", "z: "};
    bool changed = false;
    for (glm::length_t axis = 0; axis < Vector::length(); ++axis) {
        if (axis > 0) ui.same_line();
        const auto a = static_cast<std::size_t>(axis);
        changed |= number(ui, std::string(id) + "_" + std::string(axes[a]), hint, vector[axis],
                          hint.prefix.empty() ? prefixes[a] : hint.prefix);
    }
    return changed;
}

}  // namespace

bool field_row(InspectorUi& ui, std::string_view id, const json::DisplayHint& hint, const json::FieldRef& member) {
    // Must come before open_row, or a heading would stand there without a widget.
    if (std::holds_alternative<std::monostate>(member)) return false;
    // The checkbox carries its own label, so booleans are handled before open_row would add a
    // second one.
    if (bool* const* flag = std::get_if<bool*>(&member)) {
        if (hint.same_row) ui.same_line();
        const bool changed = ui.checkbox(label_of(id, hint), **flag);
        if (!hint.help.empty()) ui.tooltip(hint.help);  // on the checkbox itself
        return changed;
    }
    open_row(ui, id, hint);
    if (float* const* value = std::get_if<float*>(&member)) return number(ui, id, hint, **value, hint.prefix);
    if (glm::vec2* const* pair = std::get_if<glm::vec2*>(&member)) return components(ui, id, hint, **pair);
    if (glm::vec3* const* triple = std::get_if<glm::vec3*>(&member)) return components(ui, id, hint, **triple);
    if (std::string* const* text = std::get_if<std::string*>(&member)) return ui.text_field(id, **text);
    const auto range = hint.range.value_or(default_whole_range);
    // Bounds are clamped before the cast, because converting a double outside the target's range
    // is undefined: -5 becomes 0 and 5e9 becomes 4294967295. Fractions are cut off, 2.7 to 2.
    const auto whole = [](double bound) {
        return static_cast<std::uint32_t>(std::clamp(bound, 0.0, double(std::numeric_limits<std::uint32_t>::max())));
    };
    // The last remaining alternative. A type added to FieldRef without a branch above would make
    // std::get throw std::bad_variant_access here.
    return ui.slider_uint(id, *std::get<std::uint32_t*>(member), whole(range.first), whole(range.second));
}

}  // namespace tavik::ui_fields
