#pragma once
// The inspector's shared rows: a label ending in ": ", an information glyph
// whose hover text carries the unit and the explanation, and one widget. Each
// row edits the caller's value in place and answers whether it changed in
// this frame. Rows never disable themselves; a panel that greys one out
// disables the scope around it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <glm/vec3.hpp>

#include "helper/json/codec.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik::ui_fields {

inline constexpr std::string_view info_glyph = "\u2139";

// The label (with ": ") and the glyph with its hover help, each only when not
// empty, leaving the line open for the widget.
void row_heading(InspectorUi& ui, std::string_view label, std::string_view help);

// A row around a slider the caller draws: answers the slider's changed flag.
template <typename Slider>
bool number_row(InspectorUi& ui, std::string_view label, std::string_view help, Slider&& slider) {
    row_heading(ui, label, help);
    return slider();
}

// A linear slider over [range.first, range.second] showing `decimals` places.
bool slider_row(InspectorUi& ui, std::string_view label, std::string_view help, float& value,
                std::pair<float, float> range, unsigned decimals);
// The same over whole numbers.
bool uint_slider_row(InspectorUi& ui, std::string_view label, std::string_view help, std::uint32_t& value,
                     std::pair<std::uint32_t, std::uint32_t> range);

// A combo box over the offered variants, each shown by its declared name. The
// id gives the box its identity and must be unique within the panel. Answers
// whether the value differs after the row.
template <json::NamedEnum E>
bool choice_row(InspectorUi& ui, std::string_view id, std::string_view label, std::string_view help, E& value,
                std::span<const std::type_identity_t<E>> options) {
    const E before = value;
    const auto name_of = [](E variant) {
        const auto index = static_cast<std::size_t>(variant);
        return index < json::EnumNames<E>::names.size() ? json::EnumNames<E>::names[index] : std::string_view("?");
    };
    row_heading(ui, label, help);
    if (ui.begin_combo(id, name_of(value))) {
        for (const E option : options)
            if (ui.selectable(name_of(option), option == value)) value = option;
        ui.end_combo();
    }
    return value != before;
}

// The same offering every variant in declaration order.
template <json::NamedEnum E>
bool enum_combo_row(InspectorUi& ui, std::string_view id, std::string_view label, std::string_view help, E& value) {
    constexpr auto count = json::EnumNames<E>::names.size();
    std::array<E, count> all{};
    for (std::size_t i = 0; i < count; ++i) all[i] = static_cast<E>(i);
    return choice_row(ui, id, label, help, value, std::span<const E>(all));
}

// "<label>" and one selectable per entry on its line, the current value's
// selected; answers whether a click picked another value.
template <typename E>
bool selectable_choice(InspectorUi& ui, std::string_view label, E& value,
                       std::initializer_list<std::pair<std::string_view, E>> entries) {
    IdScope scope(ui, label);
    ui.label(label);
    bool changed = false;
    for (const auto& [text, entry] : entries) {
        ui.same_line();
        if (ui.selectable(text, value == entry) && value != entry) {
            value = entry;
            changed = true;
        }
    }
    return changed;
}

// A choice among the entries of a list, by position: 0 is "none", k the k-th
// entry (from 1). Picking the selected entry changes nothing.
bool position_choice(InspectorUi& ui, std::string_view id, std::uint32_t& position,
                     std::span<const std::string> entries);

// "<label>: " and three drag values (speed 0.1) with the prefixes "x: ",
// "y: " and "z: ", ids "<id>_x" and so on; limited to [min, max] unless the two are equal.
bool vector_drag_row(InspectorUi& ui, std::string_view id, std::string_view label, glm::vec3& values,
                     float min = 0.0f, float max = 0.0f);

// The large information mark of the note blocks: "ℹ" at text size 20, strong.
void big_info_glyph(InspectorUi& ui);
// A note block in a frame (inner margin 6, outer 5): the large mark, and beside
// it a strong title (when not empty) and the lines.
inline constexpr float info_box_inner_margin = 6.0f;
inline constexpr float info_box_outer_margin = 5.0f;
void info_box(InspectorUi& ui, std::string_view title, std::span<const std::string_view> lines);

}  // namespace tavik::ui_fields
