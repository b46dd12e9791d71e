/*
 * Drives the fly and pan controllers one frame at a time and checks where the camera ends up. A
 * test fills the Rig's input state with keys, buttons, stick values or mouse motion, then calls
 * step, which hands that input to the controller and rebuilds the projection if a change is
 * reported. Input is not cleared between steps, so a pressed key goes on acting in later frames
 * until the test releases it. The collision test adds a mesh wall to the Rig's scene.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/state/scene/scene_fakes.hpp"
#include "input/input_state.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/scene/camera_controller/pan_controller.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

using input::GamepadAxis;
using input::GamepadButton;
using input::Key;
using input::Modifier;
using input::MouseButton;

void expect_near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// A camera at the origin looking down −z on a 200 × 100 window, and one frame
// of input for it.
struct Rig {
    Scene scene{"rig"};
    input::InputState input;
    CameraData camera;

    Rig() { camera::set_viewport_and_resolution(camera, CameraViewport{}, 200, 100); }

    void press(Key key) { input.keyboard.set_key(key, true, std::nullopt); }
    void press(MouseButton button) { input.mouse.button(button).set_pressed(true, std::nullopt); }
    input::Gamepad& pad() {
        // try_emplace creates the pad on the first call and returns the same one afterwards, so
        // button and axis states set earlier are kept.
        return input.gamepads.try_emplace(1, input::Gamepad::create(7, 1, "pad")).first->second;
    }
    // Calls update_camera directly, so the run mode and tag checks of Camera::update_controller
    // play no part. The projection is rebuilt after a change because a later unproject needs
    // matrices that match the moved camera.
    bool step(CameraController& controller, float frame_factor = 1.0f) {
        UpdateContext context;
        context.input = &input;
        const bool changed = controller.update_camera({}, &scene, context, camera, frame_factor);
        if (changed) camera::update_projection(camera);
        return changed;
    }
};

TEST(Fly, ViewportOnlyNeedsTheCursorOverTheViewport) {
    // Neither an absent cursor nor one at x = 250, beyond the 200 pixel width, lets the key
    // through. The last column, x = 199, still counts as inside.
    for (const std::optional<glm::vec2>& cursor : {std::optional<glm::vec2>(), std::optional(glm::vec2(250, 50))}) {
        Rig rig;
        FlyController fly(false, glm::vec2(0.0015f), 0.1f, 0.2f, true);
        rig.input.mouse.position = cursor;
        rig.press(Key::W);
        EXPECT_FALSE(rig.step(fly));
        EXPECT_EQ(rig.camera.eye_pos, glm::vec3(0.0f));
    }
    Rig rig;
    FlyController fly(false, glm::vec2(0.0015f), 0.1f, 0.2f, true);
    rig.input.mouse.position = glm::vec2(199, 0);
    rig.press(Key::W);
    EXPECT_TRUE(rig.step(fly));
}

TEST(Fly, OpposedKeysAndTheFastKey) {
    // Opposed keys do not cancel out; one of the pair wins: S over W, A over D and C over Space.
    // Shift raises the step from 0.1 to 0.2.
    struct Case {
        std::vector<Key> keys;
        bool shift;
        glm::vec3 eye;
    };
    // Looking down −z with up +y, left is −x.
    const Case cases[] = {
        {{Key::W}, false, {0, 0, -0.1f}},
        {{Key::W, Key::S}, false, {0, 0, 0.1f}},
        {{Key::A, Key::D}, false, {-0.1f, 0, 0}},
        {{Key::Space, Key::C}, false, {0, -0.1f, 0}},
        {{Key::Space}, true, {0, 0.2f, 0}},
    };
    for (const Case& c : cases) {
        Rig rig;
        FlyController fly;
        for (Key key : c.keys) rig.press(key);
        if (c.shift) rig.input.keyboard.modifier(Modifier::LeftShift).set_pressed(true, std::nullopt);
        EXPECT_TRUE(rig.step(fly));
        expect_near(rig.camera.eye_pos, c.eye);
    }
}

TEST(Fly, TheShiftKeyAloneDoesNotSpeedUpTheGamepad) {
    for (const bool with_ctrl : {false, true}) {
        Rig rig;
        FlyController fly;
        rig.input.keyboard.modifier(Modifier::LeftShift).set_pressed(true, std::nullopt);
        if (with_ctrl) rig.input.keyboard.modifier(Modifier::LeftCtrl).set_pressed(true, std::nullopt);
        rig.pad().set_button_state(GamepadButton::DPadUp, true, std::nullopt);
        // With a frame factor of 2 the normal speed gives 0.1 × 2 = 0.2. With Ctrl held as well as
        // Shift, the fast speed gives 0.2 × 2 = 0.4.
        rig.step(fly, 2.0f);
        expect_near(rig.camera.eye_pos, {0, 0, with_ctrl ? -0.4f : -0.2f});
    }
}

TEST(Fly, PitchStopsShortOfStraightUpAndDown) {
    // The limits are not symmetric: the view stops 0.01 rad short of straight up but 0.1 rad short
    // of straight down. The motion is large enough to overshoot either one.
    for (const auto& [motion, pitch] : {std::pair{1e4f, 1.5607964f}, std::pair{-1e4f, -1.4707963f}}) {
        Rig rig;
        FlyController fly;
        rig.input.mouse.pointer_free = false;
        rig.input.mouse.raw_motion = {0.0f, motion};
        EXPECT_TRUE(rig.step(fly));
        EXPECT_NEAR(std::asin(rig.camera.dir.y), pitch, 1e-5f);
    }
}

TEST(Fly, ADeflectedRightStickReplacesTheMouseTurn) {
    for (const auto& [stick, yaw_turn] : {std::pair{0.05f, 0.015f}, std::pair{0.8f, 0.015f}}) {
        Rig rig;
        FlyController fly;
        rig.input.mouse.pointer_free = false;
        rig.input.mouse.raw_motion = {10.0f, 0.0f};
        rig.pad().set_axis_value(GamepadAxis::RightStickX, stick, std::nullopt);
        rig.step(fly);
        // The mouse alone turns by 10 × 0.0015 = 0.015. A stick at 0.8, beyond the dead zone,
        // gives 0.8 × 0.03 = 0.024 in its place, not the sum of 0.039.
        const float expected = stick > rig.pad().activity_dead_zone ? stick * 0.03f : yaw_turn;
        // Turning right by r from looking down −z.
        EXPECT_NEAR(std::atan2(rig.camera.dir.x, -rig.camera.dir.z), expected, 1e-5f) << stick;
    }
}

// A mesh facing the camera `distance` metres ahead.
void add_wall(Scene& scene, testing::Log& log, float distance) {
    NodeItem wall = scene.add_empty_node("wall");
    // Two triangles form an 18 × 18 square in the plane z = 0; the instance transform below moves
    // it to its distance.
    wall.write()->add_component(ComponentItem::make_as<testing::FakeMesh>(
        std::vector<glm::vec3>{{-9, -9, 0}, {9, -9, 0}, {9, 9, 0}, {-9, -9, 0}, {9, 9, 0}, {-9, 9, 0}}, &log));
    InstanceItem instance = wall.write()->add_instance(Instance::create_empty("wall", wall));
    instance.write()->world_transform = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -distance));
}

TEST(Fly, CollisionKeepsTheDistanceAndNeverPassesAWall) {
    // The collision distance defaults to 0.5. A wall 0.3 ahead therefore pushes the eye back to z
    // = 0.5 − 0.3 = 0.2, and a wall 2 ahead stops a 5 m move at z = −(2 − 0.5) = −1.5.
    struct Case {
        float wall, speed, eye_z;
    };
    const Case cases[] = {
        {0.3f, 0.1f, 0.2f},   // too close: backs 0.2 m away, against the request
        {0.3f, 5.0f, 0.2f},   // whatever the speed
        {2.0f, 0.1f, -0.1f},  // free: the move as asked
        {2.0f, 5.0f, -1.5f},  // a move past the wall stops at the collision distance
    };
    for (const Case& c : cases) {
        Rig rig;
        testing::Log log;
        add_wall(rig.scene, log, c.wall);
        FlyController fly(true, glm::vec2(0.0015f), c.speed, c.speed, false);
        rig.press(Key::W);
        rig.step(fly);
        EXPECT_NEAR(rig.camera.eye_pos.z, c.eye_z, 1e-5f) << c.wall << " " << c.speed;
    }
}

TEST(Fly, TheDefaultFlyControllerReplacesTheCamerasOwn) {
    Camera camera("main");
    add_default_fly_controller(camera, false, glm::vec2(0.0015f), 0.1f, 0.2f, false);
    auto* first = dynamic_cast<FlyController*>(camera.controller.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->base().name, "Fly Controller");
    EXPECT_EQ(first->collision_distance, 0.5f);
    // The camera owned the controller that first points to, so first must not be used after this
    // call.
    add_default_fly_controller(camera, true, glm::vec2(0.01f), 1.0f, 2.0f, true);
    auto* second = dynamic_cast<FlyController*>(camera.controller.get());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->collision);
    EXPECT_TRUE(second->viewport_only);
    EXPECT_EQ(second->move_speed_shift, 2.0f);
}

// An orthographic view 20 m high over the 200 × 100 window.
void make_orthographic(CameraData& camera) {
    // The box is 40 × 20, the same 2:1 shape as the window, so a pixel covers 0.2 m both ways.
    camera.projection_type = CameraProjectionType::Orthogonal;
    camera.left = -20.0f;
    camera.right = 20.0f;
    camera.top = 10.0f;
    camera.bottom = -10.0f;
    camera::update_projection(camera);
}

TEST(Pan, KeysZoomBetweenTheLimitsAndPerspectiveIgnoresZoom) {
    Rig rig;
    make_orthographic(rig.camera);
    PanController pan;
    pan.viewport_only = false;
    rig.press(Key::Space);
    rig.step(pan);
    EXPECT_NEAR(rig.camera.top, 11.5f, 1e-5f);
    // A frame adds 1.5 to the half height, so 100 more would pass 160. The result stops at 100,
    // half of the default maximum extent of 200.
    for (int i = 0; i < 100; ++i) rig.step(pan);
    EXPECT_FLOAT_EQ(rig.camera.top, 100.0f);
    // Space has to be released first, or both zoom keys would be held in the frames that follow.
    rig.input.keyboard.set_key(Key::Space, false, std::nullopt);
    rig.press(Key::C);
    for (int i = 0; i < 100; ++i) rig.step(pan);
    EXPECT_NEAR(rig.camera.top, 0.0005f, 1e-7f);

    Rig perspective;
    perspective.press(Key::C);
    perspective.press(Key::A);
    EXPECT_TRUE(perspective.step(pan));
    // The zoom key leaves a perspective box alone, while the movement key held with it still
    // shifts the eye by 0.1.
    EXPECT_EQ(perspective.camera.top, 1.0f);
    expect_near(perspective.camera.eye_pos, {-0.1f, 0, 0});
}

TEST(Pan, ZoomKeepsThePointUnderTheCursor) {
    // The pixel whose centre is the viewport's centre, and another.
    const glm::vec2 centre(99.5f, 49.5f);
    for (const glm::vec2 cursor : {centre, glm::vec2(30.0f, 80.0f)}) {
        Rig rig;
        make_orthographic(rig.camera);
        PanController pan;
        rig.input.mouse.position = cursor;
        // Has to be taken before the step, while the matrices still describe the old zoom. Two
        // wheel lines at 1.5 each then shrink the half height from 10 to 7.
        const glm::vec3 before = camera::unproject(rig.camera, cursor);
        rig.input.mouse.wheel.y = 2.0f;
        EXPECT_TRUE(rig.step(pan));
        EXPECT_NEAR(rig.camera.top, 7.0f, 1e-5f);
        const glm::vec3 after = camera::unproject(rig.camera, cursor);
        EXPECT_NEAR(after.x, before.x, 1e-4f);
        EXPECT_NEAR(after.y, before.y, 1e-4f);
        // Zooming about the middle needs no sideways correction. With the other cursor the eye has
        // to move to keep the point in place, so its position is not compared here.
        if (cursor == centre) expect_near(rig.camera.eye_pos, glm::vec3(0.0f), 1e-4f);
    }
}

TEST(Pan, MiddleDragMovesTheWorldWithTheCursorUnlessTheRightButtonIsHeld) {
    for (const bool right_too : {false, true}) {
        Rig rig;
        make_orthographic(rig.camera);
        PanController pan;
        rig.press(MouseButton::Middle);
        if (right_too) rig.press(MouseButton::Right);
        // Anchor, position and delta must describe the same drag: 10 pixels to the right, which is
        // 2 m at 0.2 m per pixel.
        rig.input.mouse.anchor = glm::vec2(50.5f, 50.5f);
        rig.input.mouse.position = glm::vec2(60.5f, 50.5f);
        rig.input.mouse.delta = {10.0f, 0.0f};
        const glm::vec3 grabbed = camera::unproject(rig.camera, glm::vec2(50.5f, 50.5f));
        EXPECT_EQ(rig.step(pan), !right_too);
        if (right_too) continue;
        const glm::vec3 now_under = camera::unproject(rig.camera, glm::vec2(60.5f, 50.5f));
        EXPECT_NEAR(now_under.x, grabbed.x, 1e-4f);
    }
}

TEST(Pan, ABoxWithoutRoomToZoomIsLeftAsItIs) {
    struct Case {
        float half_height, max_extent;
    };
    // The first box has no height at all. In the second, half the maximum extent is 0.0001, below
    // the smallest half height of 0.0005 that zooming reaches, so no valid range remains.
    const Case cases[] = {{0.0f, 200.0f}, {0.0001f, 0.0002f}};
    for (const Case& c : cases) {
        Rig rig;
        rig.camera.projection_type = CameraProjectionType::Orthogonal;
        rig.camera.top = c.half_height;
        rig.camera.bottom = -c.half_height;
        PanController pan;
        pan.viewport_only = false;
        pan.ortho_max_extent = c.max_extent;
        rig.input.mouse.wheel.y = -1.0f;
        // The watch must exist before the step in order to see the warning logged during it.
        testing_support::LogWatch watch;
        EXPECT_FALSE(rig.step(pan));
        EXPECT_EQ(rig.camera.top, c.half_height);
        EXPECT_TRUE(watch.saw(LogLevel::Warning, "pan zoom skipped")) << c.half_height;
    }
}

}  // namespace
}  // namespace tavik
