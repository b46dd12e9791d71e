#pragma once
// The inspector rows a record's field table gives: each field that carries a
// display hint (json::DisplayHint) gets the row its member's type calls for,
// so a panel draws only the rows it lays out by hand itself.

#include <initializer_list>
#include <string_view>

#include "helper/json/record.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik::ui_fields {

// One field's row: a checkbox for a bool (the help its hover text), a slider or drag value for a
// number, one drag value per component of a vector, a text field for a
// text; `id` identifies its widgets. Nothing for a member without a row.
// Answers whether the member changed.
bool field_row(InspectorUi& ui, std::string_view id, const json::DisplayHint& hint, const json::FieldRef& member);

// The rows of the form's hinted fields, in the form's order.
template <typename R>
bool inspect(const json::RecordForm<R>& form, R& record, InspectorUi& ui) {
    bool changed = false;
    for (const auto& field : form.fields())
        if (field.hint()) changed |= field_row(ui, field.key(), *field.hint(), field.member(record));
    return changed;
}

// The rows of the hinted fields of these keys, in the keys' order.
template <typename R>
bool inspect(const json::RecordForm<R>& form, R& record, InspectorUi& ui, std::initializer_list<std::string_view> keys) {
    bool changed = false;
    for (const std::string_view key : keys)
        for (const auto& field : form.fields())
            if (field.key() == key && field.hint()) changed |= field_row(ui, key, *field.hint(), field.member(record));
    return changed;
}

}  // namespace tavik::ui_fields
