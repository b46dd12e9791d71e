// The input binding editor on the recording InspectorUi with scripted input.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/inspector/recording_inspector_ui.hpp"
#include "input/input_binding_panel.hpp"

namespace tavik {
namespace {

using input::InputSource;
using testing::Click;
using testing::RecordingInspectorUi;
using testing::WidgetKind;

// The selectables offered inside the popup of the combo box at `path`.
std::vector<std::string> offered(const RecordingInspectorUi& ui, const std::string& path) {
    // Matches the scope exactly, so entries of other popups open in the same frame are left out,
    // and keeps the order in which the widgets were drawn.
    std::vector<std::string> texts;
    for (const auto& widget : ui.widgets_of(WidgetKind::selectable))
        if (widget.scope == path) texts.push_back(widget.text);
    return texts;
}

TEST(BindingEditor, ANewSourceAndASourceSwitchedToKeyAreShiftWithItsTableCode) {
    // Ties the default key to its table: code 96 must be the position of "Shift". If the table
    // were reordered, new sources would silently start as another key.
    static_assert(static_cast<int>(inspector::new_source_key) == 96);
    EXPECT_EQ(input::name_table<input::Key>().names[96], "Shift");
    std::vector<InputSource> sources{input::MouseButton::Right};
    RecordingInspectorUi ui;
    // One frame handles all three clicks. The add button appends a second source, and row 0, which
    // holds a mouse button, is opened and switched to Key. Both ways lead to the same default, so
    // the list ends as Shift twice.
    ui.script("b/+", Click{});
    ui.script("b/0/kind", Click{});
    ui.script("b/0/kind/Key", Click{});
    inspector::binding_list(ui, "b", sources);
    EXPECT_EQ(sources, (std::vector<InputSource>{input::Key::Shift, input::Key::Shift}));

    // Another kind gets its first variant, a pad axis its first direction too.
    ui.next_frame();
    ui.script("b/1/kind", Click{});
    ui.script("b/1/kind/Pad Axis", Click{});
    inspector::binding_list(ui, "b", sources);
    EXPECT_EQ(sources[1], InputSource(input::GamepadAxisSource{input::GamepadAxis::LeftStickX,
                                                                input::AxisDirection::Positive}));
    // Draws once more without clicks, so the layout checked below reflects the sources as the
    // previous frame left them.
    ui.next_frame();
    inspector::binding_list(ui, "b", sources);
    EXPECT_NE(ui.find("b/1/direction"), nullptr) << "a pad axis shows its direction";
    EXPECT_EQ(ui.find("b/0/direction"), nullptr);
}

TEST(BindingEditor, ChoosingTheShownKindChangesNothingAndRemovingTheOnlySourceKeepsTheAddButton) {
    std::vector<InputSource> sources{input::Key::A};
    RecordingInspectorUi ui;
    // Row 0 already holds a key. Choosing Key again must not run the switch, which would replace A
    // with the default Shift.
    ui.script("b/0/kind", Click{});
    ui.script("b/0/kind/Key", Click{});
    inspector::binding_list(ui, "b", sources);
    EXPECT_EQ(sources, std::vector<InputSource>{input::Key::A});
    EXPECT_EQ(offered(ui, "b/0/kind"), (std::vector<std::string>{"Key", "Modifier", "Mouse", "Pad Button", "Pad Axis"}));
    EXPECT_EQ(ui.find("b/0/kind")->width, 90.0f);
    EXPECT_EQ(ui.find("b/0/value")->width, 0.0f) << "the value box keeps the GUI's width";

    ui.next_frame();
    // U+00D7 is the multiplication sign that labels a row's remove button. The list is empty after
    // this frame, and the next one must still draw b/+, or no source could be added again.
    ui.script("b/0/\u00D7", Click{});
    inspector::binding_list(ui, "b", sources);
    EXPECT_TRUE(sources.empty());
    ui.next_frame();
    inspector::binding_list(ui, "b", sources);
    EXPECT_NE(ui.find("b/+"), nullptr);
    const auto texts = ui.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "add a key or button"), texts.end());
}

TEST(BindingEditor, ValueListsLeaveOutTheCatchAllWhichAStoredSourceStillShows) {
    std::vector<InputSource> sources{input::MouseButton::Unkown, input::Key::Space, input::Modifier::LeftCtrl,
                                     input::GamepadButton::South};
    RecordingInspectorUi ui;
    // Opens the four value boxes in a single frame, so the clash check at the end covers their
    // entries side by side.
    for (const char* row : {"0", "1", "2", "3"}) ui.script(std::string("b/") + row + "/value", Click{});
    inspector::binding_list(ui, "b", sources);
    EXPECT_EQ(ui.find("b/0/value")->text, "Unkown");
    const auto mouse = offered(ui, "b/0/value");
    // The mouse table has 14 names; without its catch-all 13 are left.
    EXPECT_EQ(mouse.size(), 13u);
    EXPECT_EQ(std::count(mouse.begin(), mouse.end(), "Unkown"), 0);
    const auto keys = offered(ui, "b/1/value");
    // Unlike the mouse list, the key list is offered whole, with Unknown at its end. ASSERT comes
    // first because back() on an empty vector is undefined.
    ASSERT_EQ(keys.size(), 378u);
    EXPECT_EQ(keys.back(), "Unknown");
    EXPECT_EQ(offered(ui, "b/2/value").size(), 8u);
    EXPECT_EQ(offered(ui, "b/3/value").size(), 19u);
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
}

TEST(BindingEditor, PlayersOneToEightAreOfferedAndAStoredNinthStillShows) {
    // Player 9 lies outside the offered range. The box must show the stored number rather than
    // clamp it, or the row would hide what is really selected.
    input::GamepadSelect select = input::GamepadSelect::for_player(9);
    RecordingInspectorUi ui;
    // The row builds its id by adding "_gamepad" to the name it is given, here "throttle".
    ui.script("throttle_gamepad", Click{});
    inspector::gamepad_select_row(ui, "throttle", select);
    EXPECT_EQ(ui.find("throttle_gamepad")->text, "Player 9");
    const auto players = offered(ui, "throttle_gamepad");
    EXPECT_EQ(players, (std::vector<std::string>{"None", "Any", "Player 1", "Player 2", "Player 3", "Player 4",
                                                 "Player 5", "Player 6", "Player 7", "Player 8"}));
    ui.next_frame();
    ui.script("throttle_gamepad", Click{});
    ui.script("throttle_gamepad/Player 2", Click{});
    inspector::gamepad_select_row(ui, "throttle", select);
    EXPECT_EQ(select, input::GamepadSelect::for_player(2));
}

TEST(BindingEditor, TwoSectionsOfOneLabelUnderDifferentSaltsKeepApart) {
    input::InputBinding first{{input::Key::W}};
    input::InputBinding second{{input::Key::W}};
    RecordingInspectorUi ui;
    // Label, key and row index are the same in both sections, so only the salt at the head of the
    // path tells them apart. The click on car1's remove button must leave car2's source alone.
    ui.script("car1/Throttle/sources/0/\u00D7", Click{});
    inspector::binding_section(ui, "car1", "Throttle", first);
    inspector::binding_section(ui, "car2", "Throttle", second);
    EXPECT_TRUE(first.sources.empty());
    EXPECT_EQ(second.sources.size(), 1u);
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
    // A section that left a scope open would put the ids of whatever is drawn next under its own
    // path.
    EXPECT_TRUE(ui.scopes_balanced());
    // A binding without sources shows its label and the add button alone.
    ui.next_frame();
    inspector::binding_section(ui, "car1", "Throttle", first);
    EXPECT_EQ(ui.texts().front(), "Throttle");
    EXPECT_EQ(ui.widgets_of(WidgetKind::combo).size(), 0u);
    EXPECT_NE(ui.find("car1/Throttle/sources/+"), nullptr);
}

}  // namespace
}  // namespace tavik
