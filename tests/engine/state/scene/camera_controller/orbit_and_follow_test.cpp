#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/input/manual_clock.hpp"
#include "engine/state/scene/scene_fakes.hpp"
#include "input/input_state.hpp"
#include "state/scene/camera_controller/follow_controller.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

using input::MouseButton;

constexpr float pi = 3.14159265f;

void expect_near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

NodeItem placed(Scene& scene, const std::string& name, glm::vec3 position, glm::vec3 rotation = glm::vec3(0.0f)) {
    NodeItem node = scene.add_empty_node(name);
    node.write()->add_component(
        ComponentItem::make_as<Transformation>("Transform", position, rotation, glm::vec3(1.0f)));
    return node;
}

void move_by(const NodeItem& node, glm::vec3 step) {
    component::as<Transformation>(*component::find_first<Transformation>(node.read()->components).write())
        ->translate(step);
}

// One frame: the controller's update with this input, then the matrices as
// the camera rebuilds them after a change.
struct Rig {
    Scene scene{"rig"};
    input::InputState input;
    CameraData camera;

    bool step(CameraController& controller, const NodeItem& node, float frame_factor = 1.0f) {
        UpdateContext context;
        context.input = &input;
        const bool changed = controller.update_camera(node, &scene, context, camera, frame_factor);
        if (changed) camera::update_projection(camera);
        input.mouse.delta = glm::vec2(0.0f);
        input.mouse.raw_motion = glm::vec2(0.0f);
        input.mouse.wheel = glm::vec2(0.0f);
        return changed;
    }
};

TEST(TargetRotation, FirstUpdatePlacesTheCameraOnTheOrbitThenStaysStill) {
    input::testing::ManualClock clock;
    Rig rig;
    NodeItem target = rig.scene.add_empty_node("target");
    TargetRotationController orbit;
    EXPECT_TRUE(rig.step(orbit, target));
    expect_near(rig.camera.eye_pos, {0.0f, 3.0f * std::sin(pi / 8), 3.0f * std::cos(pi / 8)});
    expect_near(rig.camera.dir, -glm::normalize(rig.camera.eye_pos));
    EXPECT_FALSE(rig.step(orbit, target));
    // Without a node the pivot is the offset alone.
    TargetRotationController free;
    free.data.offset = {1, 0, 0};
    free.data.beta = 0.0f;
    EXPECT_TRUE(rig.step(free, NodeItem{}));
    expect_near(rig.camera.eye_pos, {1, 0, 3});
}

TEST(TargetRotation, MouseOrbitKeepsPitchWithinItsLimitsAndYawKeepsItsSign) {
    input::testing::ManualClock clock;
    Rig rig;
    TargetRotationController orbit;
    rig.step(orbit, NodeItem{});
    rig.input.mouse.button(MouseButton::Left).set_pressed(true, std::nullopt);
    // The window's y grows upwards, the screen's downwards: moving up lowers the camera.
    rig.input.mouse.delta = {1000.0f, 100000.0f};
    EXPECT_TRUE(rig.step(orbit, NodeItem{}));
    EXPECT_FLOAT_EQ(orbit.data.beta, 1.5607964f);
    EXPECT_FLOAT_EQ(orbit.data.alpha, -1.5f);
    rig.input.mouse.delta = {0.0f, -100000.0f};
    rig.step(orbit, NodeItem{});
    EXPECT_FLOAT_EQ(orbit.data.beta, -1.5607964f);
    // A captured pointer orbits with its raw motion and no button.
    rig.input.mouse.button(MouseButton::Left).set_pressed(false, std::nullopt);
    rig.input.mouse.pointer_free = false;
    rig.input.mouse.raw_motion = {5000.0f, 0.0f};
    rig.step(orbit, NodeItem{});
    EXPECT_FLOAT_EQ(orbit.data.alpha, std::fmod(-1.5f - 7.5f, 2.0f * pi));
}

TEST(TargetRotation, WheelZoomStaysWithinTheLimitsEvenWhenTheyCross) {
    input::testing::ManualClock clock;
    struct Case {
        float min_radius, max_radius, start, wheel, expected;
    };
    const Case cases[] = {
        {0.0f, 1000.0f, 3.0f, 5.0f, 2.0f},    // 0.2 m per line in
        {0.0f, 1000.0f, 3.0f, 100.0f, 0.0f},  // not below the lower limit
        {2.0f, 4.0f, 3.0f, -50.0f, 4.0f},     // nor past the upper one
        {5.0f, 1.0f, 3.0f, 1.0f, 5.0f},       // crossed limits: the upper rises to the lower
        {-5.0f, 1000.0f, 0.5f, 10.0f, 0.0f},  // a negative lower limit counts as 0
    };
    for (const Case& c : cases) {
        Rig rig;
        TargetRotationController orbit;
        orbit.min_radius = c.min_radius;
        orbit.max_radius = c.max_radius;
        orbit.data.radius = c.start;
        rig.input.mouse.wheel.y = c.wheel;
        EXPECT_TRUE(rig.step(orbit, NodeItem{}));
        EXPECT_NEAR(orbit.data.radius, c.expected, 1e-5f) << c.min_radius << " " << c.max_radius << " " << c.wheel;
    }
}

TEST(TargetRotation, AutoRotationWaitsForTheTimeoutAfterAnInteraction) {
    input::testing::ManualClock clock;
    Rig rig;
    TargetRotationController orbit;
    orbit.auto_rotate = 0.01f;
    rig.step(orbit, NodeItem{});
    EXPECT_FLOAT_EQ(orbit.data.alpha, 0.01f);  // no interaction yet: turns from the first frame
    rig.input.mouse.wheel.y = 1.0f;
    rig.step(orbit, NodeItem{});
    const float after_zoom = orbit.data.alpha;
    clock.advance(2000);
    rig.step(orbit, NodeItem{});
    EXPECT_FLOAT_EQ(orbit.data.alpha, after_zoom);
    clock.advance(1);
    rig.step(orbit, NodeItem{}, 2.0f);
    EXPECT_FLOAT_EQ(orbit.data.alpha, after_zoom + 0.02f);
}

TEST(TargetRotation, SmoothedPivotCoversItsShareOfTheGapPerFrame) {
    input::testing::ManualClock clock;
    Rig rig;
    NodeItem target = placed(rig.scene, "target", glm::vec3(0.0f));
    TargetRotationController orbit;
    orbit.use_bbox_center = false;
    orbit.follow_smoothing = 0.5f;
    orbit.data.beta = 0.0f;
    rig.step(orbit, target);
    move_by(target, {1, 0, 0});
    EXPECT_TRUE(rig.step(orbit, target));
    EXPECT_NEAR(rig.camera.eye_pos.x, 1.0f - std::exp(-1.0f / 30.0f), 1e-5f);
    EXPECT_NEAR(rig.camera.eye_pos.x, 0.0328f, 1e-4f);

    // Rising faster than the vertical smoothing: the pivot lags at most 0.2 m at radius 3.
    TargetRotationController rising;
    rising.use_bbox_center = false;
    rising.follow_smoothing_vertical = 10.0f;
    rising.data.beta = 0.0f;
    NodeItem lift = placed(rig.scene, "lift", glm::vec3(0.0f));
    rig.step(rising, lift);
    move_by(lift, {0, 5, 0});
    rig.step(rising, lift);
    EXPECT_NEAR(rig.camera.eye_pos.y, 4.8f, 1e-5f);
}

TEST(TargetRotation, LateralOffsetFadesInOverTheFirstTwoMetres) {
    const std::pair<float, float> cases[] = {{1.0f, 0.25f}, {2.0f, 0.5f}, {6.0f, 0.5f}};
    for (const auto& [radius, shift] : cases) {
        input::testing::ManualClock clock;
        Rig rig;
        TargetRotationController orbit;
        orbit.data.radius = radius;
        orbit.data.beta = 0.0f;
        orbit.lateral_offset = 0.5f;
        rig.step(orbit, NodeItem{});
        expect_near(rig.camera.eye_pos, {shift, 0.0f, radius});
    }
}

// A wall 1.5 m behind the pivot, facing it: the camera jumps in to 1.4 m and,
// once the wall is gone, eases back out by 5 % of the gap a frame.
TEST(TargetRotation, CollisionZoomJumpsInFrontOfAWallAndEasesBackOut) {
    input::testing::ManualClock clock;
    Rig rig;
    testing::Log log;
    NodeItem target = rig.scene.add_empty_node("target");
    NodeItem wall = rig.scene.add_empty_node("wall");
    wall.write()->add_component(ComponentItem::make_as<testing::FakeMesh>(
        std::vector<glm::vec3>{{-9, -9, 0}, {9, -9, 0}, {9, 9, 0}, {-9, -9, 0}, {9, 9, 0}, {-9, 9, 0}}, &log));
    InstanceItem instance = wall.write()->add_instance(Instance::create_empty("wall", wall));
    instance.write()->world_transform = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 1.5f));

    TargetRotationController orbit;
    orbit.collision_check = true;
    orbit.data.beta = 0.0f;
    EXPECT_TRUE(rig.step(orbit, target));
    EXPECT_NEAR(orbit.data.radius, 1.4f, 1e-5f);
    expect_near(rig.camera.eye_pos, {0, 0, 1.4f});
    ASSERT_TRUE(orbit.desired_radius);
    EXPECT_EQ(*orbit.desired_radius, 3.0f);

    // A wall out of camera collision no longer blocks.
    wall.write()->settings.camera_collision = false;
    EXPECT_TRUE(rig.step(orbit, target));
    EXPECT_NEAR(orbit.data.radius, 1.4f + 1.6f * 0.05f, 1e-5f);
    int frames = 1;
    while (orbit.data.radius != 3.0f && frames < 200) {
        rig.step(orbit, target);
        ++frames;
    }
    EXPECT_EQ(orbit.data.radius, 3.0f);
    EXPECT_LT(frames, 200);
    EXPECT_FALSE(orbit.desired_radius);
    rig.step(orbit, target);  // the pose of the last radius change
    EXPECT_FALSE(rig.step(orbit, target));
}

// The followed car's own meshes, wrapped round the pivot, never block its
// camera; another car's do, and the wall it stands by does once the car
// passes out of the way.
TEST(TargetRotation, CollisionZoomSkipsTheFollowedCarButNotTheOthers) {
    input::testing::ManualClock clock;
    Rig rig;
    testing::Log log;
    const std::vector<glm::vec3> wall_corners{{-9, -9, 0}, {9, -9, 0}, {9, 9, 0}, {-9, -9, 0}, {9, 9, 0}, {-9, 9, 0}};
    auto add_mesh = [&](const std::string& name, const NodeItem& parent, float z) {
        NodeItem node = rig.scene.add_empty_node(name, parent);
        node.write()->add_component(ComponentItem::make_as<testing::FakeMesh>(wall_corners, &log));
        node.write()->add_instance(Instance::create_empty(name, node)).write()->world_transform =
            glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z));
        return node;
    };
    NodeItem car = rig.scene.add_empty_node("car");
    add_mesh("car body", car, 0.5f);
    NodeItem other = rig.scene.add_empty_node("other car");
    NodeItem other_body = add_mesh("other body", other, 2.0f);
    add_mesh("wall", {}, 2.5f);

    TargetRotationController orbit;
    orbit.collision_check = true;
    orbit.data.beta = 0.0f;
    rig.step(orbit, car);
    EXPECT_NEAR(orbit.data.radius, 1.9f, 1e-5f);  // in front of the other car, through its own body

    // The other car drives off: the wall behind it is what blocks now.
    other_body.read()->instances[0].write()->world_transform = glm::translate(glm::mat4(1.0f), glm::vec3(50, 0, 2));
    for (int frame = 0; frame < 200 && orbit.data.radius < 2.4f - 1e-4f; ++frame) rig.step(orbit, car);
    EXPECT_NEAR(orbit.data.radius, 2.4f, 1e-4f);
}

TEST(TargetRotation, AWheelStepWhileHeldCloseStartsFromTheDesiredRadius) {
    input::testing::ManualClock clock;
    Rig rig;
    NodeItem target = rig.scene.add_empty_node("target");
    TargetRotationController orbit;
    orbit.desired_radius = 3.0f;
    orbit.data.radius = 1.4f;
    rig.input.mouse.wheel.y = 1.0f;
    rig.step(orbit, target);
    EXPECT_NEAR(orbit.data.radius, 2.8f, 1e-5f);
    EXPECT_FALSE(orbit.desired_radius);
}

TEST(Follow, EyeAndViewTurnWithTheNode) {
    struct Case {
        glm::vec3 rotation;
        glm::vec3 eye, dir;
    };
    // A turn of +90 degrees about y maps +Z to +X.
    const Case cases[] = {
        {glm::vec3(0.0f), {1, 3, 1}, {0, 0, 1}},
        {glm::vec3(0.0f, pi / 2, 0.0f), {-1, 3, 3}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Rig rig;
        NodeItem node = placed(rig.scene, "car", {1, 2, 3}, c.rotation);
        FollowController follow;
        follow.data.offset = {0, 1, -2};
        EXPECT_TRUE(rig.step(follow, node));
        expect_near(rig.camera.eye_pos, c.eye);
        expect_near(rig.camera.dir, c.dir);
        expect_near(rig.camera.up, {0, 1, 0});
        // Within a millionth: left alone.
        EXPECT_FALSE(rig.step(follow, node));
    }
}

TEST(Follow, MouseLookNeedsTheLeftButtonWhileThePointerIsFree) {
    Rig rig;
    NodeItem node = placed(rig.scene, "car", glm::vec3(0.0f));
    FollowController follow;
    follow.mouse_look = true;
    EXPECT_FALSE(rig.step(follow, NodeItem{}));  // no node: nothing, mouse look included
    rig.step(follow, node);
    rig.input.mouse.delta = {10.0f, 10.0f};
    EXPECT_FALSE(rig.step(follow, node));
    EXPECT_EQ(follow.data.yaw, 0.0f);
    rig.input.mouse.button(MouseButton::Left).set_pressed(true, std::nullopt);
    rig.input.mouse.delta = {100.0f, 1e6f};  // up the window: the view tilts down, to its limit
    EXPECT_TRUE(rig.step(follow, node));
    EXPECT_FLOAT_EQ(follow.data.yaw, -0.15f);
    EXPECT_FLOAT_EQ(follow.data.pitch, -1.5607964f);
    EXPECT_TRUE(follow.data.changed);
}

}  // namespace
}  // namespace tavik
