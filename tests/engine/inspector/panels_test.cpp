// The inspector's rows and the small components' panels, drawn on the
// recording InspectorUi with scripted input.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/inspector/recording_inspector_ui.hpp"
#include "state/scene/components/alpha.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/animation_blending.hpp"
#include "state/scene/components/component_panel.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/delay.hpp"
#include "state/scene/components/delay_panel.hpp"
#include "state/scene/components/look_at.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/material_panel.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/resource_info.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/morph_target_animation.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/components/transformation_animation.hpp"
#include "state/scene/components/transformation_panel.hpp"
#include "state/scene/components/ui_fields.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene_controller/char_controller/character_record.hpp"

namespace tavik {
namespace {

using testing::Click;
using testing::RecordedWidget;
using testing::RecordingInspectorUi;
using testing::WidgetKind;

// An empty string means "not given". A label is recorded with a colon and a space added, and a
// help text as two entries, the glyph and then the text itself, which is why label and help
// together give three texts.
TEST(InspectorRows, LabelAndGlyphAppearOnlyWhenTheirTextIsGiven) {
    struct Case {
        std::string label, help;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"", "", {}},
        {"Width", "", {"Width: "}},
        {"", "m - across", {"\u2139", "m - across"}},
        {"Width", "m - across", {"Width: ", "\u2139", "m - across"}},
    };
    for (const auto& c : cases) {
        RecordingInspectorUi ui;
        float value = 0.5f;
        ui_fields::slider_row(ui, c.label, c.help, value, {0.02f, 1.5f}, 3);
        EXPECT_EQ(ui.texts(), c.texts) << "label '" << c.label << "' help '" << c.help << "'";
        // The slider itself does not depend on the texts: one is drawn in the case without label
        // and help too.
        ASSERT_EQ(ui.widgets_of(WidgetKind::slider).size(), 1u);
    }
}

TEST(InspectorRows, SliderRowShowsItsDecimalsAndReportsOnlyAMove) {
    RecordingInspectorUi ui;
    float value = 0.5f;
    // Drawing alone must not count as an edit, because the panels pass this answer on as their own
    // result.
    EXPECT_FALSE(ui_fields::slider_row(ui, "Width", "", value, {0.02f, 1.5f}, 3));
    const auto* slider = ui.find("Width");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->decimals, 3u);
    // The recorder's limits are wider than float, so the value is narrowed again before it is
    // compared with 0.02f.
    EXPECT_FLOAT_EQ(static_cast<float>(slider->min), 0.02f);

    ui.next_frame();
    // 9.0 lies above the upper limit 1.5. The row stores the limit and still answers true, since
    // the value moved from 0.5 to 1.5.
    ui.script("Width", 9.0);
    EXPECT_TRUE(ui_fields::slider_row(ui, "Width", "", value, {0.02f, 1.5f}, 3));
    EXPECT_FLOAT_EQ(value, 1.5f);  // the slider keeps to its range

    std::uint32_t jumps = 2;
    // No new frame is needed: this row has its own id, so its script cannot be taken by the
    // "Width" slider. The scripted 4.0 arrives as the whole number 4.
    ui.script("Max Jumps", 4.0);
    EXPECT_TRUE(ui_fields::uint_slider_row(ui, "Max Jumps", "", jumps, {1, 10}));
    EXPECT_EQ(jumps, 4u);
}

TEST(InspectorRows, ChoiceRowAnswersWhetherTheValueMoved) {
    const std::array some{CharControlMode::CameraRelative, CharControlMode::Tank};
    struct Case {
        CharControlMode start;
        std::string pick;  // empty: the popup stays shut
        CharControlMode after;
        bool changed;
    };
    const std::vector<Case> cases = {
        {CharControlMode::CameraRelative, "", CharControlMode::CameraRelative, false},
        {CharControlMode::CameraRelative, "Tank", CharControlMode::Tank, true},
        {CharControlMode::Tank, "Tank", CharControlMode::Tank, false},  // the selected entry
    };
    for (const auto& c : cases) {
        RecordingInspectorUi ui;
        CharControlMode mode = c.start;
        if (!c.pick.empty()) {
            // The first click opens the popup and the second hits the entry inside it, whose path
            // is the row's id followed by the variant's name.
            ui.script("char_control_mode", Click{});
            ui.script("char_control_mode/" + c.pick, Click{});
        }
        // The answer compares the value before and after, not whether a click happened: picking
        // "Tank" while Tank is current gives false, so a caller does not mark its component as
        // changed for nothing.
        EXPECT_EQ(ui_fields::choice_row(ui, "char_control_mode", "Control Mode", "", mode, some),
                  c.changed)
            << c.pick;
        EXPECT_EQ(mode, c.after);
    }
}

TEST(InspectorRows, ChoiceRowOffersOnlyTheGivenVariantsAndStillNamesAnotherCurrentOne) {
    RecordingInspectorUi ui;
    const std::array some{CharControlMode::CameraRelative, CharControlMode::Tank};
    CharControlMode mode = CharControlMode::CharacterRelativeChaseCam;
    // Opens the popup without picking, so that its entries are recorded and the mode stays as it
    // was.
    ui.script("mode", Click{});
    ui_fields::choice_row(ui, "mode", "", "", mode, some);
    // The face is taken from the value itself and not from the offered list, so a mode outside the
    // list is still readable.
    EXPECT_EQ(ui.find("mode")->text, "CharacterRelativeChaseCam");
    const auto entries = ui.widgets_of(WidgetKind::selectable);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "CameraRelative");
    EXPECT_EQ(entries[1].text, "Tank");
    // The current mode is not among the two entries, so neither is marked.
    EXPECT_FALSE(entries[0].selected || entries[1].selected);
}

TEST(InspectorRows, PositionChoiceCountsEntriesFromOne) {
    const std::vector<std::string> joints = {"A", "B", "C"};
    struct Case {
        std::uint32_t start;
        std::string face;
        std::string pick;
        std::uint32_t after;
    };
    // 0 stands for no choice and shows an empty face. 2 shows "B", the second name. 9 is past the
    // three names: its face is empty too, but the stored number is kept until something is picked.
    const std::vector<Case> cases = {
        {0, "", "", 0}, {2, "B", "", 2}, {0, "", "1", 1}, {1, "A", "3", 3}, {9, "", "", 9},
    };
    for (const auto& c : cases) {
        RecordingInspectorUi ui;
        std::uint32_t position = c.start;
        if (!c.pick.empty()) {
            ui.script("joint", Click{});
            // The path carries the position counted from one, while `joints` is indexed from zero:
            // pick "3" gives the path "joint/3/C".
            ui.script("joint/" + c.pick + "/" + joints[std::stoul(c.pick) - 1], Click{});
        }
        EXPECT_EQ(ui_fields::position_choice(ui, "joint", position, joints), c.after != c.start);
        EXPECT_EQ(position, c.after);
        EXPECT_EQ(ui.find("joint")->text, c.face);
    }
}

TEST(DelayTransport, ElapsedTimeAndItsInverse) {
    Delay delay("d");
    // The clock counts microseconds. With the start at 3'500'000 below, (5'000'000 - 3'500'000) /
    // 1'000'000 gives 1.5 s.
    delay.last_clock = 5'000'000;
    EXPECT_EQ(inspector::delay_elapsed(delay), 0.0f);  // idle
    delay.timer = Delay::armed;
    EXPECT_EQ(inspector::delay_elapsed(delay), 0.0f);  // armed only
    delay.timer = 3'500'000;
    EXPECT_FLOAT_EQ(inspector::delay_elapsed(delay), 1.5f);

    // The inverse of delay_elapsed: 1.5 s back from 5'000'000 is 3'500'000, the start time used
    // above.
    EXPECT_EQ(inspector::delay_start_for_elapsed(5'000'000, 1.5f), 3'500'000u);
    EXPECT_EQ(inspector::delay_start_for_elapsed(5'000'000, 0.0f), 5'000'000u);
    // Never the armed marker, never in the future.
    EXPECT_EQ(inspector::delay_start_for_elapsed(5'000'000, 9.0f), 1u);
    // Negative and not-a-number times count as zero elapsed, so the start is the clock itself.
    EXPECT_EQ(inspector::delay_start_for_elapsed(5'000'000, -1.0f), 5'000'000u);
    EXPECT_EQ(inspector::delay_start_for_elapsed(5'000'000, std::numeric_limits<float>::quiet_NaN()), 5'000'000u);
}

// A node holding a Delay and a second component it can drive.
struct DelayFixture {
    // The Delay is added first and the Alpha second, so they are entries 0 and 1 of the target
    // list; the scripted path "target_id/1/fade" relies on that order.
    NodeItem node = Node::create("door");
    ComponentItem delay_item = ComponentItem::make_as<Delay>("timer");
    ComponentItem light = ComponentItem::make_as<Alpha>("fade", 1.0f);

    DelayFixture() {
        node.write()->add_component(delay_item);
        node.write()->add_component(light);
    }
    bool draw(RecordingInspectorUi& ui) {
        // The Delay's cell stays write-locked while its panel is drawn, as the panel edits it in
        // place. Whatever the panel reads from the node's components must therefore not lock this
        // cell a second time.
        auto component = delay_item.write();
        return inspector::delay_panel(*component, PanelContext{.node = node}, ui);
    }
    // The write guard is a temporary and is released when the function returns; `delay_item` keeps
    // the object alive behind the reference. This leaves the cell free, so draw() can lock it
    // between two uses of the reference.
    Delay& delay() { return *const_cast<Delay*>(component::as<Delay>(*delay_item.write())); }
};

TEST(DelayPanel, TransportIsGreyedWithoutTargetOrDuration) {
    struct Case {
        bool target;
        float seconds;
        bool disabled;
    };
    // A duration of 1e-7 s counts as zero and greys the transport. A not-a-number duration does
    // not grey it.
    const std::vector<Case> cases = {
        {false, 2.0f, true}, {true, 0.0f, true}, {true, 1e-7f, true}, {true, 2.0f, false},
        {true, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        DelayFixture fixture;
        {
            auto& delay = fixture.delay();
            delay.delay = c.seconds;
            if (c.target) delay.target = RefOrValue<ComponentItem>::value(fixture.light);
        }
        RecordingInspectorUi ui;
        ui.script("\u23F5", Click{});
        // Checks the answer just for the greyed cases: the scripted click on play must not be
        // reported as a change there. The enabled case is checked through the timer below.
        EXPECT_FALSE(fixture.draw(ui) && c.disabled) << c.seconds;
        EXPECT_EQ(ui.find("\u23F5")->disabled, c.disabled);
        EXPECT_EQ(ui.find("\u23F9")->disabled, c.disabled);
        EXPECT_EQ(ui.find("progress")->disabled, c.disabled);  // a click on play enables it at once
        EXPECT_EQ(fixture.delay().timer.has_value(), !c.disabled);  // the click got through or not
        EXPECT_EQ(ui.find("target_id")->text, c.target ? "fade" : "");
    }
}

TEST(DelayPanel, PlayArmsAndEnablesTheProgressLineInTheSameFrame) {
    DelayFixture fixture;
    fixture.delay().delay = 2.0f;
    fixture.delay().target = RefOrValue<ComponentItem>::value(fixture.light);
    RecordingInspectorUi ui;
    EXPECT_FALSE(fixture.draw(ui));
    // Without a timer the Delay is stopped, and the stop button is the one shown as selected.
    EXPECT_TRUE(ui.find("\u23F9")->selected);
    EXPECT_FALSE(ui.find("\u23F5")->selected);
    EXPECT_TRUE(ui.find("progress")->disabled);

    ui.next_frame();
    ui.script("\u23F5", Click{});
    EXPECT_TRUE(fixture.draw(ui));
    // Play stores the marker and not a time, because the panel does not start the clock; the start
    // time comes with a later tick.
    EXPECT_EQ(fixture.delay().timer, Delay::armed);
    EXPECT_FALSE(ui.find("progress")->disabled);
    EXPECT_FALSE(ui.find("\u23F5")->selected);  // read before the block was drawn

    ui.next_frame();
    fixture.draw(ui);
    EXPECT_TRUE(ui.find("\u23F5")->selected);
    ui.next_frame();
    // Stop clears the timer altogether, which takes the Delay back to the idle state of the first
    // frame.
    ui.script("\u23F9", Click{});
    fixture.draw(ui);
    EXPECT_FALSE(fixture.delay().timer);
}

TEST(DelayPanel, ProgressSliderMovesTheStartTime) {
    DelayFixture fixture;
    auto& delay = fixture.delay();
    delay.delay = 4.0f;
    delay.target = RefOrValue<ComponentItem>::value(fixture.light);
    // The start lies 1'000'000 microseconds before the last clock, so the slider shows 1 second.
    delay.timer = 9'000'000;
    delay.last_clock = 10'000'000;
    RecordingInspectorUi ui;
    fixture.draw(ui);
    EXPECT_DOUBLE_EQ(ui.find("progress")->value, 1.0);
    ui.next_frame();
    ui.script("progress", 3.0);
    EXPECT_TRUE(fixture.draw(ui));
    // The slider is moved to 3 s elapsed, and since the clock cannot be moved, the start is:
    // 10'000'000 - 3'000'000 = 7'000'000.
    EXPECT_EQ(fixture.delay().timer, 7'000'000u);
}

TEST(DelayPanel, RowsWriteTheirFieldsAndTheDurationStaysInItsLimits) {
    DelayFixture fixture;
    RecordingInspectorUi ui;
    ui.script("target_id", Click{});
    ui.script("target_id/1/fade", Click{});
    ui.script("Disable", Click{});
    ui.script("Repeat", true);
    // Far above the upper limit, so 1000 is stored; the -3 in the next frame is raised to 0.
    ui.script("delay", 5000.0);
    EXPECT_TRUE(fixture.draw(ui));
    auto& delay = fixture.delay();
    // A pick from the list stores the component's handle itself and not its id, so the target can
    // be compared with `light` directly.
    ASSERT_TRUE(delay.target.is_value());
    EXPECT_TRUE(delay.target.unwrap().same(fixture.light));
    EXPECT_FALSE(delay.state);
    EXPECT_TRUE(delay.repeat);
    EXPECT_EQ(delay.delay, 1000.0f);
    ui.next_frame();
    ui.script("delay", -3.0);
    fixture.draw(ui);
    EXPECT_EQ(fixture.delay().delay, 0.0f);
}

TEST(DelayPanel, ALiveTargetIsKeptAndTheTargetListNamesTheNodesComponents) {
    DelayFixture fixture;
    fixture.delay().target = RefOrValue<ComponentItem>::value(fixture.light);
    RecordingInspectorUi ui;
    ui.script("target_id", Click{});
    // Opening the list is no edit. The stored target must come out of the frame as it went in.
    EXPECT_FALSE(fixture.draw(ui));
    const auto entries = ui.widgets_of(WidgetKind::selectable);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "timer");  // itself, read without a second lock
    EXPECT_EQ(entries[1].text, "fade");
    EXPECT_TRUE(entries[1].selected);
    EXPECT_TRUE(fixture.delay().target.is_value());
}

TEST(AlphaPanel, AMovedSliderWritesBothValuesAndAnIdlePanelWritesNothing) {
    Alpha alpha("a", 0.8f);
    // Set to false so that it can be checked after the slider moved: a write of the alpha must
    // carry the inheritance flag along unchanged.
    alpha.data.alpha_inheritance = false;
    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::alpha_panel(alpha, {}, ui));
    // `changed` is the component's own mark that its data was written. An idle panel must leave it
    // alone, or the component would count as edited in every frame its panel is open.
    EXPECT_FALSE(alpha.changed);
    ui.next_frame();
    ui.script("alpha", 0.25);
    EXPECT_TRUE(inspector::alpha_panel(alpha, {}, ui));
    EXPECT_FLOAT_EQ(alpha.data.alpha, 0.25f);
    EXPECT_FALSE(alpha.data.alpha_inheritance);
    EXPECT_TRUE(alpha.changed);
}

TEST(MorphTargetPanel, ResetGivesZeroAndTheRangeFollowsTheSwitch) {
    MorphTarget morph("m", 0);
    // The weight lies outside the slider's normal range, whose upper limit is 1.
    morph.set_weight(5.0f);
    morph.changed = false;
    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::morph_target_panel(morph, {}, ui));
    EXPECT_EQ(ui.find("weight")->max, 1.0);
    EXPECT_EQ(morph.data.weight, 5.0f);  // kept until the slider moves
    ui.next_frame();
    // The switch takes its own frame: the slider scripted in the next one is then drawn with the
    // limits -10 and 10, and -7 is stored unclamped.
    ui.script("allow extended weight range (-10..10)", true);
    EXPECT_TRUE(inspector::morph_target_panel(morph, {}, ui));
    ui.next_frame();
    ui.script("weight", -7.0);
    inspector::morph_target_panel(morph, {}, ui);
    EXPECT_EQ(ui.find("weight")->min, -10.0);
    EXPECT_EQ(morph.data.weight, -7.0f);
    ui.next_frame();
    // Cleared again after the earlier edits, so the mark checked below can come only from the
    // reset.
    morph.changed = false;
    ui.script("reset", Click{});
    EXPECT_TRUE(inspector::morph_target_panel(morph, {}, ui));
    EXPECT_EQ(morph.data.weight, 0.0f);
    EXPECT_TRUE(morph.changed);
}

TEST(AnimationBlendingPanel, AnAnimationWithIdZeroStoresNoneAndUntouchedIdsStay) {
    NodeItem node = Node::create("n");
    ComponentItem walk = ComponentItem::make_as<Animation>("walk");
    ComponentItem zero = ComponentItem::make_as<Animation>("zero");
    // An id of 0 is what this test is about: picking such an animation stores no id at all, rather
    // than a 0.
    zero.write()->base_mut().id = 0;
    ComponentItem blending_item = ComponentItem::make_as<AnimationBlending>("blend");
    for (const auto& item : {walk, zero, blending_item}) node.write()->add_component(item);
    // This guard is held to the end of the test, so the panel is drawn with the blending component
    // locked, as it would be by a caller that edits it. The panel gets the reference and lists the
    // node's animations beside it.
    auto guard = blending_item.write();
    auto& blending = *const_cast<AnimationBlending*>(component::as<AnimationBlending>(*guard));
    blending.from = 999;  // names no animation of the node
    blending.to = walk.read()->id();

    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::animation_blending_panel(blending, {.node = node}, ui));
    EXPECT_EQ(ui.find("from")->text, "");
    EXPECT_EQ(ui.find("to")->text, "walk");
    ui.next_frame();
    ui.script("speed", 2.5);
    EXPECT_TRUE(inspector::animation_blending_panel(blending, {.node = node}, ui));
    // Moving the speed must not write the two ids back from what their lists show: `from` matches
    // no entry and has an empty face, yet 999 is still stored.
    EXPECT_EQ(blending.from, 999u);
    EXPECT_FLOAT_EQ(blending.speed, 2.5f);

    ui.next_frame();
    ui.script("to", Click{});
    // Entry 1 is the second animation, as `walk` was added before it.
    ui.script("to/1/zero", Click{});
    EXPECT_TRUE(inspector::animation_blending_panel(blending, {.node = node}, ui));
    EXPECT_FALSE(blending.to);
    EXPECT_FALSE(blending.to_uuid);
}

TEST(LookAtPanel, OffsetStaysWithinOneAndRowsWriteTogether) {
    LookAt look_at("l");
    look_at.auto_setup = true;
    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::look_at_panel(look_at, {}, ui));
    EXPECT_TRUE(look_at.auto_setup);  // untouched rows write nothing
    ui.next_frame();
    // Both rows are scripted for the same frame. The offset is cut from 4 to 1, while the target
    // position has no such limit at 12 and keeps its value.
    ui.script("offset_y", 4.0);
    ui.script("target_pos_x", 12.0);
    EXPECT_TRUE(inspector::look_at_panel(look_at, {}, ui));
    EXPECT_EQ(look_at.offset.y, 1.0f);
    EXPECT_EQ(look_at.target_pos.x, 12.0f);
    EXPECT_FALSE(look_at.animation_id);
    EXPECT_FALSE(look_at.auto_setup);  // no animation chosen
}

TEST(TransformationEdits, TheLockCopiesTheLaterMovedAxis) {
    struct Case {
        glm::vec3 edited;
        bool lock;
        glm::vec3 after;
    };
    const glm::vec3 before(1.0f, 1.0f, 1.0f);
    // An axis counts as moved when it differs from `before`, and the axes are looked at in the
    // order x, y, z. In the third case x and z moved, so z wins and its 5 goes to all three. If
    // nothing moved, nothing is copied.
    const std::vector<Case> cases = {
        {{1, 2, 1}, true, {2, 2, 2}},
        {{3, 2, 1}, true, {2, 2, 2}},  // x and y moved: y is later
        {{3, 1, 5}, true, {5, 5, 5}},
        {{1, 1, 1}, true, {1, 1, 1}},
        {{3, 2, 1}, false, {3, 2, 1}},
    };
    for (const auto& c : cases) {
        glm::vec3 edited = c.edited;
        inspector::apply_lock(edited, before, c.lock);
        EXPECT_EQ(edited, c.after) << c.edited.x << " " << c.edited.y << " " << c.edited.z;
    }
}

TEST(TransformationEdits, ZeroGuardsAndTheQuaternionOfEulerAngles) {
    // A negative zero counts as zero too and becomes a positive 1e-8, while the 2 between them is
    // left alone.
    glm::vec3 scale(0.0f, 2.0f, -0.0f);
    inspector::guard_zero_scale(scale);
    EXPECT_EQ(scale, glm::vec3(1e-8f, 2.0f, 1e-8f));

    glm::quat zero(0.0f, 0.0f, 0.0f, 0.0f);
    inspector::guard_zero_quaternion(zero);
    EXPECT_EQ(zero, glm::quat(1e-8f, 0.0f, 0.0f, 0.0f));
    // glm's constructor takes w first, so this value is x. 0.5e-6 is still treated as an all-zero
    // quaternion and gets w = 1e-8; the 2e-6 below is large enough to be left as it is.
    glm::quat small(0.0f, 0.5e-6f, 0.0f, 0.0f);
    inspector::guard_zero_quaternion(small);
    EXPECT_EQ(small.w, 1e-8f);
    glm::quat kept(0.0f, 2e-6f, 0.0f, 0.0f);
    inspector::guard_zero_quaternion(kept);
    EXPECT_EQ(kept.w, 0.0f);

    for (const glm::vec3 angles : {glm::vec3(0.3f, -1.1f, 2.0f), glm::vec3(0.0f), glm::vec3(3.0f, 0.2f, -0.7f)}) {
        const glm::quat ours = inspector::euler_to_quaternion(angles);
        const glm::quat theirs(angles);  // glm's quaternion of pitch x, yaw y, roll z
        // q and -q are the same rotation, so the dot product of two equal rotations may be 1 or
        // -1. The absolute value accepts both.
        EXPECT_NEAR(std::fabs(glm::dot(ours, theirs)), 1.0f, 1e-5f) << angles.x;
    }
}

struct TransformationFixture {
    Transformation transformation{"t", glm::vec3(1, 2, 3), glm::vec3(0.1f, 0.2f, 0.3f), glm::vec3(1.0f)};
    RecordingInspectorUi ui;
    bool draw() {
        // The new frame starts before the panel is drawn, not after: input scripted before draw()
        // still takes effect in it, and the recorded widgets stay readable until the next draw().
        ui.next_frame();
        return inspector::transformation_panel(transformation, {}, ui);
    }
};

TEST(TransformationPanel, LockedScaleAndZeroScaleAndAnIdlePanel) {
    TransformationFixture f;
    // Clears whatever mark the construction may have left, so that the check after the idle draw
    // speaks for the panel alone.
    f.transformation.clear_changed();
    EXPECT_FALSE(f.draw());
    EXPECT_FALSE(f.transformation.changed());
    EXPECT_EQ(f.ui.clashes(), std::vector<std::string>{});

    f.ui.script("scale_Y", 2.0);  // the scale lock is on by default
    EXPECT_TRUE(f.draw());
    EXPECT_EQ(f.transformation.data().scale, glm::vec3(2.0f));
    EXPECT_TRUE(f.transformation.changed());

    // The button sits in the "Scale" scope. It toggles the lock off, and from here on one axis can
    // be edited alone.
    f.ui.script("Scale/\U0001F512", Click{});
    f.draw();
    EXPECT_FALSE(f.transformation.ui_lock_scale);
    f.ui.script("scale_X", 0.0);
    f.draw();
    // With the lock off just x is written. Its zero is replaced by 1e-8, and y and z keep the 2
    // they got while the lock was on.
    EXPECT_EQ(f.transformation.data().scale, glm::vec3(1e-8f, 2.0f, 2.0f));
    EXPECT_EQ(f.transformation.data().position, glm::vec3(1, 2, 3));
}

TEST(TransformationPanel, AxisChipsAreEighteenWideAndTheFieldsShareTheLineDownToForty) {
    // The three chips take 3 * 18 = 54. On a line of 400 the rest is (400 - 54 - 40) / 3 = 102 for
    // a field. On a line of 100 the same sum gives 2, so the lower limit of 40 applies.
    for (const auto& [line, field] : {std::pair(400.0f, (400.0f - 54.0f - 40.0f) / 3.0f), std::pair(100.0f, 40.0f)}) {
        TransformationFixture f;
        // A stored quaternion makes the panel show the four quaternion fields in place of the
        // three rotation fields, which accounts for the single W among the ten chips below.
        f.transformation.data_mut().rotation_quat = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        f.ui.line_width = line;
        f.draw();
        std::vector<std::string> chips;
        for (const auto& chip : f.ui.widgets_of(WidgetKind::chip)) {
            chips.push_back(chip.text);
            EXPECT_EQ(chip.width, 18.0f);
        }
        EXPECT_EQ(chips, (std::vector<std::string>{"X", "Y", "Z", "X", "Y", "Z", "X", "Y", "Z", "W"}));
        for (const char* path : {"position_X", "position_Z", "scale_Y", "quaternion_X", "quaternion_W"}) {
            ASSERT_NE(f.ui.find(path), nullptr) << path;
            // The quaternion's fields get the same width as those in a row of three, although
            // there are four of them.
            EXPECT_EQ(f.ui.find(path)->width, field) << path << " on a line of " << line;
        }
        EXPECT_EQ(f.ui.find("parent transformation inheritance")->width, 0.0f);
    }
}

TEST(TransformationPanel, OneRotationFormShowsAndTheButtonsConvert) {
    TransformationFixture f;
    f.draw();
    EXPECT_NE(f.ui.find("rotation_X"), nullptr);
    EXPECT_EQ(f.ui.find("quaternion_W"), nullptr);
    f.ui.script("convert to quaternion", Click{});
    f.draw();
    ASSERT_TRUE(f.transformation.data().rotation_quat);
    // The two forms are not kept side by side: the conversion moves the rotation into the
    // quaternion and sets the angles back to zero.
    EXPECT_EQ(f.transformation.data().rotation, glm::vec3(0.0f));
    EXPECT_NEAR(std::fabs(glm::dot(*f.transformation.data().rotation_quat,
                                   inspector::euler_to_quaternion({0.1f, 0.2f, 0.3f}))),
                1.0f, 1e-6f);

    f.draw();
    // The swap of the rows shows in the frame after the click.
    EXPECT_EQ(f.ui.find("rotation_X"), nullptr);
    EXPECT_NE(f.ui.find("quaternion_W"), nullptr);
    // An all-zero edit gets w = 1e-8; the lock over x, y, z is off by default.
    f.transformation.data_mut().rotation_quat = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    f.draw();
    EXPECT_EQ(f.transformation.data().rotation_quat->w, 0.0f);  // untouched: stays zero
    // The scripted value equals the stored one, but the field still counts as edited, and that is
    // what runs the zero guard the untouched frame before did not.
    f.ui.script("quaternion_X", 0.0);
    f.draw();
    EXPECT_EQ(*f.transformation.data().rotation_quat, glm::quat(1e-8f, 0.0f, 0.0f, 0.0f));

    f.ui.script("Quaternion Rotation/\u27F2", Click{});
    f.draw();
    // The reset gives the identity rotation, w = 1 and the rest 0, not an all-zero quaternion.
    EXPECT_EQ(*f.transformation.data().rotation_quat, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    f.ui.script("convert to euler", Click{});
    f.draw();
    EXPECT_FALSE(f.transformation.data().rotation_quat);
}

TEST(MaterialEdits, ColoursToEightBitsAndBack) {
    struct Case {
        glm::vec3 colour;
        std::array<std::uint8_t, 3> channels;
    };
    // Channels are limited to 0..1 first, then multiplied by 255 and cut, not rounded: 0.5 gives
    // 127.5 and so 127, 0.999 gives 254.7 and so 254. A value that is not a number becomes 0.
    const std::vector<Case> cases = {
        {{0.0f, 1.0f, 0.5f}, {0, 255, 127}},  // truncated
        {{1.5f, -0.2f, 0.999f}, {255, 0, 254}},
        {{std::numeric_limits<float>::quiet_NaN(), 0.2f, 1.0f}, {0, 51, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(inspector::colour_to_8bit(c.colour), c.channels) << c.colour.x;
    // The way back divides by 255: 51 / 255 = 0.2.
    EXPECT_EQ(inspector::colour_from_8bit({255, 0, 51}), glm::vec3(1.0f, 0.0f, 0.2f));
}

struct MaterialFixture {
    Material material{"m"};
    RecordingInspectorUi ui;
    bool draw() {
        ui.next_frame();
        return inspector::material_panel(material, {}, ui);
    }
};

TEST(MaterialPanel, AnEditWritesOnlyItsOwnFieldSoColoursSurvive) {
    MaterialFixture f;
    // A red of 1.5 would not survive a trip through eight bits, which would bring it back as 1.0.
    // It therefore shows whether an edit of another row writes the colour back.
    f.material.data.base_color = glm::vec3(1.5f, 0.5f, 0.25f);
    f.material.changed = false;
    EXPECT_FALSE(f.draw());  // a panel that changes nothing writes nothing
    EXPECT_FALSE(f.material.changed);

    f.ui.script("alpha", 0.5);
    EXPECT_TRUE(f.draw());
    EXPECT_EQ(f.material.data.alpha, 0.5f);
    EXPECT_EQ(f.material.data.base_color, glm::vec3(1.5f, 0.5f, 0.25f));
    EXPECT_TRUE(f.material.changed);

    f.ui.script("base color:", std::array<float, 4>{0.2f, 1.0f, 0.0f, 1.0f});
    f.draw();
    // A colour that was picked does go through eight bits: 0.2 becomes 51 and returns as 51 / 255.
    EXPECT_EQ(f.material.data.base_color, glm::vec3(51 / 255.0f, 1.0f, 0.0f));
}

TEST(MaterialPanel, MaskShowsTheCutoffAndLeavingItUnsetsIt) {
    MaterialFixture f;
    f.material.data.blend_mode = BlendMode::Blend;
    f.draw();
    EXPECT_EQ(f.ui.find("alpha cutoff"), nullptr);
    // The modes are reached with one click below the row's label; unlike the combos above, there
    // is no popup to open first.
    f.ui.script("Blend Mode:/Mask", Click{});
    EXPECT_TRUE(f.draw());
    EXPECT_EQ(f.material.data.alpha_cutoff, 0.0f);  // stored at once
    // The cutoff row is looked for after one more draw, since the mode was changed while the last
    // frame was being drawn.
    f.draw();
    ASSERT_NE(f.ui.find("alpha cutoff"), nullptr);
    f.ui.script("alpha cutoff", 0.4);
    f.draw();
    EXPECT_FLOAT_EQ(*f.material.data.alpha_cutoff, 0.4f);
    f.ui.script("Blend Mode:/Opaque", Click{});
    f.draw();
    // The cutoff exists just for the Mask mode, so leaving it clears the stored value and does not
    // merely hide the row.
    EXPECT_FALSE(f.material.data.alpha_cutoff);
    EXPECT_EQ(f.material.data.blend_mode, BlendMode::Opaque);

    f.material.changed = false;
    f.ui.script("Blend Mode:/Opaque", Click{});  // the selected entry again
    EXPECT_FALSE(f.draw());
    EXPECT_FALSE(f.material.changed);
}

TEST(MaterialPanel, TransparencyLine) {
    struct Case {
        BlendMode mode;
        float alpha;
        bool shown;
    };
    // Additive counts as transparent even with an alpha of 1. Blend depends on the alpha, which is
    // compared in whole millionths. Mask and Opaque do not, so their alpha of 0.5 still gives
    // "false".
    const std::vector<Case> cases = {
        {BlendMode::Additive, 1.0f, true}, {BlendMode::Blend, 1.0f, false},
        {BlendMode::Blend, 0.9999999f, true},  // truncates to 999,999
        {BlendMode::Blend, 0.99f, true},   {BlendMode::Mask, 0.5f, false},
        {BlendMode::Opaque, 0.5f, false},
    };
    for (const auto& c : cases) {
        MaterialFixture f;
        f.material.data.blend_mode = c.mode;
        f.material.data.alpha = c.alpha;
        f.draw();
        EXPECT_EQ(f.ui.texts().front(), std::string("has transparency: ") + (c.shown ? "true" : "false"))
            << static_cast<int>(c.mode) << " " << c.alpha;
    }
}

TEST(MorphTargetAnimationPanel, ListsOnlyTheNodesMorphTargetsAndSetsTheChosenOne) {
    NodeItem node = Node::create("n");
    ComponentItem animation_item = ComponentItem::make_as<MorphTargetAnimation>("anim");
    node.write()->add_component(animation_item);
    auto guard = animation_item.write();
    auto& animation = *const_cast<MorphTargetAnimation*>(component::as<MorphTargetAnimation>(*guard));
    RecordingInspectorUi ui;
    ui.script("target_id", Click{});
    // With the list open and no morph target on the node there is nothing to pick, and the panel
    // reports no change.
    EXPECT_FALSE(inspector::morph_target_animation_panel(animation, {.node = node}, ui));
    EXPECT_TRUE(ui.widgets_of(WidgetKind::selectable).empty());  // no MorphTarget on the node
    EXPECT_EQ(ui.find("keyboad_id")->text, "no key");

    ComponentItem smile = ComponentItem::make_as<MorphTarget>("smile", 3u);
    node.write()->add_component(ComponentItem::make_as<Alpha>("not a target", 1.0f));
    node.write()->add_component(smile);
    ui.next_frame();
    ui.script("target_id", Click{});
    // The index counts the listed entries and not the node's components: `smile` is the node's
    // third component but entry 0, because the animation and the Alpha before it are left out.
    ui.script("target_id/0/smile", Click{});
    EXPECT_TRUE(inspector::morph_target_animation_panel(animation, {.node = node}, ui));
    EXPECT_EQ(ui.widgets_of(WidgetKind::selectable).size(), 1u);
    // What is stored is the component's id, not its place in the list, so adding components later
    // does not change the target.
    EXPECT_EQ(animation.target_id, smile.read()->id());
    ui.next_frame();
    inspector::morph_target_animation_panel(animation, {.node = node}, ui);
    EXPECT_EQ(ui.find("target_id")->text, "smile");
    // The direction slider shows whole numbers.
    EXPECT_EQ(ui.find("direction")->decimals, 0u);
}

TEST(ResourceInfo, SoundLinesNameThePathHashFormatAndSize) {
    // 1'048'576 is 1024 * 1024, which the size line shows as exactly 1.00 MB.
    std::vector<std::uint8_t> bytes(1'048'576, 0);
    // "OggS" is the mark that opens an Ogg stream. The second source below has neither this mark
    // nor a path and is reported as unknown.
    std::memcpy(bytes.data(), "OggS", 4);
    SoundSource ogg("engine", {}, bytes, "sounds/engine.ogg");
    const auto lines = inspector::sound_info_lines(ogg);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Path: sounds/engine.ogg");
    EXPECT_EQ(lines[1], "Hash: " + ogg.hash);
    EXPECT_EQ(lines[2], "Format: ogg");
    EXPECT_EQ(lines[3], "Size 1.00 MB");
    SoundSource raw("raw", {}, {1, 2, 3}, "");
    EXPECT_EQ(inspector::sound_info_lines(raw)[2], "Format: unknown");
}

TEST(SoundPanel, ResourceLinesAndSettingsWrittenOnlyOnAChange) {
    Sound sound("s");
    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::sound_panel(sound, {}, ui));
    EXPECT_EQ(ui.texts().front(), "no sound resource - pick one in the sound settings");
    EXPECT_FALSE(sound.settings_changed);
    EXPECT_EQ(ui.find("progress"), nullptr);  // no duration

    // The reference holds just an id that resolves to nothing. The panel then names the id in a
    // warning, a different line from the one for no resource at all, and the settings below it
    // stay editable.
    sound.sound_source = RefOrValue<SoundSourceItem>::id("1234");
    ui.next_frame();
    // Two settings are changed in one frame; both must be stored, and one mark covers them.
    ui.script("Volume", 0.25);
    ui.script("Type:/Spatial", Click{});
    EXPECT_TRUE(inspector::sound_panel(sound, {}, ui));
    EXPECT_EQ(ui.texts().front(), "\u26A0 no sound resource with the uuid 1234");
    EXPECT_FLOAT_EQ(sound.data.volume, 0.25f);
    EXPECT_EQ(sound.data.sound_type, SoundType::Spatial);
    EXPECT_TRUE(sound.settings_changed);
}

TEST(MeshPanel, ResourceLinesFlipFacesAndTheSkinMarginRows) {
    Mesh mesh("m");
    const MeshResourceItem resource(std::make_unique<MeshResource>(
        MeshResource::quad("quad", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0})));
    mesh.mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
    // A copy, taken before the flip. A reference into the resource would show the flipped order
    // and the comparison below would prove nothing.
    const Triangle first = resource.read()->indices.front();
    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::mesh_panel(mesh, {}, ui));
    const auto texts = ui.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), " \u26AB colors: 0"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), " \u26AB vertices: 4"), texts.end());
    EXPECT_EQ(ui.find("margin"), nullptr);  // no skin bounds: no note, no margin row
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Skinned Mesh BBox Margin"), texts.end());

    ui.next_frame();
    ui.script("Flip Faces", Click{});
    inspector::mesh_panel(mesh, {}, ui);
    const Triangle flipped = resource.read()->indices.front();
    EXPECT_EQ(flipped[0], first[0]);
    // Swapping the second and third index reverses the triangle's winding and so the side it
    // faces, while the first corner stays. The edit goes into the mesh resource, not into the
    // component.
    EXPECT_EQ(flipped[1], first[2]);
    EXPECT_EQ(flipped[2], first[1]);

    // The margin concerns skinned meshes, so its row depends on these bounds being set. The mark
    // is cleared next to show that drawing the row does not ask for new bounds.
    mesh.skin_bounds = BoundingBox{{-1, -1, -1}, {1, 1, 1}};
    mesh.bounds_changed = false;
    ui.next_frame();
    EXPECT_FALSE(inspector::mesh_panel(mesh, {}, ui));
    EXPECT_FALSE(mesh.bounds_changed);
    ASSERT_NE(ui.find("margin"), nullptr);
    // The note stands in a frame (inner margin 6, outer 5): the large mark as one block, the texts beside it as another.
    const auto& widgets = ui.widgets();
    const auto frame = std::find_if(widgets.begin(), widgets.end(),
                                    [](const RecordedWidget& w) { return w.kind == WidgetKind::frame; });
    ASSERT_NE(frame, widgets.end()) << "no frame";
    EXPECT_EQ(frame->value, 6.0);
    EXPECT_EQ(frame->max, 5.0);
    std::vector<std::pair<WidgetKind, std::string>> note;
    // Collects what was recorded between the start and the end of the frame. The group marks are
    // kept along with the texts, so the comparison also covers which widgets stand together and in
    // what order.
    for (auto it = frame + 1; it != widgets.end() && it->kind != WidgetKind::frame_end; ++it)
        note.emplace_back(it->kind, it->text);
    using K = WidgetKind;
    const std::vector<std::pair<WidgetKind, std::string>> expected = {
        {K::group, ""},
        {K::strong_label, "\u2139"},
        {K::group_end, ""},
        {K::group, ""},
        {K::strong_label, "Skinned Mesh BBox Margin"},
        {K::label, "The bounding volume is built from the per joint boxes and already covers skinning and morph "
                   "targets up to a weight of 1."},
        {K::label, "Raise this only if something pushes vertices beyond that - overshooting morph weights or "
                   "procedural deformation."},
        {K::group_end, ""}};
    EXPECT_EQ(note, expected);
    ui.next_frame();
    ui.script("margin", 3.0);
    EXPECT_TRUE(inspector::mesh_panel(mesh, {}, ui));
    EXPECT_EQ(mesh.data.b_volume_skin_multiplier, 3.0f);
    // The bounds depend on the margin, so a new value has to mark them as changed.
    EXPECT_TRUE(mesh.bounds_changed);
}

TEST(TransformationAnimationPanel, AddedQuaternionIsAllZeroAndScaleHasNoZeroGuard) {
    TransformationAnimation animation("a", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::transformation_animation_panel(animation, {}, ui));
    EXPECT_EQ(ui.find("quaternion/w"), nullptr);
    ui.next_frame();
    ui.script("add Quaternion Rotation", Click{});
    EXPECT_TRUE(inspector::transformation_animation_panel(animation, {}, ui));
    // The new quaternion is all zero and not the identity, and the panel stores it that way,
    // unlike an edit in the transformation panel, which would set w to 1e-8.
    EXPECT_EQ(animation.data.rotation_quat, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(animation.changed);

    ui.next_frame();
    ui.script("scale/y", 0.0);  // the scale lock is on: all three follow
    inspector::transformation_animation_panel(animation, {}, ui);
    EXPECT_NE(ui.find("quaternion/w"), nullptr);
    // The add button and the quaternion fields exclude each other, so a second quaternion cannot
    // be added.
    EXPECT_EQ(ui.find("add Quaternion Rotation"), nullptr);
    EXPECT_EQ(animation.data.scale, glm::vec3(0.0f));
}

TEST(TransformationPanel, AnimationRowsShowOnlyThePresentChannelsFaded) {
    TransformationFixture f;
    f.draw();
    EXPECT_EQ(f.ui.find("animation_transformation/rotation/x"), nullptr);
    // Sets one animated channel. The other two stay unset, so the position and scale rows must be
    // missing below.
    f.transformation.data_mut().animation_mut().rotation_quat = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Input for a greyed field: it must not get through, so the stored x is still 0 at the end.
    f.ui.script("animation_transformation/rotation/x", 5.0);
    f.draw();
    const auto* x = f.ui.find("animation_transformation/rotation/x");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->disabled);
    EXPECT_EQ(f.ui.find("animation_transformation/position/x"), nullptr);
    EXPECT_EQ(f.ui.find("animation_transformation/scale/x"), nullptr);
    EXPECT_EQ(*f.transformation.data().animation().rotation_quat, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(AnimationPanel, ProgressNeedsAnEndPauseResumesAndFilterRemovalKeepsOrder) {
    NodeItem owner = Node::create("owner");
    NodeItem a = Node::create("A"), b = Node::create("B"), c = Node::create("C");
    Animation animation("walk");
    // The filter holds the joints in the order A, B, C, which is what the row indices below count
    // from zero.
    for (const auto& joint : {a, b, c})
        animation.joint_filter.push_back(JointFilter{.node = RefOrValue<NodeItem>::value(joint), .include = true});
    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::animation_panel(animation, {.node = owner}, ui));
    EXPECT_EQ(ui.find("progress"), nullptr);  // `to` is 0
    EXPECT_EQ(ui.texts().front(), "\nDuration: 0\nChannels: 0 (Joints: 0)");

    animation.duration = 4.0f;
    // With an end above 0 there is a span to show, and the progress slider appears in the next
    // frame.
    animation.to = 2.0f;
    animation.play();
    animation.pause();
    ASSERT_TRUE(animation.is_paused());
    ui.next_frame();
    ui.script("\u23F8", Click{});
    // Index 1 is B. Removing it must move C up behind A and not swap or reorder the remaining
    // entries.
    ui.script("joint_filter/1/\U0001F5D1", Click{});
    EXPECT_TRUE(inspector::animation_panel(animation, {.node = owner}, ui));
    EXPECT_FALSE(animation.is_paused());  // resumed, not paused again
    ASSERT_NE(ui.find("progress"), nullptr);
    ASSERT_EQ(animation.joint_filter.size(), 2u);
    EXPECT_TRUE(animation.joint_filter[0].node.resolved().same(a));
    EXPECT_TRUE(animation.joint_filter[1].node.resolved().same(c));

    ui.next_frame();
    ui.script("layer_type_id", Click{});
    ui.script("layer_type_id/Additive", Click{});
    EXPECT_TRUE(inspector::animation_panel(animation, {.node = owner}, ui));
    EXPECT_EQ(animation.layer_type, AnimationLayerType::Additive);
}

TEST(LookAtPanel, PickingAJointSetsItUpAtOnceThroughTheSection) {
    NodeItem model = Node::create("model");
    NodeItem head = Node::create("head");
    // The joint list is filled from the nodes below the model, so the child is entry 0.
    model.write()->children.push_back(head);
    ComponentItem look_at = ComponentItem::make_as<LookAt>("look");
    model.write()->add_component(look_at);
    ComponentItem earlier = ComponentItem::make_as<Animation>("earlier");
    model.write()->add_component(earlier);
    // The component starts with another animation chosen, so the set-up has to work when one is
    // already there.
    const_cast<LookAt*>(component::as<LookAt>(*look_at.write()))->animation_id = earlier.read()->id();

    RecordingInspectorUi ui;
    const std::string scope = std::to_string(look_at.read()->id());
    ui.script(scope + "/target_joint", Click{});
    ui.script(scope + "/target_joint/0/head", Click{});
    // Goes through the whole section and not the panel alone: picking a joint adds a component to
    // the node, and this must work while the look-at component itself is being edited.
    EXPECT_TRUE(inspector::component_section(look_at, {.node = model}, ui));
    EXPECT_EQ(ui.find(scope + "/target_joint")->width, 200.0f);
    EXPECT_EQ(ui.find(scope + "/animation")->width, 0.0f);
    const auto* set_up = component::as<LookAt>(*look_at.read());
    EXPECT_TRUE(set_up->target_joint_item.resolved().same(head));
    // The two components from above plus the new one: the animation chosen before is still on the
    // node and was not replaced.
    EXPECT_EQ(model.read()->components.size(), 3u);  // the look-at animation joined the node
}

// Every registered kind's panel, drawn for the kind's default value.
TEST(ComponentPanels, NoKindsPanelUsesAnIdTwiceAndTwoOfAKindGetTheirOwnScopes) {
    // Runs over the registry, so a newly registered kind is covered without a change here.
    for (const ComponentKind* kind : component_registry::kinds()) {
        if (kind->panel == nullptr) continue;
        NodeItem node = Node::create("n");
        const ComponentItem first = kind->make("one");
        // Two components of one kind draw rows with the same ids. Just their scopes, made from the
        // component ids, keep them apart, so a missing scope would show up as a clash.
        const ComponentItem second = kind->make("two");
        node.write()->add_component(first);
        node.write()->add_component(second);
        RecordingInspectorUi ui;
        const PanelContext context{.node = node};
        // A freshly made component must be left as it is by its first drawing; a panel that
        // corrects or fills in a default while drawing would answer true here.
        EXPECT_FALSE(inspector::component_section(first, context, ui)) << kind->tag_name;
        EXPECT_FALSE(inspector::component_section(second, context, ui)) << kind->tag_name;
        EXPECT_EQ(ui.clashes(), std::vector<std::string>{}) << kind->tag_name;
        EXPECT_TRUE(ui.scopes_balanced()) << kind->tag_name;
    }
}

}  // namespace
}  // namespace tavik
