// The vehicle controller's panel on the recording InspectorUi, over the box
// car of the vehicle tests set up on a real scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/inspector/recording_inspector_ui.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "state/frame_context.hpp"
#include "state/resources/resource_stores.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

namespace tavik {
namespace {

using testing::Click;
using testing::RecordedWidget;
using testing::RecordingInspectorUi;
using testing::WidgetKind;

// The label of the remove buttons. button() records a label as the id as well, so it also ends the
// path by which a script reaches such a button.
const std::string trash = "\U0001F5D1";

// The ids come without their scope and in drawing order, so comparing the list checks both which
// sections are shown and how they follow each other.
std::vector<std::string> section_ids(const RecordingInspectorUi& ui) {
    std::vector<std::string> ids;
    for (const RecordedWidget& header : ui.widgets_of(WidgetKind::header)) ids.push_back(header.id);
    return ids;
}

// Where in the frame a widget of that full id, or a label of that text, was drawn; -1 when not.
std::ptrdiff_t position_of(const RecordingInspectorUi& ui, std::string_view id_or_text) {
    // A widget with an id is matched by its full path, one without by its text wherever it is
    // nested. If several match, the first counts. The result is an index into the recorded
    // widgets, good for comparing what comes before what.
    const auto& widgets = ui.widgets();
    const auto found = std::find_if(widgets.begin(), widgets.end(), [&](const RecordedWidget& widget) {
        return widget.id.empty() ? widget.text == id_or_text : widget.path() == id_or_text;
    });
    return found == widgets.end() ? -1 : found - widgets.begin();
}

// The tooltip right after the widget of that full id.
std::string tooltip_of(const RecordingInspectorUi& ui, std::string_view path) {
    const std::ptrdiff_t at = position_of(ui, path);
    const auto& widgets = ui.widgets();
    // Gives an empty text when the widget was not drawn or is the last one, as it does when the
    // next widget is no tooltip.
    if (at < 0 || static_cast<std::size_t>(at + 1) >= widgets.size()) return {};
    const RecordedWidget& next = widgets[static_cast<std::size_t>(at + 1)];
    return next.kind == WidgetKind::tooltip ? next.text : std::string();
}

// Matched by its beginning, so that the test does not depend on what the label says after it.
// Gives -1 when there is no such row, like position_of, so both can be used in one order check.
std::ptrdiff_t colliders_row(const RecordingInspectorUi& ui) {
    const auto& widgets = ui.widgets();
    const auto found = std::find_if(widgets.begin(), widgets.end(), [](const RecordedWidget& widget) {
        return widget.kind == WidgetKind::label && widget.text.starts_with("Scene Colliders: ");
    });
    return found == widgets.end() ? -1 : found - widgets.begin();
}

// Compares whole texts, and only those of labels, strong labels and tooltips. The title of a
// section or the label of a button is not found this way; find() serves for those.
bool has_text(const RecordingInspectorUi& ui, std::string_view text) {
    const auto texts = ui.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

SoundSourceItem source_of_slot(const RefOrValue<ComponentItem>& slot) {
    const ComponentItem component = slot.resolved();
    // An empty slot gives an empty source, so a comparison with the expected source fails instead
    // of the test reading through a missing component. A filled slot is taken to hold a Sound.
    if (!component) return {};
    const auto guard = component.read();
    return component::as<Sound>(*guard)->sound_source.resolved();
}

ComponentItem transformation_of(const NodeItem& node) {
    return component::find_first<Transformation>(node.read()->components);
}

glm::vec3 position_of(const NodeItem& node) {
    auto guard = transformation_of(node).read();
    return component::as<Transformation>(*guard)->data().position;
}

// Places a node by hand, as tests need to tell a rebuild from a mere change of settings: a rebuild
// puts the wheels back, so a wheel still at the odd place shows that none ran. The matrix is
// updated under the same write guard as the position.
void move_to(const NodeItem& node, glm::vec3 position) {
    const ComponentItem item = transformation_of(node);
    auto guard = item.write();
    component::as<Transformation>(*guard)->data_mut().position = position;
    component::as<Transformation>(*guard)->update_matrix();
}

// GoogleTest makes a new fixture for each test, so edits to the record do not carry over. The
// scene holds the box car and a camera, but the vehicle is not set up until a test calls set_up();
// the tests that leave it out check the panel of a vehicle without a physics body.
struct VehiclePanelTest : ::testing::Test {
    Scene scene{"track"};
    NodeItem car = testing_support::four_wheeler("car", glm::vec3(0.0f), {1.8f, 0.8f, 4.0f});
    VehicleController vehicle;

    void SetUp() override {
        scene.add_node(car);
        scene.cameras.emplace_back("main");
    }
    void set_up() { ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok()); }
    // Calls the panel directly with the scene and no resource stores. The result tells whether the
    // panel changed anything, which is why idle frames expect false.
    bool draw(RecordingInspectorUi& ui) {
        return inspector::VehiclePanel::draw(vehicle, {.node = {}, .scene = &scene}, ui);
    }
    NodeItem part(const std::string& name) const { return node::find_node_by_name(scene.nodes, name); }
    // Looks a wheel up by its node, as the tests should not rely on the order in which the set-up
    // lists them. For an unknown name the result is the number of wheels, which is no valid index,
    // so it is called after set_up() with names of the box car.
    std::size_t wheel_of(const std::string& node_name) const {
        const auto& wheels = vehicle.record.wheels;
        const auto named = [&](const VehicleWheel& wheel) { return wheel.node_name == node_name; };
        return static_cast<std::size_t>(std::find_if(wheels.begin(), wheels.end(), named) - wheels.begin());
    }
};

TEST_F(VehiclePanelTest, ATrailerShowsItsRowsAndOnlyItsSectionsInOrder) {
    vehicle.record.vehicle_type = VehicleType::Trailer;
    // Drawn with two drives, since a trailer hides the drive row but the stored drive still
    // decides whether the tracks section appears.
    for (const VehicleDrive drive : {VehicleDrive::Rear, VehicleDrive::Tracked}) {
        vehicle.record.drive = drive;
        RecordingInspectorUi ui;
        EXPECT_FALSE(draw(ui));
        std::vector<std::string> expected = {"vehicle_wheels", "vehicle_chassis", "vehicle_suspension", "vehicle_tires",
                                             "vehicle_brakes", "vehicle_recover", "vehicle_hitch", "vehicle_tire_marks",
                                             "vehicle_telemetry"};
        // Index 5 is the place between the brakes and the recover section.
        if (drive == VehicleDrive::Tracked) expected.insert(expected.begin() + 5, "vehicle_tracks");
        EXPECT_EQ(section_ids(ui), expected);

        // A row that was not drawn gives -1. Because the list must be sorted and its first entry
        // must be at least 0, the two checks together also prove that each of these rows is there.
        const std::vector<std::ptrdiff_t> order = {
            position_of(ui, "node_name"), position_of(ui, "vehicle_type"), position_of(ui, "vehicle_forward"),
            position_of(ui, "a trailer has no engine, driver or camera - couple it in the Trailer Hitch section of the "
                            "vehicle that tows it"),
            position_of(ui, "Run Auto Setup"), position_of(ui, "vehicle_wheels"), colliders_row(ui)};
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
        EXPECT_GE(order.front(), 0);
        // These two rows belong to vehicles with a camera and an engine, so a trailer must not
        // show them.
        EXPECT_EQ(position_of(ui, "cam_name"), -1);
        EXPECT_EQ(position_of(ui, "vehicle_drive"), -1);
    }
}

TEST_F(VehiclePanelTest, ACarShowsEverySectionButTracksWithTheCountsInTheTitles) {
    set_up();
    // Two seats without any further data are enough to see the count in the section's title.
    vehicle.record.seats.resize(2);
    RecordingInspectorUi ui;
    draw(ui);
    EXPECT_EQ(section_ids(ui),
              (std::vector<std::string>{"vehicle_wheels", "vehicle_chassis", "vehicle_suspension", "vehicle_tires",
                                        "vehicle_steering", "vehicle_brakes", "vehicle_drift", "vehicle_balance",
                                        "vehicle_engine", "vehicle_camera", "vehicle_seats", "vehicle_recover",
                                        "vehicle_hitch", "vehicle_controls", "vehicle_sound", "vehicle_tire_marks",
                                        "vehicle_telemetry"}));
    EXPECT_EQ(ui.find("vehicle_wheels")->text, "Wheels (4)");
    EXPECT_EQ(ui.find("vehicle_seats")->text, "Seats (2)");
    EXPECT_LT(position_of(ui, "cam_name"), position_of(ui, "vehicle_type"));
    EXPECT_LT(position_of(ui, "vehicle_forward"), position_of(ui, "vehicle_drive"));
    // The hint about the missing set-up must go away once the set-up has run.
    EXPECT_FALSE(has_text(ui, "not set up yet - run the auto setup"));
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
    EXPECT_TRUE(ui.scopes_balanced());
}

TEST_F(VehiclePanelTest, ChangingTheDriveAssignsTheWheelRolesAndShowsTracksInTheSameFrame) {
    set_up();
    // Picked because it starts undriven: only then does the change to all-wheel drive show that
    // the roles were assigned again, not merely left alone.
    const std::size_t front = wheel_of("Wheel_FL");
    ASSERT_FALSE(vehicle.record.wheels[front].driven) << "a car drives its rear wheels";
    RecordingInspectorUi ui;
    // Two inputs make one pick: the first opens the box, which puts its id in front of the
    // entries, and the second chooses an entry inside it. Both are used up in the same draw.
    ui.script("vehicle_drive", Click{});
    ui.script("vehicle_drive/All", Click{});
    EXPECT_TRUE(draw(ui));
    EXPECT_EQ(vehicle.record.drive, VehicleDrive::All);
    for (const VehicleWheel& wheel : vehicle.record.wheels) EXPECT_TRUE(wheel.driven) << wheel.node_name;
    EXPECT_EQ(ui.find("vehicle_tracks"), nullptr);

    ui.next_frame();
    ui.script("vehicle_drive", Click{});
    ui.script("vehicle_drive/Tracked", Click{});
    draw(ui);
    // The section is already there in the frame of the pick, so the panel reads the drive for its
    // sections after the row has changed it. The path of turn_rate shows that the rows of a
    // section lie in a scope of the section's id.
    EXPECT_NE(ui.find("vehicle_tracks"), nullptr);
    EXPECT_NE(ui.find("vehicle_tracks/turn_rate"), nullptr);
}

TEST_F(VehiclePanelTest, WithoutASetUpTheStatusShowsAndPresetForSizeIsGreyedAndSaysWhy) {
    RecordingInspectorUi ui;
    // A greyed button ignores its input, so this click must neither make draw() report a change
    // nor alter the mass compared below.
    ui.script("Preset For Size", Click{});
    const VehicleChassisSettings before = vehicle.record.chassis;
    EXPECT_FALSE(draw(ui));
    EXPECT_TRUE(has_text(ui, "not set up yet - run the auto setup"));
    ASSERT_NE(ui.find("Preset For Size"), nullptr);
    EXPECT_TRUE(ui.find("Preset For Size")->disabled);
    // The reason for the grey state stands in the tooltip right after the button; tooltip_of()
    // would give an empty text if anything were drawn in between.
    EXPECT_EQ(tooltip_of(ui, "Preset For Size"), "run the auto setup first - the size is measured from it");
    EXPECT_EQ(vehicle.record.chassis.mass, before.mass);
}

TEST(VehiclePanelSize, PresetForSizeNeedsAMeasuredLengthAboveOneCentimetre) {
    const float reference = vehicle_presets::reference_length(VehicleType::Car);
    // The two lengths lie at and just above the limit: a car measured at exactly 0.01 m still has
    // the button greyed, one of 0.02 m has it enabled.
    for (const auto& [length, enabled] : {std::pair(0.01f, false), std::pair(0.02f, true)}) {
        Scene scene("size");
        scene.add_node(testing_support::four_wheeler("car", glm::vec3(0.0f), {1.8f, 0.8f, length}));
        scene.cameras.emplace_back("main");
        VehicleController vehicle;
        ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
        RecordingInspectorUi ui;
        inspector::VehiclePanel::draw(vehicle, {.node = {}, .scene = &scene}, ui);
        ASSERT_NE(ui.find("Preset For Size"), nullptr);
        EXPECT_EQ(ui.find("Preset For Size")->disabled, !enabled) << length;
        // Unlike in a vehicle without a set-up, the text gives the measured size even while the
        // button is greyed. The factor is the measured length divided by the reference length of
        // the type, so a car half as long as the reference would show 0.50.
        EXPECT_EQ(tooltip_of(ui, "Preset For Size"),
                  fmt::format("like Apply Preset, with mass, suspension, brakes and engine scaled to the measured "
                              "size: {:.2f} m long, the preset is made for {:.1f} m (factor {:.2f})",
                              length, reference, length / reference));
    }
}

TEST_F(VehiclePanelTest, ARadiusChangeAppliesTheSettingsAtOnceWithoutARebuild) {
    set_up();
    const NodeItem spun = part("Wheel_RR");
    move_to(spun, {5.0f, 5.0f, 5.0f});  // as the run poses a wheel; a rebuild would put it back
    RecordingInspectorUi ui;
    // The number in the path is the wheel's index in the record, and the body plan keeps the same
    // order, so index 0 means the same wheel in the checks below.
    ui.script("vehicle_wheels/0/radius", 0.5);
    EXPECT_TRUE(draw(ui));
    EXPECT_EQ(vehicle.record.wheels[0].radius, 0.5f);
    // Checked before the optional is read, as there is a plan only after a set-up.
    ASSERT_TRUE(vehicle.body_plan().has_value());
    EXPECT_EQ(vehicle.body_plan()->wheels[0].radius, 0.5f) << "the physics vehicle took the new radius";
    EXPECT_EQ(position_of(spun), glm::vec3(5.0f, 5.0f, 5.0f)) << "no rebuild";
}

TEST_F(VehiclePanelTest, PickingAnotherNodeRemeasuresThatWheelOnlyAndRebuilds) {
    // Added to the car before the set-up so that the picker has a further node to offer. Its box
    // differs from the wheels in place and size, which lets the measured values be told from the
    // old ones.
    testing_support::box_node("Spare", {0.0f, 0.5f, 2.2f}, {0.2f, 0.6f, 0.6f}, car);
    set_up();
    const std::size_t picked = wheel_of("Wheel_FR");
    const std::size_t other = wheel_of("Wheel_FL");
    // A value no measurement would give. If the pick measured all wheels again, this one would
    // fall back and the check further down would fail.
    vehicle.record.wheels[other].radius = 0.9f;  // would be measured back to 0.35
    const NodeItem spun = part("Wheel_RR");
    move_to(spun, {5.0f, 5.0f, 5.0f});

    RecordingInspectorUi ui;
    const std::string picker = "vehicle_wheels/" + std::to_string(picked) + "/vehicle_wheel_node";
    ui.script(picker, Click{});
    ui.script(picker + "/Spare", Click{});
    EXPECT_TRUE(draw(ui));
    const VehicleWheel& wheel = vehicle.record.wheels[picked];
    EXPECT_EQ(wheel.node_name, "Spare");
    // The uuid has to follow the name, or the record would still point at the old node by one of
    // its two references.
    EXPECT_EQ(wheel.node_uuid, part("Spare").read()->uuid);
    // The wheel is measured from the box of the spare node: the centre is its position (0, 0.5,
    // 2.2), the radius half of its height of 0.6, so 0.3, and the width its extent of 0.2 along x.
    EXPECT_NEAR(wheel.center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(wheel.center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(wheel.center.z, 2.2f, 1e-5f);
    EXPECT_NEAR(wheel.radius, 0.3f, 1e-5f);
    EXPECT_NEAR(wheel.width, 0.2f, 1e-5f);
    EXPECT_EQ(vehicle.record.wheels[other].radius, 0.9f) << "the other wheels are not measured again";
    // This is where the rear right wheel stands in the unmoved car. A change of the node needs a
    // rebuild, unlike a change of the radius, and the rebuild starts from the wheels at rest, not
    // from the pose they were left in.
    EXPECT_EQ(position_of(spun), glm::vec3(0.8f, 0.35f, 1.4f)) << "the rebuild put the wheels back first";
    EXPECT_NEAR(vehicle.body_plan()->wheels[picked].radius, 0.3f, 1e-5f);

    // Picking the node it has changes nothing.
    ui.next_frame();
    // The same pick again, with the wheel moved away once more. Since the node stays the same,
    // there is no change to report and no rebuild to put the wheel back.
    ui.script(picker, Click{});
    ui.script(picker + "/Spare", Click{});
    move_to(spun, {5.0f, 5.0f, 5.0f});
    EXPECT_FALSE(draw(ui));
    EXPECT_EQ(position_of(spun), glm::vec3(5.0f, 5.0f, 5.0f));
}

TEST_F(VehiclePanelTest, OnlyTheNodePickersAndTheBindingKindBoxesHaveAWidthOfTheirOwn) {
    set_up();
    RecordingInspectorUi ui;
    draw(ui);
    // Collects each widget with a width set, apart from the binding kind boxes, which are counted
    // on their own. As next_width() goes to whatever is recorded next, a width that hit a label
    // instead of its picker would also end up in this list and fail the comparison.
    std::vector<std::pair<std::string, float>> widened;
    std::size_t kind_boxes = 0;
    for (const RecordedWidget& widget : ui.widgets()) {
        if (widget.scope.starts_with("vehicle_controls/") && widget.id == "kind") {
            EXPECT_EQ(widget.width, 90.0f) << widget.path();
            ++kind_boxes;
        } else if (widget.width != 0.0f) {
            widened.emplace_back(widget.path(), widget.width);
        }
    }
    // Without this the width check inside the loop could pass by never running.
    EXPECT_GT(kind_boxes, 0u);
    // The order matters, as the list is compared in drawing order: one picker per wheel first,
    // then the one of the steering section.
    std::vector<std::pair<std::string, float>> expected;
    for (std::size_t i = 0; i < vehicle.record.wheels.size(); ++i)
        expected.emplace_back(fmt::format("vehicle_wheels/{}/vehicle_wheel_node", i), 160.0f);
    expected.emplace_back("vehicle_steering/vehicle_steering_node", 160.0f);
    EXPECT_EQ(widened, expected);
}

TEST_F(VehiclePanelTest, AWheelWithoutANodeShowsADashAndRemovingTheOnlyWheelRebuilds) {
    set_up();
    // Leaves a single wheel, so that the removal below meets the edge case of an empty wheel list.
    vehicle.record.wheels.erase(vehicle.record.wheels.begin() + 1, vehicle.record.wheels.end());
    vehicle.record.wheels[0].node_name.clear();
    vehicle.record.wheels[0].node_uuid.clear();
    RecordingInspectorUi ui;
    draw(ui);
    // The face of a combo box is recorded as its text; without a name the picker shows a dash
    // instead of an empty face.
    EXPECT_EQ(ui.find("vehicle_wheels/0/vehicle_wheel_node")->text, "-");

    ui.next_frame();
    ui.script("vehicle_wheels/0/" + trash, Click{});
    EXPECT_TRUE(draw(ui));
    EXPECT_TRUE(vehicle.record.wheels.empty());
    // The plan must still exist with no wheels in it: a vehicle that lost its last wheel keeps its
    // body and does not go back to the state before the set-up.
    ASSERT_TRUE(vehicle.body_plan().has_value());
    EXPECT_TRUE(vehicle.body_plan()->wheels.empty()) << "rebuilt in the same frame";
    ui.next_frame();
    // The title with the new count is read from a further frame, because the header stands above
    // the row whose button removed the wheel.
    draw(ui);
    EXPECT_EQ(ui.find("vehicle_wheels")->text, "Wheels (0)");
}

TEST_F(VehiclePanelTest, TheGearFieldKeepsTheFiniteRatiosAboveZero) {
    RecordingInspectorUi ui;
    draw(ui);
    EXPECT_EQ(ui.find("vehicle_engine/gear_ratios")->text, "3.5, 2.1, 1.45, 1.1, 0.87");
    // The cases build on each other, as they edit the same record. The first two replace the
    // ratios by the usable numbers of the text. The last two contain none, so the field keeps 4
    // and 2.5 from the second case; an empty list is never stored.
    const struct {
        std::string text;
        std::vector<float> ratios;
    } cases[] = {
        {"3.5, 2, x, -1, inf, 1e39, nan", {3.5f, 2.0f}},
        {"4, x, -1, 2.5", {4.0f, 2.5f}},
        {"abc", {4.0f, 2.5f}},
        {"inf, 1e39, -inf, nan, 0, ", {4.0f, 2.5f}},
    };
    for (const auto& c : cases) {
        ui.next_frame();
        ui.script("vehicle_engine/gear_ratios", c.text);
        draw(ui);
        EXPECT_EQ(vehicle.record.engine.gear_ratios, c.ratios) << c.text;
        // Checked apart from the list because 1e39 is a finite double but lies above the largest
        // float, about 3.4e38, and would turn into infinity when stored as one.
        for (const float ratio : vehicle.record.engine.gear_ratios) EXPECT_TRUE(std::isfinite(ratio)) << c.text;
    }
    ui.next_frame();
    draw(ui);
    // The field shows the stored ratios and not the text that was typed last, so the rejected
    // parts are gone.
    EXPECT_EQ(ui.find("vehicle_engine/gear_ratios")->text, "4, 2.5");
    // The two ends of what is accepted: 1e-39 is smaller than the smallest normal float but still
    // above zero, and 3.4e38 is just below the largest one.
    EXPECT_EQ(inspector::parse_gear_ratios("1e-39, 3.4e38"), (std::vector<float>{1e-39f, 3.4e38f}))
        << "finite as floats";
}

TEST_F(VehiclePanelTest, SectionRowsWriteBackAndOnlyBodyRowsApplyTheSettings) {
    set_up();
    // The grip as the physics vehicle got it from the set-up, kept to find out at the end whether
    // the settings were applied again.
    const float grip_applied = vehicle.body_plan()->wheels[0].tuning.friction_slip;
    using Field = std::function<float(const VehicleControllerRecord&)>;
    using Applied = std::function<float(const VehicleBodyPlan&)>;
    // Each case names a row, a value within its range and where the value must arrive. The order
    // counts: the mass and the stiffness, which apply the settings, come before the grip. Moving a
    // row with an applied check behind the grip would carry the new grip into the plan and break
    // the last check.
    const struct {
        std::string path;
        double value;
        Field field;
        Applied applied;  // none: read live, the settings are not applied again
    } cases[] = {
        {"vehicle_chassis/mass", 2000.0, [](const auto& r) { return r.chassis.mass; },
         [](const VehicleBodyPlan& p) { return p.mass; }},
        {"vehicle_suspension/stiffness", 50.0, [](const auto& r) { return r.suspension.stiffness; },
         [](const VehicleBodyPlan& p) { return p.wheels[0].tuning.suspension_stiffness; }},
        {"vehicle_tires/grip", 3.0, [](const auto& r) { return r.tires.grip; }, nullptr},
        {"vehicle_brakes/brake_force", 9000.0, [](const auto& r) { return r.brakes.brake_force; }, nullptr},
        {"vehicle_drift/counter_steer", 1.0, [](const auto& r) { return r.drift.counter_steer; }, nullptr},
        {"vehicle_balance/max_lean", 30.0, [](const auto& r) { return r.balance.max_lean; }, nullptr},
        {"vehicle_steering/max_angle", 20.0, [](const auto& r) { return r.steering.max_angle; }, nullptr},
        {"vehicle_engine/max_torque", 400.0, [](const auto& r) { return r.engine.max_torque; }, nullptr},
        {"vehicle_camera/distance", 12.0, [](const auto& r) { return r.camera.distance; }, nullptr},
        {"vehicle_recover/delay", 5.0, [](const auto& r) { return r.recover.delay; }, nullptr},
        {"vehicle_hitch/yaw_limit", 45.0, [](const auto& r) { return r.hitch.yaw_limit; }, nullptr},
        {"vehicle_controls/look_speed", 200.0, [](const auto& r) { return r.controls.look_speed; }, nullptr},
        {"vehicle_sound/pitch_variation", 0.05, [](const auto& r) { return r.sound.pitch_variation; }, nullptr},
        {"vehicle_tire_marks/opacity", 0.3, [](const auto& r) { return r.tire_marks.opacity; }, nullptr},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, while the vehicle keeps the edits of the earlier ones;
        // that is what lets the last check look back over the whole run.
        RecordingInspectorUi ui;
        ui.script(c.path, c.value);
        EXPECT_TRUE(draw(ui)) << c.path;
        EXPECT_FLOAT_EQ(c.field(vehicle.record), static_cast<float>(c.value)) << c.path;
        // The mass and the stiffness are part of the built body, so they must show in the plan
        // within the same frame. The other rows are checked in the record alone.
        if (c.applied) {
            EXPECT_FLOAT_EQ(c.applied(*vehicle.body_plan()), static_cast<float>(c.value)) << c.path;
        }
    }
    // The record's grip is 3 by now, yet the plan still has the value from before. Had one of the
    // later rows applied the settings, the new grip would have come along.
    EXPECT_FLOAT_EQ(vehicle.body_plan()->wheels[0].tuning.friction_slip, grip_applied)
        << "no row after the grip applied the settings again";
}

TEST_F(VehiclePanelTest, RowsUnderAnAutomaticSettingShowOnlyOneWay) {
    set_up();
    vehicle.record.hitch.trailer_name = "";
    RecordingInspectorUi ui;
    draw(ui);
    // While the centre of mass is automatic, one height row stands in for the three coordinates.
    // The hitch point likewise shows as a plain text instead of rows that could be edited.
    EXPECT_NE(ui.find("vehicle_chassis/center_of_mass_height"), nullptr);
    EXPECT_EQ(ui.find("vehicle_chassis/center_of_mass_x"), nullptr);
    EXPECT_EQ(ui.find("vehicle_chassis/inertia_x"), nullptr);
    EXPECT_NE(ui.find("vehicle_steering/ratio"), nullptr);
    EXPECT_EQ(ui.find("vehicle_hitch/point_x"), nullptr);
    EXPECT_TRUE(has_text(ui, "hitch point: 0.00 / 0.00 / 0.00"));
    EXPECT_FALSE(has_text(ui, "trailer node not found"));

    ui.next_frame();
    // Checkboxes are reached by their label, and a bool sets them outright, so false switches the
    // automatic off whatever it was before.
    ui.script("vehicle_chassis/Auto Center Of Mass", false);
    ui.script("vehicle_steering/vehicle_steering_axis", Click{});
    ui.script("vehicle_steering/vehicle_steering_axis/Handlebar", Click{});
    ui.script("vehicle_hitch/Auto Hitch Point", false);
    ui.script("vehicle_hitch/trailer_name", std::string("caravan"));
    // The dependent rows must change in the frame of the edit itself, which requires the switches
    // to be drawn before the rows they control.
    draw(ui);
    EXPECT_EQ(ui.find("vehicle_chassis/center_of_mass_height"), nullptr);
    EXPECT_NE(ui.find("vehicle_chassis/center_of_mass_x"), nullptr);
    EXPECT_EQ(ui.find("vehicle_steering/ratio"), nullptr);
    EXPECT_NE(ui.find("vehicle_hitch/point_x"), nullptr);
    // The scene has no node called caravan, so the name alone brings up the notice.
    EXPECT_TRUE(has_text(ui, "trailer node not found"));
}

TEST_F(VehiclePanelTest, ResetToDefaultReplacesEveryBinding) {
    // Three kinds of difference from the defaults, a replaced binding, an emptied one and another
    // replaced one from the camera's actions, so that a reset that covers only part of the
    // controls is noticed.
    vehicle.record.controls.throttle = {input::Key::Q};
    vehicle.record.controls.look_up.clear();
    vehicle.record.controls.zoom_in = {input::Key::Z};
    RecordingInspectorUi ui;
    ui.script("vehicle_controls/Reset to Default", Click{});
    EXPECT_TRUE(draw(ui));
    // A newly made set of controls holds the defaults, so the test need not repeat the bindings
    // and follows them when they change.
    const VehicleControls defaults;
    EXPECT_EQ(vehicle.record.controls.throttle, defaults.throttle);
    EXPECT_EQ(vehicle.record.controls.look_up, defaults.look_up);
    EXPECT_EQ(vehicle.record.controls.zoom_in, defaults.zoom_in);
    ASSERT_NE(ui.find("vehicle_controls/vehicle/Throttle/sources/+"), nullptr) << "each action has its binding rows";
}

TEST_F(VehiclePanelTest, EachActionIsALabelledBindingSectionWhoseEditsReachTheRecord) {
    RecordingInspectorUi ui;
    draw(ui);
    EXPECT_TRUE(has_text(ui, "Brake / Reverse"));
    ASSERT_NE(ui.find("vehicle_controls/vehicle/Zoom Out/sources/+"), nullptr);

    // Removing the throttle's first source edits that action alone.
    const VehicleControls defaults;
    // The list is cleared so that the next frame's widgets are not mixed with those just searched;
    // the script is set for the draw that follows.
    ui.next_frame();
    ui.script("vehicle_controls/vehicle/Throttle/sources/0/\u00D7", Click{});
    EXPECT_TRUE(draw(ui));
    // The expected binding is the default one without its first source, so the others must keep
    // their order. It takes for granted that the throttle has at least one source by default.
    EXPECT_EQ(vehicle.record.controls.throttle,
              VehicleControls::Binding(defaults.throttle.begin() + 1, defaults.throttle.end()));
    EXPECT_EQ(vehicle.record.controls.brake, defaults.brake);
}

TEST_F(VehiclePanelTest, SeatsCountFromOneInTheirHeadersAndTheirRoleIdsFromZero) {
    vehicle.record.seats.resize(2);
    vehicle.record.seats[0].role = SeatRole::Driver;
    vehicle.record.seats[0].seat_position = {0.3f, 0.8f, 0.2f};
    RecordingInspectorUi ui;
    draw(ui);
    // What the user reads counts from 1, while the ids keep the index from 0: "Seat 1" holds
    // vehicle_seat_role_0. The scopes follow the index as well, which keeps the equal rows of two
    // seats from clashing.
    EXPECT_TRUE(has_text(ui, "Seat 1"));
    EXPECT_TRUE(has_text(ui, "Seat 2"));
    EXPECT_FALSE(has_text(ui, "Seat 0"));
    EXPECT_NE(ui.find("vehicle_seats/vehicle_seat/0/vehicle_seat_role_0"), nullptr);
    EXPECT_NE(ui.find("vehicle_seats/vehicle_seat/1/vehicle_seat_role_1"), nullptr);
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});

    // Adding copies the first driver seat as a passenger; removing moves the later seats up.
    ui.next_frame();
    // The new seat takes the place of the first driver seat, here (0.3, 0.8, 0.2), but not its
    // role, or the vehicle would end up with two drivers.
    ui.script("vehicle_seats/\u2795 Add Seat", Click{});
    EXPECT_TRUE(draw(ui));
    ASSERT_EQ(vehicle.record.seats.size(), 3u);
    EXPECT_EQ(vehicle.record.seats[2].role, SeatRole::Passenger);
    EXPECT_EQ(vehicle.record.seats[2].seat_position, glm::vec3(0.3f, 0.8f, 0.2f));
    // A name to recognise the seat by: after the removal of index 0 it must be found there, and
    // the count must have dropped from 3 to 2.
    vehicle.record.seats[1].node_name = "second";
    ui.next_frame();
    ui.script("vehicle_seats/vehicle_seat/0/" + trash, Click{});
    EXPECT_TRUE(draw(ui));
    ASSERT_EQ(vehicle.record.seats.size(), 2u);
    EXPECT_EQ(vehicle.record.seats[0].node_name, "second");

    // Without a driver a new seat is a default one.
    vehicle.record.seats.clear();
    // With no driver to copy from, the seat starts at the origin.
    ui.next_frame();
    ui.script("vehicle_seats/\u2795 Add Seat", Click{});
    draw(ui);
    ASSERT_EQ(vehicle.record.seats.size(), 1u);
    EXPECT_EQ(vehicle.record.seats[0].seat_position, glm::vec3(0.0f));
}

TEST(VehicleSeatEditor, OnlyThePlaceAndTheNodeMarkTheSeatsChanged) {
    // An edit has two results here. The return value says that something was edited and is true in
    // each case, while seats_changed is set only by the rows that affect where the seat is or
    // which node and animation sit on it.
    const struct {
        std::string path;
        testing::ScriptedInput input;
        bool seats_changed;
    } cases[] = {
        {"Auto Seat", true, false},
        {"Hide In Cockpit View", true, false},
        {"vehicle_seat_role_3", Click{}, false},
        {"node_name", std::string("rider"), true},
        {"animation", std::string("sit.*"), true},
        {"seat_position_y", 0.7, true},
        {"seat_rotation", 45.0, true},
    };
    for (const auto& c : cases) {
        VehicleSeat seat;
        RecordingInspectorUi ui;
        ui.script(c.path, c.input);
        // The role is a combo box, so its click merely opens it; this second input makes the pick
        // that counts as the edit.
        if (c.path == "vehicle_seat_role_3") ui.script("vehicle_seat_role_3/Driver", Click{});
        std::optional<std::size_t> remove;
        // The editor gets the flag by reference, so it starts as false for each case and a true
        // can come only from that case's row.
        bool seats_changed = false;
        EXPECT_TRUE(inspector::vehicle_seat_editor(ui, 3, seat, remove, seats_changed)) << c.path;
        EXPECT_EQ(seats_changed, c.seats_changed) << c.path;
        EXPECT_FALSE(remove.has_value());
        // The index 3 given to the editor shows as the fourth seat.
        EXPECT_TRUE(has_text(ui, "Seat 4"));
    }
    VehicleSeat seat;
    RecordingInspectorUi ui;
    ui.script(trash, Click{});
    std::optional<std::size_t> remove;
    bool seats_changed = false;
    inspector::vehicle_seat_editor(ui, 3, seat, remove, seats_changed);
    // The editor does not remove anything itself. It hands the index back, so that the caller can
    // erase the seat once it has finished going through the list.
    EXPECT_EQ(remove, std::optional<std::size_t>(3));
    EXPECT_EQ(tooltip_of(ui, trash), "remove this seat");
}

TEST(VehicleTireMarkWidth, TheWidthGreysWhileItIsAutomatic) {
    TireMarkSettings marks;
    // The rest of the test starts from the default; if that changed, the greyed half would no
    // longer be tested.
    ASSERT_TRUE(marks.width_auto);
    RecordingInspectorUi ui;
    // Scripted once and used in the second half: the greyed row leaves the input in place, the
    // value stays 0.22, and the same 0.5 arrives after the automatic is switched off.
    ui.script("width", 0.5);
    EXPECT_FALSE(inspector::vehicle_tire_mark_width_row(ui, marks));
    EXPECT_TRUE(ui.find("width")->disabled);
    EXPECT_EQ(marks.width, 0.22f);

    marks.width_auto = false;
    ui.next_frame();
    EXPECT_TRUE(inspector::vehicle_tire_mark_width_row(ui, marks));
    EXPECT_FALSE(ui.find("width")->disabled);
    EXPECT_EQ(marks.width, 0.5f);
    // The recorder keeps the bounds as doubles. A float converts to double without loss, so the
    // comparison can be exact.
    EXPECT_EQ(ui.find("width")->min, 0.02f);
    EXPECT_EQ(ui.find("width")->max, 1.5f);
    EXPECT_EQ(ui.find("width")->decimals, 2u);
}

TEST_F(VehiclePanelTest, TheTireMarkSectionListsTheMeasuredWidths) {
    set_up();
    // A width of zero stands for a wheel that was not measured and shows as a question mark at its
    // place in the list; the other three show their 0.25.
    vehicle.record.wheels[1].width = 0.0f;
    RecordingInspectorUi ui;
    draw(ui);
    EXPECT_TRUE(has_text(ui, "0.25 / ? / 0.25 / 0.25 m"));
    EXPECT_TRUE(ui.find("vehicle_tire_marks/width")->disabled);
}

// The sound slots offer the project's sound resources: a pick gives the
// vehicle node a looped, spatial Sound of the resource, or takes the one it
// has; the engine's own and one-shot sources are not offered.
TEST_F(VehiclePanelTest, ASoundSlotMakesASoundComponentOfAProjectSoundResource) {
    set_up();
    ResourceStores resources;
    // Stores a source under its name and returns an item for the same source, so the writes on the
    // result below also reach the one in the stores.
    const auto add_source = [&](const std::string& name) {
        SoundSourceItem source = SoundSourceItem::make(name, AudioOutputHandle{}, std::vector<std::uint8_t>{1, 2},
                                                       name + ".wav");
        resources.sound_sources.emplace(name, source);
        return source;
    };
    const SoundSourceItem idle = add_source("idle");
    const SoundSourceItem engine = add_source("engine loop");
    // These two must not be offered: one is marked to be removed after use, the other carries an
    // internal tag. The next frames would list them if either filter were missing.
    add_source("click").write()->remove_when_unused = true;
    add_source("beep").write()->tags.emplace("__internal_beep", TagData{});
    // The fixture's draw() passes no resource stores, and the sound slots can offer nothing
    // without them.
    const auto draw_with = [&](RecordingInspectorUi& ui, const ResourceStores* stores) {
        return inspector::VehiclePanel::draw(vehicle, {.node = {}, .scene = &scene, .resources = stores}, ui);
    };
    const auto sounds_on_car = [&] { return component::find_all<Sound>(car.read()->components).size(); };

    RecordingInspectorUi bare;
    draw_with(bare, nullptr);
    EXPECT_TRUE(has_text(bare, "no sound resources - drop sound files into the scene, or add them under Resources > "
                               "Sound Sources (right click)"));

    RecordingInspectorUi ui;
    // A new layer starts with an empty slot, so adding it must not create a Sound yet. The road
    // slot is opened in the same frame just to read its entries.
    ui.script("vehicle_sound/Add Layer", Click{});
    ui.script("vehicle_sound/Road", Click{});
    EXPECT_TRUE(draw_with(ui, &resources));
    EXPECT_TRUE(has_text(ui, "pick a sound resource below - it becomes a Sound component of the vehicle node, with "
                             "its volume and spatial settings"));
    std::vector<std::string> offered;
    for (const RecordedWidget& entry : ui.widgets_of(WidgetKind::selectable))
        if (entry.scope.starts_with("vehicle_sound/Road")) offered.push_back(entry.text);
    // The sources come by name, not in the order they were added, after the entry that empties the
    // slot.
    EXPECT_EQ(offered, (std::vector<std::string>{"none", "engine loop", "idle"}));
    ASSERT_EQ(vehicle.record.sound.engine_layers.size(), 1u);
    ASSERT_EQ(sounds_on_car(), 0u);

    ui.next_frame();
    ui.script("vehicle_sound/vehicle_sound_layer_0/sound", Click{});
    // The number in the path is the entry's place among the offered sources, not counting "none":
    // 0 for "engine loop", 1 for "idle".
    ui.script("vehicle_sound/vehicle_sound_layer_0/sound/0/engine loop", Click{});
    ui.script("vehicle_sound/vehicle_sound_layer_0/on throttle", false);
    EXPECT_TRUE(draw_with(ui, &resources));
    const ComponentItem made = vehicle.record.sound.engine_layers[0].sound.resolved();
    ASSERT_TRUE(made);
    // Switching "on throttle" off is stored as a load of 0.
    EXPECT_EQ(vehicle.record.sound.engine_layers[0].load, 0.0f);
    ASSERT_EQ(sounds_on_car(), 1u);
    {
        // The block ends the read guard before the next draw, which works on the same component.
        const auto guard = made.read();
        const auto* sound = component::as<Sound>(*guard);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->sound_source.resolved(), engine);
        EXPECT_TRUE(sound->data.looped);
        EXPECT_EQ(sound->data.sound_type, SoundType::Spatial);
        EXPECT_EQ(sound->name(), "engine loop");
    }

    // The same resource in another slot takes the node's Sound of it; another resource makes a second one.
    ui.next_frame();
    // The road slot picks what the layer already plays and must get that same component. The
    // squeal slot picks another resource, so the number of Sounds on the node grows from 1 to 2
    // and not to 3.
    ui.script("vehicle_sound/Road", Click{});
    ui.script("vehicle_sound/Road/0/engine loop", Click{});
    ui.script("vehicle_sound/Squeal", Click{});
    ui.script("vehicle_sound/Squeal/1/idle", Click{});
    EXPECT_TRUE(draw_with(ui, &resources));
    EXPECT_EQ(vehicle.record.sound.road.resolved(), made);
    EXPECT_EQ(sounds_on_car(), 2u);
    EXPECT_EQ(source_of_slot(vehicle.record.sound.squeal), idle);

    ui.next_frame();
    draw_with(ui, &resources);
    EXPECT_EQ(ui.find("vehicle_sound/vehicle_sound_layer_0/sound")->text, "engine loop");
    EXPECT_FALSE(has_text(ui, "the sound component does not loop - turn on 'Loop' in its settings"));
    // A slot that was left alone shows "none", which makes sure the picks did not spill over into
    // it.
    EXPECT_EQ(ui.find("vehicle_sound/Scrape")->text, "none");
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});

    // A Sound of the node made elsewhere that does not loop is taken as it is, and said so.
    component::as<Sound>(*made.write())->data.looped = false;
    ui.next_frame();
    draw_with(ui, &resources);
    EXPECT_TRUE(has_text(ui, "the sound component does not loop - turn on 'Loop' in its settings"));

    ui.next_frame();
    ui.script("vehicle_sound/vehicle_sound_layer_0/" + trash, Click{});
    draw_with(ui, &resources);
    EXPECT_TRUE(vehicle.record.sound.engine_layers.empty());
}

// The controls choose the gamepads the vehicle listens to; "Reset to Default" brings back Any.
TEST_F(VehiclePanelTest, TheControlsChooseTheVehiclesGamepad) {
    RecordingInspectorUi ui;
    draw(ui);
    // The pointer leads into the recorded widgets, so it is used up before the next frame clears
    // them.
    const RecordedWidget* face = ui.find("vehicle_controls/vehicle_gamepad");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text, "Any");
    EXPECT_LT(position_of(ui, "Gamepad"), position_of(ui, "vehicle_controls/vehicle_gamepad"));

    ui.next_frame();
    ui.script("vehicle_controls/vehicle_gamepad", Click{});
    ui.script("vehicle_controls/vehicle_gamepad/Player 2", Click{});
    EXPECT_TRUE(draw(ui));
    EXPECT_EQ(vehicle.record.controls.gamepad, input::GamepadSelect::for_player(2));
    std::vector<std::string> offered;
    for (const RecordedWidget& entry : ui.widgets_of(WidgetKind::selectable))
        if (entry.scope == "vehicle_controls/vehicle_gamepad") offered.push_back(entry.text);
    // The entries inside the opened box have the box's id as their scope, which separates them
    // from the entries of other boxes. None and Any come first, then one for each of eight
    // players.
    EXPECT_EQ(offered, (std::vector<std::string>{"None", "Any", "Player 1", "Player 2", "Player 3", "Player 4",
                                                 "Player 5", "Player 6", "Player 7", "Player 8"}));

    ui.next_frame();
    EXPECT_FALSE(draw(ui)) << "shown, not changed";
    EXPECT_EQ(ui.find("vehicle_controls/vehicle_gamepad")->text, "Player 2");
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});

    // The vehicle drives on the chosen gamepad's trigger only.
    set_up();
    // Chosen again after the set-up, so the drive test below starts from player 2 whatever the
    // set-up wrote to the controls.
    vehicle.record.controls.gamepad = input::GamepadSelect::for_player(2);
    vehicle.run_mode_changed(scene, 1, 3);
    for (const std::uint64_t pad : {1u, 2u}) {
        // A new frame context for each turn, so that exactly one gamepad has its trigger pressed.
        // Pad 1 must leave the throttle at 0.00, while pad 2 has to change that line.
        FrameContext frame;
        frame.input.gamepads[pad].set_button_state(input::GamepadButton::RightTrigger, true, std::nullopt);
        vehicle.update(scene, frame, 1.0f);
        ui.next_frame();
        draw(ui);
        EXPECT_EQ(has_text(ui, "throttle 0.00, brake 0.00, steer 0.00"), pad == 1) << "pad " << pad;
    }

    ui.next_frame();
    ui.script("vehicle_controls/Reset to Default", Click{});
    EXPECT_TRUE(draw(ui));
    EXPECT_EQ(vehicle.record.controls.gamepad, input::GamepadSelect::any());
}

TEST_F(VehiclePanelTest, AHitchEditHasTheCouplingEvaluatedAgain) {
    scene.physics_world.reset();  // the vehicle keeps its own request of the coupling
    scene.add_node(testing_support::box_node("caravan", {0.0f, 0.9f, 5.0f}, {1.8f, 1.8f, 3.0f}));
    vehicle.record.hitch.trailer_name = "caravan";
    vehicle.record.hitch.point_auto = false;
    set_up();
    FrameContext frame;
    // The coupling is worked out in a running vehicle, so the run mode is switched on and one
    // update is made before the request can be read.
    vehicle.run_mode_changed(scene, 1, 3);
    vehicle.update(scene, frame, 1.0f);
    ASSERT_TRUE(vehicle.hitch_request().has_value());
    // The record holds the limit in degrees and the request in radians, so 85 degrees are compared
    // as about 1.484.
    EXPECT_FLOAT_EQ(vehicle.hitch_request()->yaw_limit, glm::radians(85.0f));

    vehicle.record.hitch.yaw_limit = 30.0f;  // not through the panel: the coupling stays as it was
    // An update does not compare the record with the coupling it has; this one keeps the old limit
    // although the record already says 30.
    vehicle.update(scene, frame, 1.0f);
    EXPECT_FLOAT_EQ(vehicle.hitch_request()->yaw_limit, glm::radians(85.0f));

    RecordingInspectorUi ui;
    // The edit through the panel marks the coupling, and the next update takes over the new limit,
    // 45 degrees or about 0.785.
    ui.script("vehicle_hitch/yaw_limit", 45.0);
    EXPECT_TRUE(draw(ui));
    vehicle.update(scene, frame, 1.0f);
    EXPECT_FLOAT_EQ(vehicle.hitch_request()->yaw_limit, glm::radians(45.0f));
}

// "Rebuild" builds the scene's colliders again in the same frame: a ray meets
// the crate beside the car at once, not after the next node scan.
TEST_F(VehiclePanelTest, RebuildBuildsTheScenesCollidersAgainAtOnce) {
    scene.add_node(testing::physics_node("crate", testing::box_mesh({0.5f, 0.5f, 0.5f}), testing::static_body(),
                                         {6, 0.5f, 0}));
    PhysicsWorld& world = *scene.physics_world;
    // The world has to hold the crate before the button is tried, or the ray after the rebuild
    // would have nothing to be compared with.
    world.rebuild(true);
    set_up();
    const std::size_t colliders = world.collider_count();
    ASSERT_GT(colliders, 0u);
    // Starts 3 above the ground plane at the crate's place and runs 5 down, far enough to meet the
    // crate at a height of about 0.5.
    const RayQuery down{.origin = {6, 3, 0}, .direction = {0, -1, 0}, .max_distance = 5};
    ASSERT_TRUE(world.cast_ray(down).has_value()) << "the crate before";
    RecordingInspectorUi ui;
    ui.script("Rebuild", Click{});
    draw(ui);
    // An equal count shows that the rebuild neither dropped colliders nor added them twice. The
    // ray is cast as well, since a count does not tell whether the world already answers queries.
    EXPECT_EQ(world.collider_count(), colliders);
    EXPECT_TRUE(world.cast_ray(down).has_value()) << "the crate at once";
}

// A vehicle that lost its node (its target cleared) gives the ids it kept
// from the node scans back in the panel's next frame.
TEST_F(VehiclePanelTest, AVehicleWithoutItsNodeGivesItsNodesBackToTheNodeScans) {
    testing::physics_node("bumper", testing::box_mesh({0.9f, 0.2f, 0.1f}), testing::static_body(), {0, 0.4f, 2.2f},
                          car);
    set_up();
    // From a height of 3 the ray reaches down to 0.2, which is below the bumper's centre at 0.4.
    // The filter leaves out bodies that are not fixed, so the chassis itself cannot be hit in the
    // bumper's place.
    const RayQuery at_bumper{.origin = {0, 3, 2.2f}, .direction = {0, -1, 0}, .max_distance = 2.8f,
                             .filter = RayFilter::FixedOnly};
    scene.readd_physics_nodes();
    ASSERT_FALSE(scene.physics_world->cast_ray(at_bumper)) << "carried by the chassis";
    // Clearing the node is not enough: the panel's draw gives the ids back, and the scan after it
    // adds the collider again. The test needs both steps in this order.
    vehicle.record.node = {};
    RecordingInspectorUi ui;
    draw(ui);
    scene.readd_physics_nodes();
    EXPECT_TRUE(scene.physics_world->cast_ray(at_bumper)) << "given back";
}

TEST_F(VehiclePanelTest, TheTelemetryReadsTheRunTimeState) {
    set_up();
    RecordingInspectorUi ui;
    draw(ui);
    EXPECT_TRUE(has_text(ui, fmt::format("0 km/h, {:.0f} rpm, gear 1", vehicle.engine_state().rpm)));
    EXPECT_TRUE(has_text(ui, "throttle 0.00, brake 0.00, steer 0.00"));
    // Before the run there is no state for the wheels, so the section says so instead of listing
    // them.
    EXPECT_TRUE(has_text(ui, "the wheels show while the vehicle drives"));
    EXPECT_TRUE(has_text(ui, "springs carry 1.00x the own weight"));

    FrameContext frame;
    vehicle.run_mode_changed(scene, 1, 3);
    // The wheel states are there after the two updates of a frame, before and after the physics,
    // so both are called before the status is read.
    vehicle.update(scene, frame, 1.0f);
    vehicle.update_after_physics(scene, frame, 1.0f);
    ASSERT_EQ(vehicle.status().wheels.size(), 4u);
    ui.next_frame();
    draw(ui);
    const auto texts = ui.texts();
    // Counts the lines that start with "wheel " and mention the compression, one for each wheel,
    // so that other texts about wheels are not counted along.
    const auto wheel_lines = std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.starts_with("wheel ") && text.find("compression") != std::string::npos;
    });
    EXPECT_EQ(wheel_lines, 4);
    EXPECT_FALSE(has_text(ui, "the wheels show while the vehicle drives"));
}

}  // namespace
}  // namespace tavik
