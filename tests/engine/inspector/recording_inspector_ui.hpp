#pragma once
// An InspectorUi that draws nothing: it records every widget (kind, scope,
// id, text, faded or not) and plays back scripted input, each scripted action
// once, on the widget of that full id ("scope/scope/id"). A disabled widget
// ignores its input, as the GUI's does.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "state/scene/components/inspector_ui.hpp"

namespace tavik::testing {

enum class WidgetKind {
    label,
    strong_label,
    tooltip,
    slider,
    drag,
    combo,
    selectable,
    checkbox,
    button,
    text,
    colour,
    header,
    chip,
    frame,  // value: the inner margin, max: the outer one
    frame_end,
    group,
    group_end,
    separator
};

struct RecordedWidget {
    WidgetKind kind;
    std::string scope;  // the ids of the enclosing scopes, joined by "/"
    std::string id;     // empty for labels and tooltips
    std::string text;   // a label's text, a combo's face, a selectable's or checkbox's label
    bool disabled = false;
    float width = 0.0f;  // set by next_width for this widget; 0: the GUI's own
    bool selected = false;  // selectables
    double value = 0.0;     // sliders and drags: the value shown; min and max below
    double min = 0.0;
    double max = 0.0;
    unsigned decimals = 0;

    std::string path() const { return scope.empty() ? id : scope + "/" + id; }
};

struct Click {};
using ScriptedInput = std::variant<Click, double, bool, std::string, std::array<float, 4>>;

class RecordingInspectorUi final : public InspectorUi {
public:
    // Input for the widget of full id `path`: Click for buttons and
    // selectables (and to open a combo box), a number for sliders and drags,
    // a bool for checkboxes, a text, a colour.
    void script(std::string path, ScriptedInput input) { script_[std::move(path)] = std::move(input); }
    // Forgets what was drawn (a new frame); the unused script stays.
    void next_frame() { widgets_.clear(); }

    const std::vector<RecordedWidget>& widgets() const { return widgets_; }
    std::vector<RecordedWidget> widgets_of(WidgetKind kind) const;
    // The first widget of that full id, or nullptr.
    const RecordedWidget* find(std::string_view path) const;
    // The texts of every label, tooltip and strong label, in drawing order.
    std::vector<std::string> texts() const;
    // Full ids drawn twice within one frame.
    std::vector<std::string> clashes() const;
    bool scopes_balanced() const { return scopes_.empty() && disabled_.empty(); }

    void label(std::string_view text) override;
    void strong_label(std::string_view text, float size) override;
    void coloured_label(std::string_view text, std::array<std::uint8_t, 3> rgb) override {
        (void)rgb;
        label(text);
    }
    void tooltip(std::string_view text) override;
    void same_line() override {}
    void separator() override { record(WidgetKind::separator, {}, {}); }
    // Taken by the next widget recorded, as the GUI's next item takes it.
    void next_width(float width) override { pending_width_ = width; }
    float available_width() const override { return line_width; }
    float item_spacing() const override { return spacing; }
    // Recorded with its width and its text; the fill is the GUI's business.
    void chip(std::string_view text, float width, std::array<std::uint8_t, 3> fill) override {
        (void)fill;
        record(WidgetKind::chip, {}, text).width = width;
    }

    // What the layout queries answer.
    float line_width = 400.0f;
    float spacing = 8.0f;
    bool slider_float(std::string_view id, float& value, float min, float max, const SliderFormat& format) override;
    bool slider_uint(std::string_view id, std::uint32_t& value, std::uint32_t min, std::uint32_t max) override;
    bool drag_float(std::string_view id, float& value, float speed, float min, float max,
                    const SliderFormat& format) override;
    bool begin_combo(std::string_view id, std::string_view preview) override;
    void end_combo() override;
    bool selectable(std::string_view label, bool selected) override;
    bool checkbox(std::string_view label, bool& value) override;
    bool button(std::string_view label) override;
    bool compact_button(std::string_view label) override { return button(label); }
    bool text_field(std::string_view id, std::string& text) override;
    bool colour_edit(std::string_view id, std::array<float, 4>& rgba) override;
    bool collapsing_header(std::string_view label) override;
    // Recorded as a header of that id with the title as its text; open.
    bool collapsing_section(std::string_view id, std::string_view title) override;
    void begin_disabled(bool disabled) override;
    void end_disabled() override;
    void push_id(std::string_view id) override;
    void pop_id() override;
    void indent() override {}
    void unindent() override {}
    void begin_frame(float inner, float outer) override {
        RecordedWidget& frame = record(WidgetKind::frame, {}, {});
        frame.value = inner;
        frame.max = outer;
    }
    void end_frame() override { record(WidgetKind::frame_end, {}, {}); }
    void begin_group() override { record(WidgetKind::group, {}, {}); }
    void end_group() override { record(WidgetKind::group_end, {}, {}); }

private:
    RecordedWidget& record(WidgetKind kind, std::string_view id, std::string_view text);
    // The scripted input of the widget just recorded, taken once; none while disabled.
    const ScriptedInput* take(const RecordedWidget& widget);
    std::string scope() const;

    std::vector<RecordedWidget> widgets_;
    std::map<std::string, ScriptedInput> script_;
    ScriptedInput taken_;
    std::vector<std::string> scopes_;
    std::vector<bool> disabled_;
    int disabled_depth_ = 0;
    float pending_width_ = 0.0f;
};

}  // namespace tavik::testing
