/*
 * Runs path_camera::step on small paths whose lengths and positions can be worked out by hand,
 * then checks the progress, direction and playing state it leaves and the eye, view direction and
 * up it writes. Most cases build their data with straight_path and pass it through run, which
 * starts from a default camera and hands back the stepped copies. The later tests check the
 * defaults of a PathController and go through a whole Camera, where the object-space matrix and
 * the ear positions come from a scene node.
 */
#include "state/scene/camera_controller/path_controller.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/helper/glm_expect.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing_support::expect_vec_near;

// A straight open path of length 10 along +x; handles at thirds keep its speed even.
PathControllerData straight_path(PathLoopMode mode, float progress, float speed, float direction) {
    PathControllerData d;
    // Handles are offsets from their own point, so the control points lie at x = 0, 3.33, 6.67 and
    // 10. The cubic then reduces to x = 10t, and a progress of p puts the eye at x = p.
    d.path.points = {{{0, 0, 0}, {}, {10.0f / 3, 0, 0}}, {{10, 0, 0}, {-10.0f / 3, 0, 0}, {}}};
    d.path.closed = false;
    // The table describes the points as they are now, so it has to be rebuilt after they are
    // assigned.
    d.path.rebuild_length_table();
    d.loop_mode = mode;
    d.progress = progress;
    d.speed = speed;
    d.direction = direction;
    return d;
}

struct StepResult {
    bool wrote;
    PathControllerData data;
    CameraData camera;
};

// A step moves progress by speed · direction · f / 60, so the default f of 60 moves it by speed ·
// direction and f = 1 by a sixtieth of that. Data is taken by value, which lets a test run the
// same setup several times.
StepResult run(PathControllerData d, float f = 60.0f, bool dirty = false,
               std::optional<glm::mat4> node = std::nullopt) {
    // Starting from a default camera lets the tests compare fields the step should leave alone
    // with CameraData{}.
    CameraData camera;
    const bool wrote = path_camera::step(d, dirty, node, camera, f);
    // The step takes the edit flag by reference and must leave it cleared on each path through it,
    // even when it refuses the path and writes nothing.
    EXPECT_FALSE(dirty);
    return {wrote, d, camera};
}

TEST(PathCamera, ProgressByLoopMode) {
    struct Case {
        const char* what;
        PathLoopMode mode;
        float progress, speed, direction;
        float expected_progress, expected_direction;
        bool expected_playing;
    };
    // On a length of 10, ping-pong folds the overshoot back: 9.5 + 2 = 11.5 becomes 8.5, and 0.5 −
    // 2 = −1.5 becomes 1.5. Loop wraps it: 11.5 becomes 1.5, and −0.5 becomes 9.5. Once clamps to
    // the ends. Speed and direction multiply, so two negatives move forward, from 5 to 6.
    const Case cases[] = {
        {"ping-pong turns at the end", PathLoopMode::PingPong, 9.5f, 2, 1, 8.5f, -1, true},
        {"ping-pong turns at the start", PathLoopMode::PingPong, 0.5f, 2, -1, 1.5f, 1, true},
        {"loop wraps forwards", PathLoopMode::Loop, 9.5f, 2, 1, 1.5f, 1, true},
        {"loop wraps backwards to just below the length", PathLoopMode::Loop, 0.5f, 1, -1, 9.5f, -1, true},
        {"once stops at the end", PathLoopMode::Once, 9.5f, 2, 1, 10.0f, 1, false},
        {"once with both negative moves forward", PathLoopMode::Once, 5.0f, -1, -1, 6.0f, -1, true},
        {"once with negative speed keeps playing at the far end", PathLoopMode::Once, 10.0f, -1, -1, 10.0f, -1, true},
        {"once with negative speed stops at 0", PathLoopMode::Once, 0.5f, -1, 1, 0.0f, 1, false},
    };
    for (const Case& c : cases) {
        const StepResult r = run(straight_path(c.mode, c.progress, c.speed, c.direction));
        EXPECT_TRUE(r.wrote) << c.what;
        EXPECT_NEAR(r.data.progress, c.expected_progress, 1e-4f) << c.what;
        EXPECT_EQ(r.data.direction, c.expected_direction) << c.what;
        EXPECT_EQ(r.data.playing, c.expected_playing) << c.what;
        // With no easing the eye's x is the progress itself, so the expected number serves for
        // both.
        expect_vec_near(r.camera.eye_pos, {c.expected_progress, 0, 0}, 1e-3f);
    }
}

TEST(PathCamera, LoopStepJustAcrossZeroLandsBelowTheLength) {
    // 0.001 − 0.002 = −0.001 wraps to 9.999. Progress has to stay strictly below the length,
    // because the length itself is the start of the next lap.
    const StepResult r = run(straight_path(PathLoopMode::Loop, 0.001f, 0.12f, -1), 1.0f);  // step of 0.002
    EXPECT_LT(r.data.progress, 10.0f);
    EXPECT_NEAR(r.data.progress, 9.999f, 1e-4f);
}

TEST(PathCamera, TurnsAlongTheTravelDirectionAndSetsUp) {
    PathControllerData d = straight_path(PathLoopMode::Loop, 2.0f, 1, -1);
    // The offset is added along the axes of the path, not those of the camera: up is +z here, yet
    // the 3 lands in y.
    d.offset = {0, 3, 0};
    // Deliberately not of unit length; the camera must receive it normalised.
    d.up = {0, 0, 2};
    const StepResult r = run(d, 1.0f);
    EXPECT_TRUE(r.camera.changed);
    expect_vec_near(r.camera.eye_pos, {2.0f - 1.0f / 60.0f, 3, 0}, 1e-4f);
    expect_vec_near(r.camera.dir, {-1, 0, 0});
    expect_vec_near(r.camera.up, {0, 0, 1});

    d.speed = -1;  // a negative speed turns the view with the direction reversed
    // Speed and direction are both −1, so travel, and the view with it, goes towards +x.
    expect_vec_near(run(d, 1.0f).camera.dir, {1, 0, 0});
}

TEST(PathCamera, LooksAtItsPointOrKeepsTheView) {
    // Zero speed holds the eye at (5, 0, 0) while the controller still plays, so the step writes
    // and only the orientation varies.
    PathControllerData d = straight_path(PathLoopMode::Loop, 5.0f, 0, 1);
    d.orientation = PathOrientation::LookAt;
    d.look_at_pos = {5, 0, -4};
    StepResult r = run(d);
    expect_vec_near(r.camera.dir, {0, 0, -1});

    d.look_at_pos = {5, 0, 0};  // at the eye: the view stays
    d.up = {0, 0, 0};           // no usable up: the up stays
    r = run(d);
    expect_vec_near(r.camera.dir, CameraData{}.dir);
    expect_vec_near(r.camera.up, CameraData{}.up);

    // Keep leaves the up vector alone as well, even though a usable one is given; the eye is still
    // written.
    d.orientation = PathOrientation::Keep;
    d.up = {1, 0, 0};
    r = run(d);
    EXPECT_TRUE(r.wrote);
    expect_vec_near(r.camera.up, CameraData{}.up);
}

TEST(PathCamera, EasingShapesThePositionNotTheProgress) {
    PathControllerData d = straight_path(PathLoopMode::Loop, 4.0f, 60.0f, 1);  // 1 per frame at f = 1
    d.easing = Easing::InQuad;
    const StepResult r = run(d, 1.0f);
    // Progress keeps the plain distance and easing is applied only when the position is looked up.
    // Writing the eased 2.5 back would ease it again on the next step.
    EXPECT_NEAR(r.data.progress, 5.0f, 1e-5f);
    expect_vec_near(r.camera.eye_pos, {2.5f, 0, 0}, 1e-3f);  // 0.5² of the length
}

TEST(PathCamera, StoppedCameraMovesOnlyWithItsNodeOrAfterAnEdit) {
    PathControllerData d = straight_path(PathLoopMode::Loop, 4.0f, 2, 1);
    d.playing = false;
    // Stopped, in world space and without an edit, the step has nothing to do and must report that
    // it wrote nothing.
    EXPECT_FALSE(run(d).wrote);

    StepResult edited = run(d, 60.0f, /*dirty=*/true);
    EXPECT_TRUE(edited.wrote);
    expect_vec_near(edited.camera.eye_pos, {4, 0, 0}, 1e-4f);

    d.space = PathSpace::Object;
    // The rightmost factor acts first: a point is turned about the node's origin and then moved by
    // 7.
    const glm::mat4 node = glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0, 7}), glm::radians(90.0f), {0, 1, 0});
    const StepResult moved = run(d, 60.0f, false, node);
    EXPECT_TRUE(moved.wrote);
    EXPECT_EQ(moved.data.progress, 4.0f);
    expect_vec_near(moved.camera.eye_pos, {0, 0, 3}, 1e-4f);  // (4, 0, 0) turned onto −z, then moved
    // The direction is turned by the node but not shifted: +x along the path becomes −z.
    expect_vec_near(moved.camera.dir, {0, 0, -1}, 1e-5f);
}

TEST(PathCamera, UnusablePathsLeaveTheCameraAlone) {
    PathControllerData one_point = straight_path(PathLoopMode::Loop, 0, 2, 1);
    // The table still describes two points after this, so the call below passes the edit flag.
    one_point.path.points.resize(1);
    StepResult r = run(one_point, 60.0f, true);
    EXPECT_FALSE(r.wrote);
    EXPECT_FALSE(r.camera.changed);

    PathControllerData zero_length = straight_path(PathLoopMode::Loop, 0, 2, 1);
    // Coinciding points without handles give a length of 0, which progress cannot be divided by to
    // find a place on the path.
    zero_length.path.points = {{{1, 1, 1}, {}, {}}, {{1, 1, 1}, {}, {}}};
    r = run(zero_length, 60.0f, true);
    EXPECT_FALSE(r.wrote);
}

TEST(PathCamera, BuildsAMissingTableAndConsumesTheEditFlag) {
    PathControllerData d;
    d.path = BezierPath{};  // table never built
    d.path.points = {{{0, 0, 0}, {}, {0, 4.0f / 3, 0}}, {{0, 4, 0}, {0, -4.0f / 3, 0}, {}}};
    d.progress = 1.0f;
    d.playing = false;
    d.space = PathSpace::Object;
    const StepResult r = run(d);
    // The controller is stopped and the flag is clear, yet the step builds the table and writes
    // the camera.
    EXPECT_TRUE(r.wrote);
    EXPECT_NEAR(r.data.path.total_length(), 4.0f, 1e-5f);
    // Progress 1 on a straight path of length 4 is a quarter of the way, so y = 1.
    expect_vec_near(r.camera.eye_pos, {0, 1, 0}, 1e-4f);
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

TEST(PathControllerRecord, DefaultsToACircleOfRadiusFive) {
    const PathController c;
    EXPECT_EQ(c.tag_name(), "PathController");
    EXPECT_EQ(c.base().name, "Path Controller");
    EXPECT_EQ(c.base().icon, "\u27B0");
    EXPECT_TRUE(c.base().is_enabled);
    EXPECT_TRUE(c.data.path.closed);
    EXPECT_EQ(c.data.path.points.size(), 4u);
    // Five units from the vertical axis at height 1, which is the radius the test's name speaks
    // of.
    expect_vec_near(c.data.path.points[0].pos, {5, 1, 0});
    EXPECT_EQ(c.data.speed, 2.0f);
    EXPECT_EQ(c.data.direction, 1.0f);
    EXPECT_TRUE(c.data.playing);
    EXPECT_EQ(c.data.loop_mode, PathLoopMode::Loop);
    EXPECT_EQ(c.data.orientation, PathOrientation::PathDirection);
    EXPECT_EQ(c.data.space, PathSpace::World);
    EXPECT_EQ(c.data.easing, Easing::None);
    EXPECT_EQ(c.data.up, glm::vec3(0, 1, 0));
    EXPECT_EQ(c.data.progress, 0.0f);
    EXPECT_FALSE(c.path_dirty);
    EXPECT_FALSE(c.runs_in_mode(0));
    EXPECT_TRUE(c.runs_in_mode(2));
}

TEST(PathControllerRecord, ObjectSpaceFollowsTheCameraNode) {
    Camera camera("path camera");
    const NodeItem rig = Node::create("rig");
    // The position (0, 0, 7) reaches the step as the node's matrix; without rotation it simply
    // adds to the path point (4, 0, 0).
    rig.write()->add_component(ComponentItem::make_as<Transformation>("t", glm::vec3(0, 0, 7), glm::vec3(0), glm::vec3(1)));
    camera.node = RefOrValue<NodeItem>::value(rig);
    auto controller = std::make_unique<PathController>();
    controller->data = straight_path(PathLoopMode::Loop, 4.0f, 2, 1);
    controller->data.space = PathSpace::Object;
    // Stopped, so progress stays at 4 and the update must come from following the node.
    controller->data.playing = false;
    // Ownership passes to the camera and the local pointer is null afterwards, so the data has to
    // be set before this.
    camera.controller = std::move(controller);
    UpdateContext context;
    ASSERT_TRUE(camera.update_controller({}, nullptr, context, 1.0f, 3));
    expect_vec_near(camera.data.eye_pos, {4, 0, 7}, 1e-4f);
    expect_vec_near(glm::vec3(camera.data.view_inverse[3]), {4, 0, 7}, 1e-4f);  // view rebuilt from the new eye
}

TEST(CameraEarsByNode, FollowTheNodeWhenAsked) {
    Camera camera("ears");
    camera.data.left_ear_pos = {-0.1f, 0, 0};
    camera.data.right_ear_pos = {0.1f, 0, 0};
    // Ears are placed through the view matrix, so the camera's matrices are brought up to date
    // before they are read.
    camera.update_projection();
    auto ears = camera.ear_positions();  // flag set, no node: the view
    expect_vec_near(ears[0], {-0.1f, 0, 0});

    const NodeItem holder = Node::create("holder");
    holder.write()->add_component(ComponentItem::make_as<Transformation>("t", glm::vec3(3, 0, 0), glm::vec3(0), glm::vec3(1)));
    camera.node = RefOrValue<NodeItem>::value(holder);
    ears = camera.ear_positions();
    // The right ear's offset of 0.1 is added to the node's x of 3.
    expect_vec_near(ears[1], {3.1f, 0, 0});
}

}  // namespace
}  // namespace tavik
