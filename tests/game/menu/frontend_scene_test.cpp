// The 3D front end on a generated scene holding a camera with its fly
// controller, the name wheel, a track screen with its pictures and static
// frames, and two car boxes: what each frame's view does to them.

#include "menu/frontend_scene.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "core/extras_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "interface/engine.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/state.hpp"

namespace tavik_quil::menu {
namespace {

using tavik::NodeItem;

// Position is the one part a caller chooses, so nodes built here differ only in where they stand.
void add_transformation(const NodeItem& node, glm::vec3 position) {
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation", position,
                                                                                     glm::vec3(0.0f), glm::vec3(1.0f)));
}

// Copies the data out while the component's lock is held. The result is a snapshot that later
// frames don't update, so call this again after each frame to be compared.
tavik::TransformationData transformation_of(const NodeItem& node) {
    const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
    auto locked = item.read();
    return tavik::component::as<tavik::Transformation>(*locked)->data();
}

bool visible(const NodeItem& node) { return node.read()->settings.visible; }

// SetUp builds the scene but leaves front empty, so each test calls check_scene before its first
// frame. The node handles kept as members refer to the same nodes as the scene, which is how a
// test sees what update_scene did to them.
class FrontendSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavik::console_log::set_console_enabled(false);
        wheel = testing::node_with("namewheel");
        add_transformation(wheel, {0.0f, 4.9f, 0.8f});
        // Index 0 is garden1 and index 1 is toy1, and the tests rely on that order. Pictures start
        // hidden, so one that is visible later was shown by a frame.
        for (const char* level : {"garden1", "toy1"}) {
            NodeItem picture = testing::node_with(std::string("screen_") + level);
            testing::set_extra(picture, dravon_extras::track_picture, std::string(level), tavik::Origin::Asset);
            picture.write()->settings.visible = false;
            pictures.push_back(picture);
        }
        for (std::int64_t n = 0; n < 4; ++n) {
            NodeItem frame = testing::node_with("screen_static_" + std::to_string(n));
            testing::set_extra(frame, dravon_extras::track_static, n, tavik::Origin::Asset);
            frame.write()->settings.visible = false;
            statics.push_back(frame);
        }
        // Pictures and statics hang below the screen node instead of being scene roots, so
        // check_scene has to go down the tree to find them.
        NodeItem screen = testing::node_with("screen");
        for (const NodeItem& n : pictures) testing::add_child(screen, n);
        for (const NodeItem& n : statics) testing::add_child(screen, n);
        // Makes boxes[0] car 8 and boxes[1] car 9. Each stands at y = 0, so its height after a
        // frame is the lift itself.
        for (std::int64_t id : {8, 9}) {
            NodeItem box = testing::object_node("box" + std::to_string(id), 46);
            testing::set_extra(box, "dravon_param_car_id", id, tavik::Origin::Asset);
            add_transformation(box, {static_cast<float>(id), 0.0f, 0.0f});
            boxes.push_back(box);
        }
        auto s = state.write();
        tavik::Scene& scene = s->add_scene("frontend");
        scene_id = scene.id;
        scene.active = true;
        tavik::Camera camera("front camera");
        // Gives the camera a controller, so that check_scene has something to take away and
        // release_scene something to put back.
        camera.controller = std::make_unique<tavik::FlyController>();
        scene.cameras.push_back(std::move(camera));
        for (const NodeItem& n : {wheel, screen, boxes[0], boxes[1]}) scene.nodes.push_back(n);
    }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }

    // Passes the fixture's eye and look as the station, so a test moves the station by assigning
    // those members. At the default step 60 calls make one second.
    void frame(const FrontendView& view, float dt = 1.0f / 60.0f) {
        update_scene(front, engine, view, eye, look, dt, "assets");
    }
    tavik::Camera& camera() { return state.write()->find_scene(scene_id)->cameras.front(); }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::uint32_t scene_id = 0;
    NodeItem wheel;
    std::vector<NodeItem> pictures, statics, boxes;
    FrontendScene front;
    glm::vec3 eye{1.0f, 2.0f, 3.0f};
    // Deliberately not of unit length: the camera's direction must come out normalised, from (0,
    // 0, -5) to z = -1.
    glm::vec3 look{0.0f, 0.0f, -5.0f};
};

TEST_F(FrontendSceneTest, TheSceneIsFoundAndTheCameraControllerHeldUntilRelease) {
    {
        // The inner braces drop the write guard before camera() or frame() goes to the state
        // again.
        auto s = state.write();
        ASSERT_TRUE(check_scene(front, *s->find_scene(scene_id), scene_id));
    }
    EXPECT_TRUE(front.wheel.has_value());
    EXPECT_EQ(front.track_pictures.size(), 2u);
    EXPECT_EQ(front.static_frames.size(), 4u);
    EXPECT_EQ(front.car_boxes.size(), 2u);
    EXPECT_EQ(camera().controller, nullptr);
    {
        auto s = state.write();
        // Needs the same front that check_scene filled. The camera gets a controller again, so the
        // scene is left as it was found.
        release_scene(front, *s->find_scene(scene_id));
    }
    EXPECT_NE(camera().controller, nullptr);

    // A scene with neither camera nor nodes is refused, and the caller learns it from the false
    // result.
    tavik::Scene empty("empty");
    FrontendScene none;
    EXPECT_FALSE(check_scene(none, empty, 99));
}

TEST_F(FrontendSceneTest, TheCameraStartsAtItsStationAndEasesToTheNext) {
    {
        auto s = state.write();
        ASSERT_TRUE(check_scene(front, *s->find_scene(scene_id), scene_id));
    }
    // The first frame puts the camera exactly on the station without easing, hence the exact
    // comparison of positions.
    frame({});
    EXPECT_EQ(camera().data.eye_pos, eye);
    EXPECT_NEAR(camera().data.dir.z, -1.0f, 1e-6f);
    const glm::vec3 start = eye;
    // The station jumps 10 units along x. One step of 0.1 s must cover more than 0.5 of them but
    // not arrive.
    eye = {11.0f, 2.0f, 3.0f};
    frame({}, 0.1f);
    const float moved = camera().data.eye_pos.x - start.x;
    EXPECT_GT(moved, 0.5f);
    EXPECT_LT(moved, 10.0f);
    // Four more seconds (240 / 60) bring the camera to within 0.001 of the station.
    for (int i = 0; i < 240; ++i) frame({});
    EXPECT_NEAR(camera().data.eye_pos.x, 11.0f, 1e-3f);
}

TEST_F(FrontendSceneTest, TheWheelTurnsToTheLetterAboutItsZAxis) {
    {
        auto s = state.write();
        ASSERT_TRUE(check_scene(front, *s->find_scene(scene_id), scene_id));
    }
    FrontendView view;
    view.letter = 5;
    // Two seconds let the turn finish. Letter 5 of 30 steps is 5 * 360 / 30 = 60 degrees.
    for (int i = 0; i < 120; ++i) frame(view);
    const glm::quat turned = *transformation_of(wheel).rotation_quat;
    EXPECT_NEAR(glm::angle(turned), 5.0f * glm::two_pi<float>() / 30.0f, 1e-3f);
    // The absolute value accepts an axis along +z or -z, so the direction of the turn is not
    // pinned here.
    EXPECT_NEAR(std::abs(glm::axis(turned).z), 1.0f, 1e-4f);
    EXPECT_EQ(transformation_of(wheel).position, glm::vec3(0.0f, 4.9f, 0.8f));
}

TEST_F(FrontendSceneTest, AnotherTrackShowsStaticFirstThenItsPicture) {
    {
        auto s = state.write();
        ASSERT_TRUE(check_scene(front, *s->find_scene(scene_id), scene_id));
    }
    FrontendView view;
    // Matches the track_picture extra of pictures[1].
    view.track = "toy1";
    frame(view);
    const auto shown_statics = [&] {
        int n = 0;
        for (const NodeItem& s : statics) n += visible(s);
        return n;
    };
    EXPECT_EQ(shown_statics(), 1);
    EXPECT_FALSE(visible(pictures[1]));
    for (int i = 0; i < 30; ++i) frame(view);  // half a second: the static is over
    EXPECT_EQ(shown_statics(), 0);
    EXPECT_TRUE(visible(pictures[1]));
    EXPECT_FALSE(visible(pictures[0]));

    // A change of track hides the old picture in the same frame that starts the static again.
    view.track = "garden1";
    frame(view);
    EXPECT_EQ(shown_statics(), 1);
    EXPECT_FALSE(visible(pictures[1]));
    // The track is taken away while the static still runs, and once it ends no picture may appear.
    view.track.reset();
    for (int i = 0; i < 30; ++i) frame(view);
    EXPECT_FALSE(visible(pictures[0]));
    EXPECT_FALSE(visible(pictures[1]));
}

TEST_F(FrontendSceneTest, TheChosenCarsBoxRisesAndSettlesBack) {
    {
        auto s = state.write();
        ASSERT_TRUE(check_scene(front, *s->find_scene(scene_id), scene_id));
    }
    FrontendView view;
    view.car_box_shown = true;
    view.car_number = 9;
    for (int i = 0; i < 120; ++i) frame(view);
    EXPECT_NEAR(transformation_of(boxes[1]).position.y, car_box_lift, 1e-3f);
    // Compared exactly: the box of car 8 must not be moved at all.
    EXPECT_EQ(transformation_of(boxes[0]).position.y, 0.0f);
    // The car number stays 9 and only the flag drops, so the raised box has to sink by itself.
    view.car_box_shown = false;
    for (int i = 0; i < 120; ++i) frame(view);
    EXPECT_NEAR(transformation_of(boxes[1]).position.y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace tavik_quil::menu
