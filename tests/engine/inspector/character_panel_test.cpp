// The character controller's panel on the recording InspectorUi, over a real
// controller and scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/inspector/recording_inspector_ui.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "engine/state/scene/scene_controller/char_controller/walk_fixture.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/char_controller/character_controller_panel.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"

namespace tavik {
namespace {

using testing::Click;
using testing::RecordingInspectorUi;
using testing::WidgetKind;

TEST(CharacterRows, AnOffFlagGreysTheRowsAndTheyIgnoreInput) {
    CharacterControllerRecord record;
    RecordingInspectorUi ui;
    // Each script is a user's edit waiting for the widget with that id. All four values differ
    // from the record's defaults, so an edit that slipped through a disabled row would show.
    ui.script("push_mass", 300.0);
    ui.script("follow_offset", 2.0);
    ui.script("idle_turn_speed", 5.0);
    ui.script("y", true);
    EXPECT_FALSE(inspector::character_push_mass_row(ui, record.collision, false));
    EXPECT_FALSE(inspector::character_follow_height_row(ui, record.camera, false));
    EXPECT_FALSE(inspector::character_idle_turn_speed_row(ui, record, false));
    EXPECT_FALSE(inspector::character_cancel_axis_row(ui, record.animation, false));
    EXPECT_EQ(record.collision.push_mass, 70.0f);
    EXPECT_EQ(record.camera.follow_offset, 1.0f);
    EXPECT_EQ(record.idle_turn_speed, 2.0f);
    EXPECT_FALSE(record.animation.in_place_y);
    // Widgets without an id are skipped, as only those with one can be edited by script.
    for (const auto& widget : ui.widgets())
        if (!widget.id.empty()) {
            EXPECT_TRUE(widget.disabled) << widget.id;
        }
    EXPECT_TRUE(ui.scopes_balanced());

    // Nothing is scripted anew: the edit given for "y" above still applies, and gets through now
    // that the row is enabled.
    ui.next_frame();
    EXPECT_TRUE(inspector::character_cancel_axis_row(ui, record.animation, true));
    EXPECT_TRUE(record.animation.in_place_y);
}

TEST(CharacterRows, PushMassKeepsToOneToFiveHundredKilograms) {
    CharCollisionSettings collision;
    // The settings are shared by the three passes, so the mass goes from 70 to 1, to 500, to 120.
    // Each pass changes it, which is why the row must answer true every time.
    for (const auto& [input, stored] : {std::pair(0.0, 1.0f), std::pair(900.0, 500.0f), std::pair(120.0, 120.0f)}) {
        RecordingInspectorUi ui;
        ui.script("push_mass", input);
        EXPECT_TRUE(inspector::character_push_mass_row(ui, collision, true));
        EXPECT_EQ(collision.push_mass, stored) << input;
        EXPECT_EQ(ui.find("push_mass")->text, " kg");
        EXPECT_EQ(ui.find("push_mass")->decimals, 0u);
    }
}

// A character node at the feet with a model box 0.6 by 1.8 by 0.3 above it.
NodeItem model() {
    NodeItem hero = testing::physics_node("hero", testing::box_mesh({0.1f, 0.1f, 0.1f}), {}, {0, 0, 0});
    hero.write()->components.pop_back();  // the node itself carries no mesh
    // box_mesh takes half sizes. Half the height is 0.9 and the box is lifted by 0.9, so it spans
    // 0 to 1.8 with its underside at the feet. The auto setup test expects its numbers from here:
    // radius 0.15 and centre offset 0.9.
    testing::physics_node("body", testing::box_mesh({0.3f, 0.9f, 0.15f}), {}, {0, 0.9f, 0}, hero);
    return hero;
}

TEST(CharacterPanel, RunAutoSetupOnARealCharacterNodeRebuildsItsCapsule) {
    Scene scene("walk");
    scene.add_node(model());
    scene.cameras.push_back(Camera("main"));
    CharacterController controller;
    // Only the name is given. The button has to find the node in the scene by it, which the
    // resolved check below confirms.
    controller.record.node_name = "hero";
    // A copy, so that the values from before the click survive the setup.
    const CharCollisionSettings before = controller.record.collision;
    RecordingInspectorUi ui;
    ui.script("Run Auto Setup", Click{});
    EXPECT_TRUE(inspector::character_controller_panel(controller, {.node = {}, .scene = &scene}, ui));
    ASSERT_TRUE(controller.record.node.resolved());
    // Rules out that the default radius already was the expected one, in which case the next check
    // would prove nothing.
    EXPECT_NE(controller.record.collision.capsule_radius, before.capsule_radius);
    EXPECT_NEAR(controller.record.collision.capsule_radius, 0.15f, 1e-5f) << "the narrower side of the model";
    EXPECT_NEAR(controller.record.collision.capsule_center_offset, 0.9f, 1e-5f);
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
    EXPECT_TRUE(ui.scopes_balanced());
}

TEST(CharacterPanel, TankHidesTheTurnRowsInTheSameFrameAndOrbitingAtEyeHeightGreysTheFollowHeight) {
    Scene scene("s");
    CharacterController controller;
    controller.record.camera.follow_auto = false;
    // Differs from the default follow offset of 1.0, so the copied eye height can be told from an
    // untouched value.
    controller.record.camera.eye_offset = 1.7f;
    RecordingInspectorUi ui;
    // The first click opens the combo box and the second picks an entry, whose id is the combo's
    // followed by its own name. Both happen within one drawn frame.
    ui.script("char_control_mode", Click{});
    ui.script("char_control_mode/Tank", Click{});
    ui.script("Orbit Around Eye Height", true);
    EXPECT_TRUE(inspector::character_controller_panel(controller, {.node = {}, .scene = &scene}, ui));
    EXPECT_EQ(controller.record.control_mode, CharControlMode::Tank);
    // The turn rows come from the mode as it is after the pick, not as it was when the frame
    // began.
    EXPECT_EQ(ui.find("turn_speed"), nullptr);
    EXPECT_EQ(ui.find("idle_turn_speed"), nullptr);
    EXPECT_EQ(controller.record.camera.follow_offset, 1.7f) << "switching it on copies the eye height";
    ASSERT_NE(ui.find("follow_offset"), nullptr);
    EXPECT_TRUE(ui.find("follow_offset")->disabled);
    const auto texts = ui.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Root Joint: none found - in place has no effect"), texts.end());
}

// The hover of the information mark after the "Scene Colliders" label.
std::string colliders_hover(const RecordingInspectorUi& ui) {
    const auto& widgets = ui.widgets();
    // The mark and its tooltip are recorded directly after the label, so they are read at i + 1
    // and i + 2. The bound keeps both inside the list.
    for (std::size_t i = 0; i + 2 < widgets.size(); ++i)
        if (widgets[i].kind == WidgetKind::label && widgets[i].text.starts_with("Scene Colliders: ")) {
            EXPECT_EQ(widgets[i + 1].text, "\u2139");
            EXPECT_EQ(widgets[i + 2].kind, WidgetKind::tooltip);
            return widgets[i + 2].text;
        }
    // ADD_FAILURE notes the failure but does not leave the function, so an empty text still has to
    // be returned.
    ADD_FAILURE() << "no Scene Colliders row";
    return {};
}

// Spells out the panel's hover text in full, so a change of its wording has to be made here as
// well.
std::string counts_hover(int synced, int rebuilt) {
    return "synced last frame: " + std::to_string(synced) + " / shape rebuilds: " + std::to_string(rebuilt) +
           "\nboth should be 0 while only the character moves";
}

TEST(CharacterPanel, TheCollidersHoverCountsWhatTheLastFramesSyncTookFromTheScene) {
    // Crate and ball are each placed at half their height, so their undersides are at 0 from the
    // start and the dynamic one has no fall to make.
    const NodeItem crate = testing::physics_node("crate", testing::box_mesh({0.5f, 0.5f, 0.5f}),
                                                 testing::static_body(), {4, 0.5f, 0});
    const NodeItem ball = testing::physics_node("ball", testing::box_mesh({0.2f, 0.2f, 0.2f}),
                                                testing::dynamic_body(), {-4, 0.2f, 0});
    testing_support::Walk walk({0, 0, 0}, {testing_support::floor_node(), crate, ball});
    // Each call draws on a fresh recorder, so colliders_hover cannot find the row of an earlier
    // draw.
    const auto draw = [&] {
        RecordingInspectorUi ui;
        inspector::character_controller_panel(*walk.controller, {.node = {}, .scene = &walk.scene}, ui);
        EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
        return colliders_hover(ui);
    };
    // W is never let go, so the character goes on walking through all later runs, and the counts
    // must stay free of its motion.
    walk.hold(input::Key::W, true);
    walk.run(20);
    ASSERT_LT(walk.feet().z, -0.1f) << "the character walked";
    EXPECT_EQ(draw(), counts_hover(0, 0)) << "a walking character and a resting body sync nothing";

    // Only the position changes, so the collider is moved and its shape kept: one sync, no
    // rebuild.
    testing::move_node(crate, {4, 0.5f, 2});
    walk.run(1);
    EXPECT_EQ(draw(), counts_hover(1, 0));

    // Doubling the size makes half the height 1, so the centre rises from 0.5 to 1 and the crate
    // keeps its underside at 0.
    ComponentItem transformation = component::find_transformation(crate.read()->components);
    component::as<Transformation>(*transformation.write())
        ->set_from_matrix(glm::scale(glm::translate(glm::mat4(1.0f), {4, 1, 2}), glm::vec3(2.0f)));
    walk.run(1);
    EXPECT_EQ(draw(), counts_hover(1, 1)) << "moved and scaled: its shape is built again";

    walk.run(1);
    EXPECT_EQ(draw(), counts_hover(0, 0)) << "the counts are the last frame's only";
}

// "Rebuild" builds the scene's colliders again in the same frame: a ray meets
// the crate at once, not after the next node scan.
TEST(CharacterPanel, RebuildBuildsTheScenesCollidersAgainAtOnce) {
    const NodeItem crate = testing::physics_node("crate", testing::box_mesh({0.5f, 0.5f, 0.5f}),
                                                 testing::static_body(), {4, 0.5f, 0});
    testing_support::Walk walk({0, 0, 0}, {testing_support::floor_node(), crate});
    // The frames come first so that the physics world exists and its colliders are built before
    // they are counted.
    walk.run(2);
    PhysicsWorld& world = *walk.scene.physics_world;
    const std::size_t colliders = world.collider_count();
    ASSERT_GE(colliders, 2u) << "the floor, the crate and the character";
    RecordingInspectorUi ui;
    ui.script("Rebuild", Click{});
    inspector::character_controller_panel(*walk.controller, {.node = {}, .scene = &walk.scene}, ui);
    // The same count as before means that the old colliders were taken out, not left beside the
    // new ones.
    EXPECT_EQ(world.collider_count(), colliders);
    // No frame runs between the button and this ray. It starts at height 3 over the crate, whose
    // top is at 0.5 + 0.5 = 1; without the crate's collider it would pass below that height.
    const auto hit = world.cast_ray({.origin = {4, 3, 0}, .direction = {0, -1, 0}, .max_distance = 5});
    ASSERT_TRUE(hit.has_value()) << "the crate's collider is there";
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
}

TEST(SceneControllerPanels, NoKindsPanelUsesAnIdTwiceAndAnIdlePanelChangesNothing) {
    for (const SceneControllerKind* kind : SceneControllerFamily::registry().kinds()) {
        // A kind may come without a panel or a factory, and then there is nothing to draw.
        if (kind->panel == nullptr || kind->make == nullptr) continue;
        Scene scene("s");
        const auto controller = kind->make();
        RecordingInspectorUi ui;
        // A panel answers true when it changed something. With no script given, true would mean
        // that merely drawing edits the controller.
        EXPECT_FALSE(kind->panel(*controller, {.node = {}, .scene = &scene}, ui)) << kind->tag_name;
        EXPECT_EQ(ui.clashes(), std::vector<std::string>{}) << kind->tag_name;
        EXPECT_TRUE(ui.scopes_balanced()) << kind->tag_name;
    }
}

}  // namespace
}  // namespace tavik
