// The rows a record's field table gives through its display hints, and the
// camera panels built from them, on the recording InspectorUi.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/inspector/recording_inspector_ui.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/scene/camera_controller/follow_controller.hpp"
#include "state/scene/camera_controller/pan_controller.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/components/record_rows.hpp"

namespace tavik {
namespace {

using testing::RecordingInspectorUi;
using testing::WidgetKind;

// Has a member for each case the row code must tell apart: numbers with and without a range, a
// vector that splits into three rows, text and a flag. The last two give no row at all: hidden has
// no display hints in the form below, and list has hints but a type that no row is made for.
struct Sample {
    bool on = false;
    float share = 0.5f;
    float speed = 1.0f;
    float fast = 2.0f;
    glm::vec3 offset{0.0f};
    std::uint32_t count = 3;
    std::string title = "a";
    float hidden = 7.0f;
    std::vector<int> list;
};

const json::RecordForm<Sample>& sample_form() {
    using namespace json;
    using S = Sample;
    // Built on the first call and kept, so the returned reference stays valid. The order of the
    // entries is the order of the rows, which the tests below compare as a whole; moving or adding
    // an entry here changes their expected lists.
    static const RecordForm<S> form("Sample", {
        with_default("on", &S::on).shown({.label = "On", .help = "switches it"}),
        with_default("share", &S::share).shown({.label = "Share", .range = std::pair(0.0, 1.0), .decimals = 2}),
        with_default("speed", &S::speed).shown({.label = "Speed", .prefix = "normal: ", .drag_speed = 0.1f}),
        with_default("fast", &S::fast).shown({.prefix = "shift: ", .drag_speed = 0.1f, .same_row = true}),
        with_default("offset", &S::offset).shown({.label = "Offset", .range = std::pair(-1.0, 1.0), .drag_speed = 0.1f}),
        with_default("count", &S::count).shown({.range = std::pair(1.0, 9.0)}),
        with_default("title", &S::title).shown({.label = "Title"}),
        with_default("hidden", &S::hidden),
        with_default("list", &S::list).shown({.label = "List"}),
    });
    return form;
}

TEST(RecordRows, EachHintedFieldGetsTheRowOfItsTypeAndTheOthersNone) {
    Sample sample;
    RecordingInspectorUi ui;
    // Nothing is scripted, so no widget reports a change and the combined result of the rows has
    // to be false.
    EXPECT_FALSE(ui_fields::inspect(sample_form(), sample, ui)) << "an idle panel changes nothing";
    std::vector<std::string> ids;
    for (const auto& widget : ui.widgets())
        if (!widget.id.empty()) ids.push_back(widget.id);
    // The checkbox is recorded under its label, hence "On" and not the key "on", while the other
    // rows use their key. The vector gives three ids, the key with _x, _y and _z added.
    EXPECT_EQ(ids, (std::vector<std::string>{"On", "share", "speed", "fast", "offset_x", "offset_y", "offset_z", "count",
                                             "title"}));
    // The first entry is the checkbox's help tooltip; its label is missing because texts()
    // collects labels, strong labels and tooltips, not a checkbox's own text. The fast row follows
    // speed on the same line and so adds no label.
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"switches it", "Share: ", "Speed: ", "Offset: ",
                                                    "count: ", "Title: "}))
        << "the continued row has no label; a field without one shows its key";
    // A range without a drag speed gives share a slider; a drag speed without a range gives speed
    // a drag.
    EXPECT_EQ(ui.find("share")->kind, WidgetKind::slider);
    EXPECT_EQ(ui.find("share")->decimals, 2u);
    EXPECT_EQ(ui.find("speed")->kind, WidgetKind::drag);
    // Equal bounds are how a drag says it has no limit: the recorder clamps a drag only when min
    // is below max.
    EXPECT_EQ(ui.find("speed")->max, ui.find("speed")->min) << "no range: unlimited";
    EXPECT_EQ(ui.find("offset_y")->min, -1.0);
    EXPECT_EQ(ui.find("count")->max, 9.0);
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
}

TEST(RecordRows, ScriptedInputReachesTheMembersWithinTheirRanges) {
    Sample sample;
    RecordingInspectorUi ui;
    ui.script("On", true);
    // Values outside the ranges are chosen on purpose. The recorder clamps to the bounds a row
    // passes, so 3.0 arriving as 1, -4 as -1 and 20 as 9 shows that the rows pass the bounds of
    // their hints. The 5.5 for fast arrives as it is, since that field has no range.
    ui.script("share", 3.0);
    ui.script("fast", 5.5);
    ui.script("offset_z", -4.0);
    ui.script("count", 20.0);
    ui.script("title", std::string("b"));
    EXPECT_TRUE(ui_fields::inspect(sample_form(), sample, ui));
    EXPECT_TRUE(sample.on);
    EXPECT_EQ(sample.share, 1.0f);
    EXPECT_EQ(sample.fast, 5.5f);
    // Only the z row was scripted, so x and y must keep their zeros.
    EXPECT_EQ(sample.offset, glm::vec3(0, 0, -1));
    EXPECT_EQ(sample.count, 9u);
    EXPECT_EQ(sample.title, "b");
    EXPECT_EQ(sample.speed, 1.0f);
}

TEST(RecordRows, ListedKeysComeInTheirOwnOrder) {
    Sample sample;
    RecordingInspectorUi ui;
    // The list picks the rows and sets their order, here against that of the form. It takes keys,
    // so "on" gives the checkbox recorded as "On", and listing "hidden" does not bring up a field
    // without hints.
    ui_fields::inspect(sample_form(), sample, ui, {"title", "on", "hidden"});
    std::vector<std::string> ids;
    for (const auto& widget : ui.widgets())
        if (!widget.id.empty()) ids.push_back(widget.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"title", "On"}));
}

// The kind's panel on a new controller of the kind.
template <typename Controller>
bool draw_panel(Controller& controller, RecordingInspectorUi& ui) {
    // Goes through the registry by the controller's tag, so the tests also cover that the kind is
    // registered with its panel. The checks are EXPECT because GoogleTest's ASSERT macros need a
    // function that returns void.
    const CameraControllerKind* kind = CameraControllerFamily::registry().find(Controller::tag);
    EXPECT_NE(kind, nullptr);
    EXPECT_NE(kind->panel, nullptr);
    return kind->panel(controller, {}, ui);
}

TEST(CameraPanels, TheFlyRowsComeInTheirOrderAndEditTheirFields) {
    FlyController fly;
    RecordingInspectorUi ui;
    ui.script("collision", true);
    ui.script("mouse_sensitivity_y", 0.25);
    ui.script("move_speed_shift", 3.0);
    EXPECT_TRUE(draw_panel(fly, ui));
    EXPECT_TRUE(fly.collision);
    // The two sensitivities are separate rows: x keeps its default of 0.0015 while the script sets
    // y.
    EXPECT_EQ(fly.mouse_sensitivity, glm::vec2(0.0015f, 0.25f));
    EXPECT_EQ(fly.move_speed_shift, 3.0f);
    std::vector<std::string> checkboxes;
    for (const auto& widget : ui.widgets_of(WidgetKind::checkbox)) checkboxes.push_back(widget.text);
    EXPECT_EQ(checkboxes, (std::vector<std::string>{"Viewport only", "Mouse movement", "Keyboard movement",
                                                    "Gamepad movement", "collision"}));
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Collision distance: ", "Mouse sensitivity (rad): ",
                                                    "Gamepad sensitivity (rad): ", "Movement Speed: "}));
    // With min equal to max a drag is unlimited, so none of the fly controller's drags has a
    // range.
    for (const auto& widget : ui.widgets_of(WidgetKind::drag)) EXPECT_EQ(widget.min, widget.max) << widget.id;
}

TEST(CameraPanels, ThePansRowsEndWithTheSpeedsAndItsZoomOutExtentStaysAtOrAboveAThousandth) {
    PanController pan;
    RecordingInspectorUi ui;
    // Zero lies below the lower bound and comes back as 0.001. A lower bound alone still needs an
    // upper one above it, since equal bounds would mean no limit; the largest float serves for
    // that.
    ui.script("ortho_max_extent", 0.0);
    EXPECT_TRUE(draw_panel(pan, ui));
    EXPECT_FLOAT_EQ(pan.ortho_max_extent, 0.001f);
    EXPECT_EQ(ui.find("ortho_max_extent")->max, static_cast<double>(std::numeric_limits<float>::max()));
    // The speeds come after the zoom's rows.
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Mouse wheel sensitivity (rad): ", "Gamepad sensitivity (rad): ",
                                                    "Max zoom out extent: ", "Movement Speed: "}));
    // The scripted value was used up by the first draw, so the second one is idle and must report
    // no change.
    ui.next_frame();
    EXPECT_FALSE(draw_panel(pan, ui)) << "an idle panel changes nothing";
}

TEST(CameraPanels, TheFollowPanelHoldsPitchWithinEightyNineDegreesAndMarksTheChange) {
    FollowController follow;
    RecordingInspectorUi ui;
    EXPECT_FALSE(draw_panel(follow, ui));
    EXPECT_FALSE(follow.data.changed);
    ui.next_frame();
    // The rows show degrees and the controller stores radians. 120 is held at 89 and stored as 89
    // * 0.017453292, about 1.553; the yaw of 90 is not held back and becomes about 1.571.
    ui.script("pitch", 120.0);
    ui.script("yaw", 90.0);
    EXPECT_TRUE(draw_panel(follow, ui));
    EXPECT_FLOAT_EQ(follow.data.pitch, 89.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(follow.data.yaw, 90.0f * 0.017453292f);
    EXPECT_TRUE(follow.data.changed);
    ui.next_frame();
    // Cleared by hand, so that the flag found set below can come only from the offset edit.
    follow.data.changed = false;
    ui.script("offset_z", 2.5);
    EXPECT_TRUE(draw_panel(follow, ui));
    EXPECT_EQ(follow.data.offset, glm::vec3(0, 0, 2.5f));
    EXPECT_TRUE(follow.data.changed);
    EXPECT_EQ(ui.find("pitch")->min, -89.0);
}

TEST(CameraPanels, TheOrbitRowsEditTheirFieldsAndATinyAutoRotationSwitchesItOff) {
    TargetRotationController orbit;
    RecordingInspectorUi ui;
    ui.script("alpha", 90.0);
    // The radius and the timeout are scripted beyond their ranges: 5000 ends as 1000 and 9000 as
    // 5000.
    ui.script("max_radius", 5000.0);
    ui.script("auto_rotate", 0.02);
    ui.script("auto_rotate_timeout", 9000.0);
    ui.script("follow_smoothing_vertical", 0.5);
    EXPECT_TRUE(draw_panel(orbit, ui));
    EXPECT_FLOAT_EQ(orbit.data.alpha, 90.0f * 0.017453292f);
    EXPECT_TRUE(orbit.data.dirty);
    EXPECT_EQ(orbit.max_radius, 1000.0f);
    EXPECT_EQ(orbit.auto_rotate, std::optional<float>(0.02f));
    EXPECT_EQ(orbit.auto_rotate_timeout, 5000u);
    EXPECT_EQ(orbit.follow_smoothing_vertical, 0.5f);
    ui.next_frame();
    // 0.02 was stored as a rotation speed, but 1e-7 is so close to zero that the optional is
    // emptied instead of keeping a tiny number.
    ui.script("auto_rotate", 1e-7);
    EXPECT_TRUE(draw_panel(orbit, ui));
    EXPECT_FALSE(orbit.auto_rotate);
    const auto texts = ui.texts();
    for (const std::string row : {"Radius:", "Offset:", "Zoom limits: ", "Follow smoothing (s): ", "Lateral offset: "})
        EXPECT_NE(std::find(texts.begin(), texts.end(), row), texts.end()) << row;
    ui.next_frame();
    // The edits above set the flag, so it is cleared first; an idle draw that set it again would
    // show here.
    orbit.data.dirty = false;
    EXPECT_FALSE(draw_panel(orbit, ui));
    EXPECT_FALSE(orbit.data.dirty) << "an idle panel asks for no pose";
}

TEST(CameraPanels, NoCameraControllersPanelUsesAnIdTwice) {
    for (const CameraControllerKind* kind : CameraControllerFamily::registry().kinds()) {
        // A kind without a panel or without a way to make a controller has nothing to draw here.
        if (kind->panel == nullptr || kind->make == nullptr) continue;
        const auto controller = kind->make();
        // A new recorder for each kind, as two kinds may well use the same ids; only repeats
        // within one panel count as clashes.
        RecordingInspectorUi ui;
        EXPECT_FALSE(kind->panel(*controller, {}, ui)) << kind->tag_name;
        EXPECT_EQ(ui.clashes(), std::vector<std::string>{}) << kind->tag_name;
        EXPECT_TRUE(ui.scopes_balanced()) << kind->tag_name;
    }
}

}  // namespace
}  // namespace tavik
