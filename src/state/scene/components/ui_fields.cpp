/*
 * Draws inspector rows by emitting widgets into the given InspectorUi and editing the caller's
 * value by reference during the call. The slider rows go through number_row, which draws
 * row_heading and then runs the slider callback on the line left open. position_choice and
 * vector_drag_row call the widgets directly and derive the ids of their parts themselves.
 */
#include "state/scene/components/ui_fields.hpp"

namespace tavik::ui_fields {

void row_heading(InspectorUi& ui, std::string_view label, std::string_view help) {
    // Both parts end with same_line, so the next widget lands beside them; with label and help
    // both empty nothing is drawn.
    if (!label.empty()) {
        ui.label(std::string(label) + ": ");
        ui.same_line();
    }
    if (!help.empty()) {
        ui.label(info_glyph);
        ui.tooltip(help);
        ui.same_line();
    }
}

bool slider_row(InspectorUi& ui, std::string_view label, std::string_view help, float& value,
                std::pair<float, float> range, unsigned decimals) {
    // An unlabelled row still needs an id and falls back to "value", so two such rows in one scope
    // pass the same id.
    const std::string id = label.empty() ? std::string("value") : std::string(label);
    return number_row(ui, label, help, [&] {
        return ui.slider_float(id, value, range.first, range.second, SliderFormat{.decimals = decimals});
    });
}

bool uint_slider_row(InspectorUi& ui, std::string_view label, std::string_view help, std::uint32_t& value,
                     std::pair<std::uint32_t, std::uint32_t> range) {
    const std::string id = label.empty() ? std::string("value") : std::string(label);
    return number_row(ui, label, help, [&] { return ui.slider_uint(id, value, range.first, range.second); });
}

bool position_choice(InspectorUi& ui, std::string_view id, std::uint32_t& position,
                     std::span<const std::string> entries) {
    const std::uint32_t before = position;
    std::string_view face;
    // Positions count from 1, so position 2 shows entries[1]. Zero, or a position past the end of
    // the list, leaves the face empty and marks no entry as selected.
    if (position >= 1 && position <= entries.size()) face = entries[position - 1];
    if (ui.begin_combo(id, face)) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto entry_position = static_cast<std::uint32_t>(i + 1);
            // Scoping by position keeps entries with equal text apart.
            IdScope entry(ui, std::to_string(entry_position));
            if (ui.selectable(entries[i], entry_position == position)) position = entry_position;
        }
        ui.end_combo();
    }
    return position != before;
}

bool vector_drag_row(InspectorUi& ui, std::string_view id, std::string_view label, glm::vec3& values, float min,
                     float max) {
    static constexpr std::string_view axes[] = {"x", "y", "z"};
    static constexpr std::string_view prefixes[] = {"x: ", "y: ", "z: "};
    ui.label(label);
    bool changed = false;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        ui.same_line();
        const std::string axis_id = std::string(id) + "_" + std::string(axes[axis]);
        // The |= does not short-circuit, so all three axes are drawn even after one has changed.
        changed |= ui.drag_float(axis_id, values[static_cast<glm::length_t>(axis)], 0.1f, min, max,
                                 SliderFormat{.decimals = 3, .prefix = prefixes[axis]});
    }
    return changed;
}

void big_info_glyph(InspectorUi& ui) { ui.strong_label(info_glyph, 20.0f); }

void info_box(InspectorUi& ui, std::string_view title, std::span<const std::string_view> lines) {
    ui.begin_frame(info_box_inner_margin, info_box_outer_margin);
    ui.begin_group();
    big_info_glyph(ui);
    // Closing this group before same_line puts the whole text group beside the mark, not just its
    // first line.
    ui.end_group();
    ui.same_line();
    ui.begin_group();
    if (!title.empty()) ui.strong_label(title, 0.0f);
    for (const auto line : lines) ui.label(line);
    ui.end_group();
    ui.end_frame();
}

}  // namespace tavik::ui_fields
