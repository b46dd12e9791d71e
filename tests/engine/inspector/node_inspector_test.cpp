// The picked node's window content and the edit-mode pick, on the recording
// InspectorUi and a real state.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/inspector/recording_inspector_ui.hpp"
#include "engine/state/scene/scene_fakes.hpp"
#include "inspector/edit_selection.hpp"
#include "inspector/node_inspector.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/components/alpha.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/delay.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing::Click;
using testing::RecordingInspectorUi;
using testing::WidgetKind;

// Returns the texts of the headers now recorded in `ui`. next_frame() drops the earlier frame's
// widgets, so a test that wants a frame's headers has to call this before it moves on.
std::vector<std::string> header_texts(const RecordingInspectorUi& ui) {
    std::vector<std::string> texts;
    for (const auto& widget : ui.widgets_of(WidgetKind::header)) texts.push_back(widget.text);
    return texts;
}

// For a combo the recorded text is the face of the closed control. A value list shows its current
// choice there, while the add menus of the node window show a fixed caption, which lets a test
// tell which menus were drawn.
std::vector<std::string> menu_faces(const RecordingInspectorUi& ui) {
    std::vector<std::string> faces;
    for (const auto& widget : ui.widgets_of(WidgetKind::combo)) faces.push_back(widget.text);
    return faces;
}

// A state with one active scene, a camera 5 m in front of the origin looking
// down -z at a 2 m mesh square there, over a 100 by 100 pixel view.
struct PickScene {
    // Declared before `state`, so it is destroyed after it: the fake mesh inside the state keeps
    // this log's address.
    testing::Log log;
    State state;
    // Points into `state`. A copied PickScene would still point at the scene of the one it was
    // copied from.
    Scene* scene = nullptr;
    NodeItem square;

    PickScene() {
        scene = &state.add_scene("s");
        square = scene->add_empty_node("square");
        // Two triangles that share the diagonal from (-1, -1) to (1, 1), both counter-clockwise as
        // seen from +z, where the camera stands.
        square.write()->add_component(ComponentItem::make_as<testing::FakeMesh>(
            std::vector<glm::vec3>{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, &log));
        square.write()->add_instance(Instance::create_empty("square", square));
        // No resolution of its own: the camera takes the window's.
        Camera& camera = scene->cameras.emplace_back("viewer");
        // In radians. At 5 m the half height of the view is 5 * tan(0.5), about 2.73 m, so the
        // square's half side of 1 m spans about 18 of the 50 pixels on either side of the middle.
        // Pixel (50, 50) hits it and (2, 2) misses it by far.
        camera.data.fovy = 1.0f;
        camera.data.eye_pos = {0, 0, 5};
        camera.data.dir = {0, 0, -1};
        state.edit_mode = true;
    }
    // A completed left click at `position`, then the frame's pick.
    void click(inspector::EditSelection& selection, glm::vec2 position) {
        input::Mouse& mouse = state.frame_context.input.mouse;
        // The position comes before the button states, so the press and the release both happen at
        // the pixel under test.
        mouse.set_position(position, std::nullopt, 100, 100);
        mouse.set_button_state(input::MouseButton::Left, true, std::nullopt);
        mouse.set_button_state(input::MouseButton::Left, false, std::nullopt);
        // The size has to match the one given to the mouse above, so that the position and the
        // view are measured in the same pixels.
        selection.pick_on_click(state, 100, 100);
    }
};

TEST(CursorRay, TheMiddlePixelLooksAlongTheViewAndAnOrthographicRayKeepsTheDirection) {
    CameraData camera;
    EXPECT_FALSE(inspector::cursor_ray(camera, {0, 0})) << "matrices not built";
    // An odd size has a true middle: 50 pixels lie on either side of pixel 50. With 100 pixels the
    // middle would fall between two of them and the exact comparison below would not hold.
    camera::set_viewport_and_resolution(camera, {}, 101, 101);
    // The direction has length 2 on purpose; the ray is expected to come back with length 1.
    camera::set_eye_and_dir(camera, {1, 2, 3}, {0, 0, -2});
    const auto ray = inspector::cursor_ray(camera, {50, 50});
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->origin, glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(ray->direction - glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    // A pixel right of and above the middle leans right and up.
    const auto corner = inspector::cursor_ray(camera, {90, 90});
    ASSERT_TRUE(corner);
    // Pixel rows count upward here: 90 lies above the middle row 50, and the ray's y is positive.
    EXPECT_GT(corner->direction.x, 0.1f);
    EXPECT_GT(corner->direction.y, 0.1f);

    camera.projection_type = CameraProjectionType::Orthogonal;
    // The projection is rebuilt after the type changes, since the ray comes from the built
    // matrices and not from the field.
    camera::update_projection(camera);
    const auto side = inspector::cursor_ray(camera, {90, 50});
    ASSERT_TRUE(side);
    EXPECT_NEAR(glm::length(side->direction - glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    // Orthographic rays run parallel, so the cursor's offset moves the origin instead of the
    // direction: the eye's x is 1, and a pixel right of the middle starts further right.
    EXPECT_GT(side->origin.x, 1.1f) << "the ray starts beside the eye";
}

TEST(EditSelection, AClickPicksTheNodeUnderTheCursorAndAClickOnNothingDropsIt) {
    PickScene p;
    inspector::EditSelection selection;
    p.click(selection, {50, 50});
    auto picked = selection.picked(p.state);
    ASSERT_TRUE(picked);
    EXPECT_TRUE(picked->node.same(p.square));
    EXPECT_EQ(picked->scene, p.scene);

    // Outside edit mode a click changes nothing.
    p.state.edit_mode = false;
    // The same corner click drops the pick once edit mode is back on, so the kept pick is due to
    // the mode and not to the pixel.
    p.click(selection, {2, 2});
    EXPECT_TRUE(selection.picked(p.state));
    p.state.edit_mode = true;
    p.click(selection, {2, 2});
    EXPECT_FALSE(selection.picked(p.state)) << "the corner of the view shows no node";

    // A picked node that left its scene is no longer shown.
    p.click(selection, {50, 50});
    ASSERT_TRUE(selection.picked(p.state));
    const std::uint32_t square_id = p.square.read()->id;
    // `p.square` still refers to the node after this. What ends the pick is that the scene no
    // longer holds the node, not that the node is gone.
    p.scene->remove_root_node(square_id);
    EXPECT_FALSE(selection.picked(p.state));
}

TEST(NodeInspector, ComponentsAndBoundControllersShowUnderTheirKindsLabelsAndIcons) {
    PickScene p;
    p.square.write()->add_component(ComponentItem::make_as<Transformation>("place"));
    p.square.write()->add_component(ComponentItem::make_as<Alpha>("fade", 1.0f));
    RecordingInspectorUi ui;
    EXPECT_FALSE(inspector::node_inspector(p.square, *p.scene, ui));
    const std::vector<std::string> headers = header_texts(ui);
    // A header reads icon, kind label, colon, then the component's own name.
    EXPECT_NE(std::find(headers.begin(), headers.end(), "\U0001F4CC Transformation: place"), headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), "\U0001F316 Alpha: fade"), headers.end());
    EXPECT_EQ(ui.texts().front(), "square");
    // The node has no camera: no camera-controller menu.
    EXPECT_EQ(menu_faces(ui), (std::vector<std::string>{"Add Component", "Add Scene Controller"}));
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
    EXPECT_TRUE(ui.scopes_balanced());
}

TEST(NodeInspector, TheAddMenusAddAComponentAControllerBoundToTheNodeAndACameraController) {
    PickScene p;
    RecordingInspectorUi ui;
    const std::string add_component(inspector::add_component_id);
    // The first click opens the menu and the second hits an entry in it, whose path is the menu's
    // id, a slash and the entry's label. Both take effect in one drawn frame.
    ui.script(add_component, Click{});
    ui.script(add_component + "/Delay", Click{});
    EXPECT_TRUE(inspector::node_inspector(p.square, *p.scene, ui));
    // The fixture's mesh is the first component; the new one goes to the end.
    ASSERT_EQ(p.square.read()->components.size(), 2u);
    EXPECT_EQ(p.square.read()->components.back().read()->name(), "Delay");

    ui.next_frame();
    const std::string add_controller(inspector::add_scene_controller_id);
    ui.script(add_controller, Click{});
    ui.script(add_controller + "/Vehicle Controller", Click{});
    EXPECT_TRUE(inspector::node_inspector(p.square, *p.scene, ui));
    ASSERT_EQ(p.scene->controllers.size(), 1u);
    EXPECT_TRUE(p.scene->controllers.front()->bound_node().same(p.square));

    // The camera on the node offers its menu; the vehicle shows in the next frame.
    p.scene->cameras.front().node = RefOrValue<NodeItem>::value(p.square);
    ui.next_frame();
    const std::string add_camera(inspector::add_camera_controller_id);
    ui.script(add_camera, Click{});
    ui.script(add_camera + "/Path Controller", Click{});
    EXPECT_TRUE(inspector::node_inspector(p.square, *p.scene, ui));
    ASSERT_TRUE(p.scene->cameras.front().controller);
    EXPECT_EQ(p.scene->cameras.front().controller->tag_name(), "PathController");
    const std::vector<std::string> headers = header_texts(ui);
    EXPECT_NE(std::find(headers.begin(), headers.end(), "\U0001F697 Vehicle Controller: Vehicle Controller"),
              headers.end());

    ui.next_frame();
    // Nothing is scripted in this frame, so the window reports no change. The path controller
    // added in the frame before now has its header.
    EXPECT_FALSE(inspector::node_inspector(p.square, *p.scene, ui));
    const std::vector<std::string> shown = header_texts(ui);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "\u27B0 Path Controller: Path Controller"), shown.end());
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
}

// A Delay picked in its own Target list switches itself when its time is up,
// in the scene's component pass that holds its cell locked; a copy of it
// targets the copy.
TEST(NodeInspector, ADelayPickedAsItsOwnTargetSwitchesItselfOffInTheComponentPass) {
    PickScene p;
    const ComponentItem delay = ComponentItem::make_as<Delay>("timer");
    p.square.write()->add_component(delay);
    // A component's rows are scoped by its id, so the scripted paths start with it.
    const std::string panel = std::to_string(delay.read()->id());
    RecordingInspectorUi ui;
    ui.script(panel + "/target_id", Click{});
    // The list counts the node's components from zero: the mesh is 0 and the Delay is 1.
    ui.script(panel + "/target_id/1/timer", Click{});
    ui.script(panel + "/Disable", Click{});
    ui.script(panel + "/delay", 0.5);
    EXPECT_TRUE(inspector::node_inspector(p.square, *p.scene, ui));
    ui.next_frame();
    // Play waits for the second frame, when the target and the duration are already stored;
    // without them the button is greyed and a click does nothing.
    ui.script(panel + "/\u23F5", Click{});
    EXPECT_TRUE(inspector::node_inspector(p.square, *p.scene, ui));
    EXPECT_EQ(ui.find(panel + "/target_id")->text, "timer");
    EXPECT_FALSE(ui.find(panel + "/\u23F5")->disabled);
    {
        // The block gives the read guard back before update(), whose component pass locks this
        // same cell.
        const auto guard = delay.read();
        const auto* timer = component::as<Delay>(*guard);
        EXPECT_TRUE(timer->targets_itself);
        EXPECT_TRUE(timer->target.is_none()) << "no handle of its own cell";
        ASSERT_TRUE(timer->timer.has_value());
    }

    // Times are in microseconds. The first update turns the armed marker into the start time
    // 1'000'000; at 1'200'000 only 0.2 s of the 0.5 s have passed. The update at 2'000'000 finds a
    // full second and switches the Delay off.
    for (const std::uint64_t now : {1'000'000u, 1'200'000u}) p.state.update(now, 1.0f, 0);
    EXPECT_TRUE(delay.read()->is_enabled()) << "not yet";
    p.state.update(2'000'000u, 1.0f, 0);
    EXPECT_FALSE(delay.read()->is_enabled());

    const ComponentItem copy = delay.read()->duplicate();
    // The copy is taken after the original went off, so it is enabled again first; otherwise its
    // switching off could not be seen.
    copy.write()->set_enabled(true);
    {
        auto guard = copy.write();
        auto* timer = component::as<Delay>(*guard);
        timer->arm();
        // Ticked under the copy's own write guard, as in the component pass. The first tick sets
        // the start, the second finds 1 s elapsed and has to reach the copy without locking it
        // again.
        timer->tick(3'000'000u);
        timer->tick(4'000'000u);
    }
    EXPECT_FALSE(copy.read()->is_enabled());
    EXPECT_FALSE(delay.read()->is_enabled());
}

}  // namespace
}  // namespace tavik
