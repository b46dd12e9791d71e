/*
 * Submits each widget at the GUI's cursor as it is called, so the order of calls is the layout,
 * and calls make sense only inside a GUI frame. Editing widgets write to the caller's variable and
 * answer whether the GUI reports a change. Calls that open a scope need their closing partner,
 * innermost first.
 */
#pragma once
// The inspector's drawing context over the GUI library: each widget of
// InspectorUi is the GUI's own, drawn into the current window.

#include <memory>
#include <vector>

#include "state/scene/components/inspector_ui.hpp"

namespace tavik::inspector {

class ImGuiInspectorUi final : public InspectorUi {
public:
    ImGuiInspectorUi();
    ~ImGuiInspectorUi() override;
    void label(std::string_view text) override;
    void strong_label(std::string_view text, float size) override;
    void coloured_label(std::string_view text, std::array<std::uint8_t, 3> rgb) override;
    void tooltip(std::string_view text) override;
    void same_line() override;
    void separator() override;
    // Holds for the next widget only; later ones return to the default width.
    void next_width(float width) override;
    float available_width() const override;
    float item_spacing() const override;
    void chip(std::string_view text, float width, std::array<std::uint8_t, 3> fill) override;
    bool slider_float(std::string_view id, float& value, float min, float max, const SliderFormat& format) override;
    bool slider_uint(std::string_view id, std::uint32_t& value, std::uint32_t min, std::uint32_t max) override;
    bool drag_float(std::string_view id, float& value, float speed, float min, float max,
                    const SliderFormat& format) override;
    // end_combo is due only after a true answer.
    bool begin_combo(std::string_view id, std::string_view preview) override;
    void end_combo() override;
    bool selectable(std::string_view label, bool selected) override;
    bool checkbox(std::string_view label, bool& value) override;
    bool button(std::string_view label) override;
    bool compact_button(std::string_view label) override;
    bool text_field(std::string_view id, std::string& text) override;
    bool colour_edit(std::string_view id, std::array<float, 4>& rgba) override;
    bool collapsing_header(std::string_view label) override;
    bool collapsing_section(std::string_view id, std::string_view title) override;
    // end_disabled is due even after begin_disabled(false), because the GUI opens a scope in both
    // cases.
    void begin_disabled(bool disabled) override;
    void end_disabled() override;
    void push_id(std::string_view id) override;
    void pop_id() override;
    void indent() override;
    void unindent() override;
    void begin_frame(float inner, float outer) override;
    void end_frame() override;
    void begin_group() override;
    void end_group() override;

private:
    // Defined beside the methods, so this header needs no GUI types.
    struct OpenFrame;
    // Frames may nest: each keeps its own split of the draw list, so its fill goes beneath its content.
    std::vector<std::unique_ptr<OpenFrame>> frames_;
};

}  // namespace tavik::inspector
