#pragma once
// The inspector's drawing context: the widgets a property panel draws, one
// call per widget per frame. Panels see only this face, so the scene code
// stays free of the GUI library; the inspector supplies the GUI's
// implementation (src/inspector/) and tests a recording one.
//
// Ids: a widget with a label takes its label as its id; the others take the id
// passed. An id must be unique within its scope (push_id / pop_id, and the
// popup of a combo box).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "helper/shared.hpp"

namespace tavik {

struct Node;
struct Scene;
struct ResourceStores;
using NodeItem = Shared<Node>;

// What a panel is drawn with besides its component or controller: the node
// that owns it (empty for a scene's controllers), the scene and the project's
// resources (none where a panel is drawn without a project).
struct PanelContext {
    NodeItem node;
    Scene* scene = nullptr;
    const ResourceStores* resources = nullptr;
};

struct SliderFormat {
    unsigned decimals = 3;
    std::string_view prefix = {};
    std::string_view suffix = {};
};

class InspectorUi {
public:
    virtual ~InspectorUi() = default;

    virtual void label(std::string_view text) = 0;
    // A label in a strong style at text size `size` (0: the GUI's own size).
    virtual void strong_label(std::string_view text, float size) = 0;
    // A label in a colour of its own (8-bit red, green and blue).
    virtual void coloured_label(std::string_view text, std::array<std::uint8_t, 3> rgb) = 0;
    // Hover text of the widget drawn last.
    virtual void tooltip(std::string_view text) = 0;
    // The next widget continues the current line.
    virtual void same_line() = 0;
    // A line across the panel between two groups of rows.
    virtual void separator() = 0;
    // The next field, slider, drag or combo box is `width` wide (in the GUI's
    // units) instead of the GUI's own width.
    virtual void next_width(float width) = 0;
    // The width left on the current line, and the gap the GUI leaves between
    // two widgets of one line.
    virtual float available_width() const = 0;
    virtual float item_spacing() const = 0;
    // A box of `width`, as high as a field, filled with `fill`, the text in its middle.
    virtual void chip(std::string_view text, float width, std::array<std::uint8_t, 3> fill) = 0;

    virtual bool slider_float(std::string_view id, float& value, float min, float max, const SliderFormat& format) = 0;
    virtual bool slider_uint(std::string_view id, std::uint32_t& value, std::uint32_t min, std::uint32_t max) = 0;
    // A drag value; min == max leaves it unlimited.
    virtual bool drag_float(std::string_view id, float& value, float speed, float min, float max,
                            const SliderFormat& format) = 0;
    // Opens the combo box's popup when it answers true; end_combo closes it then.
    virtual bool begin_combo(std::string_view id, std::string_view preview) = 0;
    virtual void end_combo() = 0;
    // Answers true when clicked.
    virtual bool selectable(std::string_view label, bool selected) = 0;
    virtual bool checkbox(std::string_view label, bool& value) = 0;
    virtual bool button(std::string_view label) = 0;
    // A button without the frame padding, for a glyph inside a row.
    virtual bool compact_button(std::string_view label) = 0;
    virtual bool text_field(std::string_view id, std::string& text) = 0;
    virtual bool colour_edit(std::string_view id, std::array<float, 4>& rgba) = 0;
    // A section that folds open and shut; answers whether it is open.
    virtual bool collapsing_header(std::string_view label) = 0;
    // The same, shut at first, identified by `id` so that its state outlives
    // a change of its title.
    virtual bool collapsing_section(std::string_view id, std::string_view title) = 0;

    // Widgets between the two are faded and inert when `disabled`.
    virtual void begin_disabled(bool disabled) = 0;
    virtual void end_disabled() = 0;
    virtual void push_id(std::string_view id) = 0;
    virtual void pop_id() = 0;
    // Widgets between the two are moved right by one step.
    virtual void indent() = 0;
    virtual void unindent() = 0;
    // Widgets between the two stand in a frame stroked and filled in the GUI's
    // style, `inner` units inside its border, the border `outer` units clear of
    // what is around it.
    virtual void begin_frame(float inner, float outer) = 0;
    virtual void end_frame() = 0;
    // Widgets between the two form one block; same_line after it sets the next block beside it.
    virtual void begin_group() = 0;
    virtual void end_group() = 0;
};

// Scopes of the pairs above that end with the block.
class DisabledScope {
public:
    DisabledScope(InspectorUi& ui, bool disabled) : ui_(ui) { ui_.begin_disabled(disabled); }
    ~DisabledScope() { ui_.end_disabled(); }
    DisabledScope(const DisabledScope&) = delete;
    DisabledScope& operator=(const DisabledScope&) = delete;

private:
    InspectorUi& ui_;
};

class IndentScope {
public:
    explicit IndentScope(InspectorUi& ui) : ui_(ui) { ui_.indent(); }
    ~IndentScope() { ui_.unindent(); }
    IndentScope(const IndentScope&) = delete;
    IndentScope& operator=(const IndentScope&) = delete;

private:
    InspectorUi& ui_;
};

class FrameScope {
public:
    FrameScope(InspectorUi& ui, float inner, float outer) : ui_(ui) { ui_.begin_frame(inner, outer); }
    ~FrameScope() { ui_.end_frame(); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    InspectorUi& ui_;
};

class IdScope {
public:
    IdScope(InspectorUi& ui, std::string_view id) : ui_(ui) { ui_.push_id(id); }
    ~IdScope() { ui_.pop_id(); }
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;

private:
    InspectorUi& ui_;
};

}  // namespace tavik
