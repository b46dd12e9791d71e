/*
 * Forwards the inspector's widgets to ImGui calls that draw into the current window. Labels,
 * titles and drawn texts pass through gui_text first, so pictographs arrive as private-use points,
 * and a widget that takes an id without a label gets it behind "##". Values are edited in place,
 * and the bool answers are ImGui's own. The state kept between calls is the stack of open frames:
 * begin_frame pushes, end_frame pops the innermost, so the two must nest like brackets.
 */
#include "inspector/imgui_inspector_ui.hpp"

#include <string>

#include <imgui.h>

#include "inspector/imgui_symbols.hpp"

namespace tavik::inspector {
namespace {

// A widget without a visible label: the id after "##".
std::string hidden(std::string_view id) { return "##" + std::string(id); }

// The GUI's printf format: the prefix and suffix shown as they stand ('%' doubled).
std::string number_format(const SliderFormat& format) {
    // A '%' would start a conversion in printf, so it is doubled: 2 decimals and the suffix " %"
    // give "%.2f %%", which shows 1.5 as "1.50 %".
    const auto literal = [](std::string_view text) {
        std::string out;
        for (const char c : gui_text(text)) {
            out += c;
            if (c == '%') out += '%';
        }
        return out;
    };
    return literal(format.prefix) + "%." + std::to_string(format.decimals) + "f" + literal(format.suffix);
}

// A string_view need not end in a zero, so its text goes to the GUI as a begin and an end pointer.
const char* begin_of(std::string_view text) { return text.data(); }
const char* end_of(std::string_view text) { return text.data() + text.size(); }

// A text drawn as it stands: its pictographs under their private-use points.
void draw_text(std::string_view text) {
    const std::string shown = gui_text(text);
    ImGui::TextUnformatted(begin_of(shown), end_of(shown));
}

// Lets ImGui edit a std::string directly. When the text needs another length the string is resized
// to it, and Buf is pointed at the storage again because resizing may have moved it. UserData is
// the string text_field passed in.
int resize_text(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

}  // namespace

void ImGuiInspectorUi::label(std::string_view text) { draw_text(text); }

void ImGuiInspectorUi::strong_label(std::string_view text, float size) {
    // The GUI draws one font; the strong style is the bright colour at the size asked.
    ImFont* font = ImGui::GetFont();
    const float scale = font->Scale;
    // A size of 0 or less keeps the font's scale. Otherwise the scale is the ratio to the font's
    // own height: size 26 on a font of 13 gives 2.
    if (size > 0.0f) font->Scale = size / font->FontSize;
    ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
    draw_text(text);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    font->Scale = scale;
}

void ImGuiInspectorUi::coloured_label(std::string_view text, std::array<std::uint8_t, 3> rgb) {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(rgb[0], rgb[1], rgb[2], 255));
    draw_text(text);
    ImGui::PopStyleColor();
}

// Belongs to the item submitted last, so it has to be called right after the widget it explains.
void ImGuiInspectorUi::tooltip(std::string_view text) {
    // A greyed widget still explains itself, or why it is greyed.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        draw_text(text);
        ImGui::EndTooltip();
    }
}

void ImGuiInspectorUi::same_line() { ImGui::SameLine(); }

void ImGuiInspectorUi::separator() { ImGui::Separator(); }

void ImGuiInspectorUi::next_width(float width) { ImGui::SetNextItemWidth(width); }

float ImGuiInspectorUi::available_width() const { return ImGui::GetContentRegionAvail().x; }

float ImGuiInspectorUi::item_spacing() const { return ImGui::GetStyle().ItemSpacing.x; }

void ImGuiInspectorUi::chip(std::string_view text, float width, std::array<std::uint8_t, 3> fill) {
    const std::string shown = gui_text(text);
    const ImVec2 size(width, ImGui::GetFrameHeight());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Dummy claims the chip's room in the layout and moves the cursor on, which is why the
    // position was saved before it.
    ImGui::Dummy(size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(fill[0], fill[1], fill[2], 255),
                        ImGui::GetStyle().FrameRounding);
    const ImVec2 text_size = ImGui::CalcTextSize(begin_of(shown), end_of(shown));
    // Half of the spare room goes on each side: a text 40 wide in a chip 100 wide starts 30 from
    // the left edge. A wider text sticks out evenly on both sides.
    draw->AddText(ImVec2(at.x + (size.x - text_size.x) / 2, at.y + (size.y - text_size.y) / 2),
                  ImGui::GetColorU32(ImGuiCol_Text), begin_of(shown), end_of(shown));
}

bool ImGuiInspectorUi::slider_float(std::string_view id, float& value, float min, float max,
                                    const SliderFormat& format) {
    return ImGui::SliderFloat(hidden(id).c_str(), &value, min, max, number_format(format).c_str());
}

bool ImGuiInspectorUi::slider_uint(std::string_view id, std::uint32_t& value, std::uint32_t min,
                                   std::uint32_t max) {
    // The value and both bounds go in by address and are read as the type named here, so all three
    // must stay 32-bit unsigned.
    return ImGui::SliderScalar(hidden(id).c_str(), ImGuiDataType_U32, &value, &min, &max, "%u");
}

bool ImGuiInspectorUi::drag_float(std::string_view id, float& value, float speed, float min, float max,
                                  const SliderFormat& format) {
    // ImGui treats min >= max as no bounds at all, so clamping is asked for only with a real
    // range; it then also holds for values typed in by hand.
    const ImGuiSliderFlags flags = min < max ? ImGuiSliderFlags_AlwaysClamp : ImGuiSliderFlags_None;
    return ImGui::DragFloat(hidden(id).c_str(), &value, speed, min, max, number_format(format).c_str(), flags);
}

bool ImGuiInspectorUi::begin_combo(std::string_view id, std::string_view preview) {
    return ImGui::BeginCombo(hidden(id).c_str(), gui_text(preview).c_str());
}

void ImGuiInspectorUi::end_combo() { ImGui::EndCombo(); }

bool ImGuiInspectorUi::selectable(std::string_view label, bool selected) {
    return ImGui::Selectable(gui_text(label).c_str(), selected);
}

bool ImGuiInspectorUi::checkbox(std::string_view label, bool& value) {
    return ImGui::Checkbox(gui_text(label).c_str(), &value);
}

bool ImGuiInspectorUi::button(std::string_view label) { return ImGui::Button(gui_text(label).c_str()); }

bool ImGuiInspectorUi::compact_button(std::string_view label) { return ImGui::SmallButton(gui_text(label).c_str()); }

bool ImGuiInspectorUi::text_field(std::string_view id, std::string& text) {
    // The size counts the closing zero, hence the capacity plus one. Longer text makes ImGui call
    // resize_text.
    return ImGui::InputText(hidden(id).c_str(), text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                            &resize_text, &text);
}

bool ImGuiInspectorUi::colour_edit(std::string_view id, std::array<float, 4>& rgba) {
    // Float shows the channels as fractions instead of 0 to 255, and HDR lifts the upper limit, so
    // a channel may exceed 1.
    return ImGui::ColorEdit4(hidden(id).c_str(), rgba.data(), ImGuiColorEditFlags_Float | ImGuiColorEditFlags_HDR);
}

bool ImGuiInspectorUi::collapsing_header(std::string_view label) {
    // The label is also the id, so a changed label counts as a new header and starts open again.
    return ImGui::CollapsingHeader(gui_text(label).c_str(), ImGuiTreeNodeFlags_DefaultOpen);
}

// The title may change between frames without losing the open state: "Parts (3)" and "Parts (4)"
// under one id are the same section. Unlike collapsing_header, it starts closed.
bool ImGuiInspectorUi::collapsing_section(std::string_view id, std::string_view title) {
    // The GUI identifies a label by what follows "###".
    return ImGui::CollapsingHeader((gui_text(title) + "###" + std::string(id)).c_str());
}

void ImGuiInspectorUi::begin_disabled(bool disabled) { ImGui::BeginDisabled(disabled); }

void ImGuiInspectorUi::end_disabled() { ImGui::EndDisabled(); }

void ImGuiInspectorUi::push_id(std::string_view id) { ImGui::PushID(begin_of(id), end_of(id)); }

void ImGuiInspectorUi::pop_id() { ImGui::PopID(); }

void ImGuiInspectorUi::indent() { ImGui::Indent(); }

void ImGuiInspectorUi::unindent() { ImGui::Unindent(); }

// What end_frame needs from its begin_frame: the split draw list, the cursor before any margin,
// the inner margin between content and border, and the outer one around the border.
struct ImGuiInspectorUi::OpenFrame {
    ImDrawListSplitter splitter;
    ImVec2 start;
    float inner = 0.0f;
    float outer = 0.0f;
};

ImGuiInspectorUi::ImGuiInspectorUi() = default;

// Defaulted here, where OpenFrame is complete, because destroying the pointers in frames_ needs
// its full definition.
ImGuiInspectorUi::~ImGuiInspectorUi() = default;

void ImGuiInspectorUi::begin_frame(float inner, float outer) {
    auto frame = std::make_unique<OpenFrame>();
    frame->start = ImGui::GetCursorScreenPos();
    frame->inner = inner;
    frame->outer = outer;
    // The content on the upper channel, the frame drawn beneath it once its size is known.
    frame->splitter.Split(ImGui::GetWindowDrawList(), 2);
    frame->splitter.SetCurrentChannel(ImGui::GetWindowDrawList(), 1);
    // The content starts past both margins: from x = 100 with outer 2 and inner 4 it begins at
    // 106, which leaves the border at 102.
    ImGui::SetCursorScreenPos(ImVec2(frame->start.x + outer + inner, frame->start.y + outer + inner));
    ImGui::BeginGroup();
    frames_.push_back(std::move(frame));
}

void ImGuiInspectorUi::end_frame() {
    // With no frame open, the call leaves ImGui's groups and draw list alone.
    if (frames_.empty()) return;
    const std::unique_ptr<OpenFrame> frame = std::move(frames_.back());
    frames_.pop_back();
    ImGui::EndGroup();
    // Straight after EndGroup the last item is the whole group, so these corners enclose all the
    // content. An item submitted in between would take its place.
    const ImVec2 content_min = ImGui::GetItemRectMin();
    const ImVec2 content_max = ImGui::GetItemRectMax();
    const ImVec2 low(content_min.x - frame->inner, content_min.y - frame->inner);
    const ImVec2 high(content_max.x + frame->inner, content_max.y + frame->inner);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    frame->splitter.SetCurrentChannel(draw, 0);
    const ImGuiStyle& style = ImGui::GetStyle();
    draw->AddRectFilled(low, high, ImGui::GetColorU32(ImGuiCol_FrameBg), style.FrameRounding);
    draw->AddRect(low, high, ImGui::GetColorU32(ImGuiCol_Border), style.FrameRounding);
    // Merging puts channel 0 before channel 1 in the draw order, which lays the fill and border
    // under the content.
    frame->splitter.Merge(draw);
    // The whole frame with its outer margin is one item of the layout.
    ImGui::SetCursorScreenPos(frame->start);
    // With the content from 106 to 156, high is 160 and the item is 160 + 2 - 100 = 62 wide: the
    // content's 50 plus both margins on each side.
    ImGui::Dummy(ImVec2(high.x + frame->outer - frame->start.x, high.y + frame->outer - frame->start.y));
}

void ImGuiInspectorUi::begin_group() { ImGui::BeginGroup(); }

void ImGuiInspectorUi::end_group() { ImGui::EndGroup(); }

}  // namespace tavik::inspector
