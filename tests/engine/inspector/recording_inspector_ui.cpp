/*
 * Turns each widget call into a RecordedWidget and answers it from the script, so a test can run a
 * panel without a GUI. An input widget first calls record(), which notes the scopes, the disabled
 * state and the pending width of that moment, and then take(), which hands out the input stored
 * for the widget's full id. The ids pushed by push_id() and by an opened combo box form the scope
 * part of that id, so pushes and pops must pair up. After a draw, the queries such as find(),
 * texts() and clashes() read the recorded list, which grows until next_frame() empties it.
 */
#include "engine/inspector/recording_inspector_ui.hpp"

#include <algorithm>
#include <set>

namespace tavik::testing {

std::vector<RecordedWidget> RecordingInspectorUi::widgets_of(WidgetKind kind) const {
    std::vector<RecordedWidget> found;
    for (const auto& widget : widgets_)
        if (widget.kind == kind) found.push_back(widget);
    return found;
}

// Widgets without an id are skipped, as their path would be just the scope and a slash. The
// pointer leads into the recorded list, so it holds only until the next widget is recorded or the
// next frame begins.
const RecordedWidget* RecordingInspectorUi::find(std::string_view path) const {
    for (const auto& widget : widgets_)
        if (!widget.id.empty() && widget.path() == path) return &widget;
    return nullptr;
}

std::vector<std::string> RecordingInspectorUi::texts() const {
    std::vector<std::string> found;
    for (const auto& widget : widgets_)
        if (widget.kind == WidgetKind::label || widget.kind == WidgetKind::strong_label ||
            widget.kind == WidgetKind::tooltip)
            found.push_back(widget.text);
    return found;
}

// The first use of a path enters the set and each later one is reported, so an id drawn three
// times is listed twice.
std::vector<std::string> RecordingInspectorUi::clashes() const {
    std::set<std::string> seen;
    std::vector<std::string> twice;
    for (const auto& widget : widgets_) {
        if (widget.id.empty()) continue;
        if (!seen.insert(widget.path()).second) twice.push_back(widget.path());
    }
    return twice;
}

// The scopes "a" and "b" give "a/b"; outside any scope the result is empty, and path() then leaves
// out the slash.
std::string RecordingInspectorUi::scope() const {
    std::string joined;
    for (const auto& id : scopes_) joined += (joined.empty() ? "" : "/") + id;
    return joined;
}

// The returned reference lets the caller add the value and bounds, and is valid until the next
// record() call, which may move the list.
RecordedWidget& RecordingInspectorUi::record(WidgetKind kind, std::string_view id, std::string_view text) {
    widgets_.push_back(RecordedWidget{.kind = kind, .scope = scope(), .id = std::string(id),
                                      .text = std::string(text), .disabled = disabled_depth_ > 0,
                                      .width = pending_width_});
    // Cleared after one use, so a width reaches a single widget. Labels and other widgets without
    // an id use it up too.
    pending_width_ = 0.0f;
    return widgets_.back();
}

const ScriptedInput* RecordingInspectorUi::take(const RecordedWidget& widget) {
    // Returns before the lookup, so input for a disabled widget stays in the script and takes
    // effect once the widget is drawn enabled.
    if (widget.disabled) return nullptr;
    const auto found = script_.find(widget.path());
    if (found == script_.end()) return nullptr;
    // Moved out of the map before the entry is erased, so the returned pointer stays valid until a
    // later take() finds input.
    taken_ = std::move(found->second);
    script_.erase(found);
    return &taken_;
}

void RecordingInspectorUi::label(std::string_view text) { record(WidgetKind::label, {}, text); }

void RecordingInspectorUi::strong_label(std::string_view text, float size) {
    record(WidgetKind::strong_label, {}, text).value = size;
}

void RecordingInspectorUi::tooltip(std::string_view text) { record(WidgetKind::tooltip, {}, text); }

bool RecordingInspectorUi::slider_float(std::string_view id, float& value, float min, float max,
                                        const SliderFormat& format) {
    auto& widget = record(WidgetKind::slider, id, format.suffix);
    // Noted before the input is applied: the record holds the value shown, not the one the script
    // sets.
    widget.value = value, widget.min = min, widget.max = max, widget.decimals = format.decimals;
    const auto* input = take(widget);
    // Input of another type changes nothing, but take() has already removed it from the script.
    if (!input || !std::holds_alternative<double>(*input)) return false;
    value = std::clamp(static_cast<float>(std::get<double>(*input)), min, max);
    return true;
}

bool RecordingInspectorUi::slider_uint(std::string_view id, std::uint32_t& value, std::uint32_t min,
                                       std::uint32_t max) {
    auto& widget = record(WidgetKind::slider, id, {});
    widget.value = value, widget.min = min, widget.max = max;
    const auto* input = take(widget);
    if (!input || !std::holds_alternative<double>(*input)) return false;
    // The cast cuts fractions, so a scripted 2.9 sets 2.
    value = std::clamp(static_cast<std::uint32_t>(std::get<double>(*input)), min, max);
    return true;
}

bool RecordingInspectorUi::drag_float(std::string_view id, float& value, float speed, float min, float max,
                                      const SliderFormat& format) {
    (void)speed;
    auto& widget = record(WidgetKind::drag, id, format.suffix);
    widget.value = value, widget.min = min, widget.max = max, widget.decimals = format.decimals;
    const auto* input = take(widget);
    if (!input || !std::holds_alternative<double>(*input)) return false;
    const auto dragged = static_cast<float>(std::get<double>(*input));
    // Equal bounds mean no limit, so the clamp runs only for a real range: 5 stays 5 with bounds 0
    // and 0, and becomes 1 with 0 and 1.
    value = min < max ? std::clamp(dragged, min, max) : dragged;
    return true;
}

bool RecordingInspectorUi::begin_combo(std::string_view id, std::string_view preview) {
    const auto& widget = record(WidgetKind::combo, id, preview);
    const auto* input = take(widget);
    // Any type of input opens the box. The scope is pushed only then, so end_combo() belongs after
    // a true result alone; an entry "All" of the box "drive" has the path "drive/All".
    if (!input) return false;
    scopes_.emplace_back(id);  // the popup is a scope of its own
    return true;
}

void RecordingInspectorUi::end_combo() { scopes_.pop_back(); }

bool RecordingInspectorUi::selectable(std::string_view label, bool selected) {
    auto& widget = record(WidgetKind::selectable, label, label);
    widget.selected = selected;
    return take(widget) != nullptr;
}

bool RecordingInspectorUi::checkbox(std::string_view label, bool& value) {
    auto& widget = record(WidgetKind::checkbox, label, label);
    widget.selected = value;
    const auto* input = take(widget);
    if (!input) return false;
    // A bool sets the box to that value and any other input flips it. Either way the call reports
    // a change, even if the bool equals the old value.
    value = std::holds_alternative<bool>(*input) ? std::get<bool>(*input) : !value;
    return true;
}

bool RecordingInspectorUi::button(std::string_view label) {
    return take(record(WidgetKind::button, label, label)) != nullptr;
}

bool RecordingInspectorUi::text_field(std::string_view id, std::string& text) {
    const auto* input = take(record(WidgetKind::text, id, text));
    if (!input || !std::holds_alternative<std::string>(*input)) return false;
    text = std::get<std::string>(*input);
    return true;
}

bool RecordingInspectorUi::colour_edit(std::string_view id, std::array<float, 4>& rgba) {
    const auto* input = take(record(WidgetKind::colour, id, {}));
    if (!input || !std::holds_alternative<std::array<float, 4>>(*input)) return false;
    rgba = std::get<std::array<float, 4>>(*input);
    return true;
}

// Headers are open without a script, so what lies under them is drawn in each frame. They push no
// scope; a caller that wants one calls push_id().
bool RecordingInspectorUi::collapsing_header(std::string_view label) {
    record(WidgetKind::header, label, label);
    return true;
}

bool RecordingInspectorUi::collapsing_section(std::string_view id, std::string_view title) {
    record(WidgetKind::header, id, title);
    return true;
}

void RecordingInspectorUi::begin_disabled(bool disabled) {
    // The stack keeps both values so that end_disabled() knows whether to lower the depth. A false
    // nested in a true leaves the depth at 1, and its widgets stay disabled.
    disabled_.push_back(disabled);
    if (disabled) ++disabled_depth_;
}

void RecordingInspectorUi::end_disabled() {
    if (disabled_.back()) --disabled_depth_;
    disabled_.pop_back();
}

void RecordingInspectorUi::push_id(std::string_view id) { scopes_.emplace_back(id); }

void RecordingInspectorUi::pop_id() { scopes_.pop_back(); }

}  // namespace tavik::testing
