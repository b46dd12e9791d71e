// The character's keys in each control mode on a real physics world: where
// W, A, S and D take it relative to the camera or to itself, strafing, the
// fast pace and Caps Lock, first person, fly mode, the chase camera, the
// action keys and Escape.

#include "state/scene/scene_controller/char_controller/character_controller.hpp"

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/state/scene/scene_controller/char_controller/walk_fixture.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/animation_blending.hpp"

namespace tavik {
namespace {

using input::Key;
using testing_support::floor_node;
using testing_support::Walk;

// A quarter turn in radians, about 1.571.
constexpr float quarter = std::numbers::pi_v<float> / 2.0f;

// Two of the names start with Action_, and the action key test relies on getting exactly two
// entries in the controller's list of actions.
const std::vector<std::string> every_clip{"Idle",         "Walk",          "Run",           "Strafe_Left_Walk",
                                          "Strafe_Right_Walk", "Strafe_Left_Run", "Strafe_Right_Run", "Fall",
                                          "Jump",         "Action_Wave",   "Action_Bow"};

// Expects the scene's first camera to be driven by a TargetRotationController. The reference is to
// the live object, so writing through it moves the camera of the running walk.
TargetRotationController& orbit_of(Walk& walk) {
    auto* orbit = dynamic_cast<TargetRotationController*>(walk.scene.cameras[0].controller.get());
    EXPECT_NE(orbit, nullptr);
    return *orbit;
}

// An empty slot counts as not running. The helper for reversed clips has no such check, so its
// callers make sure of the clip first.
bool running(const ComponentItem& clip) { return clip && component::as<Animation>(*clip.read())->is_running(); }
bool reversed(const ComponentItem& clip) { return component::as<Animation>(*clip.read())->reverse; }

// The yaw is in radians and comes from the transformation the controller writes, not from the
// camera.
float yaw_of(const Walk& walk) {
    return component::as<Transformation>(*walk.controller->transformation.read())->data().rotation.y;
}

// Sets the walk's control mode and camera (yaw, first person or not), without
// idle turning, and lets the character settle on its floor.
void stand_in_mode(Walk& walk, CharControlMode mode, bool strafe, float camera_yaw, bool first_person) {
    walk.controller->record.control_mode = mode;
    walk.controller->record.strafe = strafe;
    // A standing character would otherwise turn toward the camera during the settling frames and
    // start the case with a different yaw.
    walk.controller->record.idle_turn = false;
    TargetRotationController& orbit = orbit_of(walk);
    orbit.data.alpha = camera_yaw;
    // A radius of zero is what puts the camera into first person here; there is no separate switch
    // to set.
    if (first_person) orbit.data.radius = 0.0f;
    walk.run(20);
}

TEST(CharacterControls, EachModeTakesTheKeysWhereItShould) {
    struct Case {
        const char* what;
        CharControlMode mode;
        bool strafe;
        float camera_yaw;
        bool first_person;
        std::vector<Key> taps;  // before the keys are held
        std::vector<Key> held;
        bool shift;
        glm::vec3 per_frame;  // the move of a frame
        CharClipKind clip;
        bool clip_reversed;
    };
    constexpr auto relative = CharControlMode::CameraRelative;
    constexpr auto tank = CharControlMode::Tank;
    // W and D together must not be faster than W alone, so the 0.03 is split over two axes: about
    // 0.0212 on each.
    const float diagonal = 0.03f / std::sqrt(2.0f);
    // At yaw 0 forward is -Z and right is +X. A yaw turns forward to (-sin, -cos), so a quarter
    // turn makes W walk toward -X and S toward +X. The paces per frame are 0.03 walking, 0.12
    // running and 0.09 flying forward.
    const Case cases[] = {
        {"camera-relative: W walks where the camera looks", relative, true, quarter, false, {}, {Key::W}, false,
         {-0.03f, 0, 0}, CharClipKind::Walk, false},
        {"camera-relative: W and D walk half right", relative, true, 0.0f, false, {}, {Key::W, Key::D}, false,
         {diagonal, 0, -diagonal}, CharClipKind::Walk, false},
        {"camera-relative: D strafes to the camera's right", relative, true, 0.0f, false, {}, {Key::D}, false,
         {0.03f, 0, 0}, CharClipKind::StrafeRightWalk, false},
        {"camera-relative: A with Shift strafes fast", relative, true, 0.0f, false, {}, {Key::A}, true,
         {-0.12f, 0, 0}, CharClipKind::StrafeLeftRun, false},
        {"camera-relative: S steps back facing the camera's way", relative, true, quarter, false, {}, {Key::S}, false,
         {0.03f, 0, 0}, CharClipKind::Walk, true},
        {"camera-relative without strafing: D turns and walks right", relative, false, 0.0f, false, {}, {Key::D}, false,
         {0.03f, 0, 0}, CharClipKind::Walk, false},
        {"tank: A turns on the spot", tank, false, 0.0f, false, {}, {Key::A}, false, {0, 0, 0}, CharClipKind::Idle,
         false},
        {"tank with strafing: D strafes", tank, true, 0.0f, false, {}, {Key::D}, false, {0.03f, 0, 0},
         CharClipKind::StrafeRightWalk, false},
        {"tank: S backs at the walking pace, Shift or not", tank, false, 0.0f, false, {}, {Key::S}, true,
         {0, 0, 0.03f}, CharClipKind::Walk, true},
        {"first person: D strafes, strafing on or not", relative, false, 0.0f, true, {}, {Key::D}, false,
         {0.03f, 0, 0}, CharClipKind::StrafeRightWalk, false},
        {"first person: W walks where the camera looks", relative, false, quarter, true, {}, {Key::W}, false,
         {-0.03f, 0, 0}, CharClipKind::Walk, false},
        {"Caps Lock runs", tank, true, 0.0f, false, {Key::CapsLock}, {Key::W}, false, {0, 0, -0.12f},
         CharClipKind::Run, false},
        {"Caps Lock and Shift walk", tank, true, 0.0f, false, {Key::CapsLock}, {Key::W}, true, {0, 0, -0.03f},
         CharClipKind::Walk, false},
        {"Caps Lock twice walks again", tank, true, 0.0f, false, {Key::CapsLock, Key::CapsLock}, {Key::W}, false,
         {0, 0, -0.03f}, CharClipKind::Walk, false},
        {"fly mode: W flies at the fly speed", tank, true, 0.0f, false, {Key::Y}, {Key::W}, false, {0, 0, -0.09f},
         CharClipKind::Fall, false},
        {"fly mode: Space rises", tank, true, 0.0f, false, {Key::Y}, {Key::Space}, false, {0, 0.03f, 0},
         CharClipKind::Fall, false},
        {"fly mode twice: Space jumps instead", tank, true, 0.0f, false, {Key::Y, Key::Y}, {Key::Space}, false,
         {0, 0, 0}, CharClipKind::Jump, false},
    };
    for (const Case& c : cases) {
        // A new world for each row, because Caps Lock and fly mode are toggles and would carry
        // over into the next case.
        Walk walk({0, 0.02f, 0}, {floor_node()}, {}, every_clip);
        stand_in_mode(walk, c.mode, c.strafe, c.camera_yaw, c.first_person);
        // The rows start from the ground: without it the jump and the walking clips would not be a
        // fair expectation.
        ASSERT_TRUE(walk.controller->record.grounded) << c.what;
        // The toggles are tapped before Shift and the held keys go down, so they are settled when
        // the measured movement begins.
        for (const Key key : c.taps) walk.tap(key);
        walk.frame.input.keyboard.modifier(input::Modifier::LeftShift).set_pressed(c.shift, std::nullopt);
        for (const Key key : c.held) walk.hold(key, true);
        // This frame takes in the new keys, so the measurement starts with the movement already
        // under way.
        walk.run(1);
        const glm::vec3 from = walk.feet();
        walk.run(10);
        // The average over ten frames, comparable with the table's move of a single frame.
        const glm::vec3 per_frame = (walk.feet() - from) / 10.0f;
        // Gravity changes the speed of a jump from frame to frame, so a lower bound has to do and
        // the zero move in that row is not compared.
        if (c.clip == CharClipKind::Jump) {
            EXPECT_GT(per_frame.y, 0.02f) << c.what << ": off the ground";
        } else {
            EXPECT_NEAR(per_frame.x, c.per_frame.x, 2e-3f) << c.what;
            EXPECT_NEAR(per_frame.y, c.per_frame.y, 2e-3f) << c.what;
            EXPECT_NEAR(per_frame.z, c.per_frame.z, 2e-3f) << c.what;
        }
        const ComponentItem clip = walk.controller->clips.slot(c.clip);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_TRUE(running(clip)) << c.what;
        EXPECT_EQ(reversed(clip), c.clip_reversed) << c.what;
        EXPECT_EQ(walk.hero.read()->settings.visible, !c.first_person) << c.what;
        // Works because the rows with the Fall clip are exactly the ones that end in fly mode; a
        // new row with a real fall would break this check.
        EXPECT_EQ(walk.controller->record.fly_mode, c.clip == CharClipKind::Fall) << c.what;
    }
}

TEST(CharacterControls, TheCharacterFacesItsWayOrTheCamerasAsItsModeSays) {
    struct Case {
        const char* what;
        CharControlMode mode;
        bool strafe;
        float camera_yaw;
        bool first_person;
        Key key;
        float yaw;  // after a second
    };
    constexpr auto relative = CharControlMode::CameraRelative;
    // The facing is (-sin yaw, -cos yaw). Walking right, toward +X, therefore needs a yaw of minus
    // a quarter turn. The tank row turns 60 frames at 0.06, which is 3.6 rad and more than half a
    // turn.
    const Case cases[] = {
        {"camera-relative walking turns it to its way", relative, false, 0.0f, false, Key::D, -quarter},
        {"camera-relative strafing keeps it facing the camera's way", relative, true, 0.5f, false, Key::A, 0.5f},
        {"camera-relative stepping back keeps it facing the camera's way", relative, true, -0.5f, false, Key::S, -0.5f},
        {"first person takes the camera's yaw at once", relative, false, 1.0f, true, Key::S, 1.0f},
        {"tank: A turns it left at its rotation speed", CharControlMode::Tank, false, 0.0f, false, Key::A, 60 * 0.06f},
    };
    for (const Case& c : cases) {
        Walk walk({0, 0.02f, 0}, {floor_node()}, {}, every_clip);
        stand_in_mode(walk, c.mode, c.strafe, c.camera_yaw, c.first_person);
        walk.hold(c.key, true);
        walk.run(60);
        // Compares the angles modulo a full turn: 3.6 rad and 3.6 - 6.283 = -2.683 rad are the
        // same facing and give a difference of zero.
        EXPECT_NEAR(std::remainder(yaw_of(walk) - c.yaw, 2.0f * std::numbers::pi_v<float>), 0.0f, 0.02f) << c.what;
        const glm::vec3 direction = walk.controller->record.direction;
        // The stored direction has to agree with the yaw in every case, since the other tests take
        // the facing from it.
        EXPECT_NEAR(direction.x, -std::sin(yaw_of(walk)), 1e-4f) << c.what;
        EXPECT_NEAR(direction.z, -std::cos(yaw_of(walk)), 1e-4f) << c.what;
    }
}

TEST(CharacterControls, TheChaseCameraSwingsInBehindACharacterThatWalksAndTurns) {
    for (const CharControlMode mode : {CharControlMode::CharacterRelativeChaseCam, CharControlMode::Tank}) {
        Walk walk({0, 0.02f, 0}, {floor_node()}, {}, every_clip);
        walk.controller->record.control_mode = mode;
        walk.controller->record.strafe = false;
        walk.run(20);
        // Remembered for the tank mode, where the orbit angle must come out exactly as it went in.
        const float alpha = orbit_of(walk).data.alpha;
        walk.hold(Key::W, true);
        walk.hold(Key::A, true);
        // Forty frames of turning at 0.06 make 2.4 rad, far more than the gap allowed below, so a
        // camera that stayed put would fail.
        walk.run(40);
        const glm::vec3 d = walk.controller->record.direction;
        // The orbit angle that looks along the character's way. For a character facing -Z,
        // atan2(0, -1) is half a turn, and the added half makes a full one, the same as angle 0.
        const float behind = std::atan2(d.x, d.z) + std::numbers::pi_v<float>;
        const float gap = std::remainder(orbit_of(walk).data.alpha - behind, 2.0f * std::numbers::pi_v<float>);
        if (mode == CharControlMode::Tank) {
            EXPECT_EQ(orbit_of(walk).data.alpha, alpha) << "the tank mode leaves the camera alone";
            continue;
        }
        EXPECT_LT(std::abs(gap), 0.3f) << "behind the character, which turned by 2.4 rad";
        // Walking on without turning, the camera stays where it is.
        walk.hold(Key::A, false);
        // Lets the release of A take effect before the angle is stored; from then on it must not
        // change at all.
        walk.run(1);
        const float kept = orbit_of(walk).data.alpha;
        walk.run(20);
        EXPECT_EQ(orbit_of(walk).data.alpha, kept);
    }
}

TEST(CharacterControls, ActionKeysPlayTheirClipOnceAndOnlyStanding) {
    Walk walk({0, 0.02f, 0}, {floor_node()}, {}, every_clip);
    walk.controller->record.idle_turn = false;
    walk.run(20);
    // A reference to the controller's own clips, so the checks below see their current state.
    const CharacterClips& clips = walk.controller->clips;
    ASSERT_EQ(clips.actions.size(), 2u);
    ASSERT_TRUE(running(clips.idle));

    // Key2 belongs to the second entry, index 1. The tap runs the frames it needs itself, which is
    // why the clip can be checked right after it.
    walk.tap(Key::Key2);
    EXPECT_TRUE(running(clips.actions[1]));
    EXPECT_FALSE(running(clips.actions[0]));
    EXPECT_FALSE(component::as<Animation>(*clips.actions[1].read())->looped);
    // Long enough for the clip to reach its end, after which the idle clip has to take over
    // without any further key.
    walk.run(70);
    EXPECT_FALSE(running(clips.actions[1])) << "played once";
    EXPECT_TRUE(running(clips.idle)) << "and the idle clip is back";

    walk.tap(Key::Key3);  // beyond the list: no clip
    EXPECT_FALSE(running(clips.actions[0]) || running(clips.actions[1]));
    EXPECT_TRUE(running(clips.idle));

    walk.hold(Key::W, true);
    // The character has to be walking already when the action key arrives.
    walk.run(2);
    walk.tap(Key::Key1);
    EXPECT_FALSE(running(clips.actions[0])) << "not while walking";
    EXPECT_TRUE(running(clips.walk));
}

TEST(CharacterControls, EscapeFadesTheClipsOutWhileMovingButNotStanding) {
    // Yields the id of the clip the blending is fading to, or nothing when it has no target. The
    // value is copied out before the guard ends.
    const auto fading_to = [](const Walk& walk) {
        auto guard = walk.controller->blending.read();
        return component::as<AnimationBlending>(*guard)->to;
    };
    Walk walk({0, 0.02f, 0}, {floor_node()}, {}, every_clip);
    walk.controller->record.idle_turn = false;
    walk.run(20);
    walk.hold(Key::Escape, true);
    walk.run(1);
    walk.hold(Key::Escape, false);
    EXPECT_EQ(fading_to(walk), std::optional(walk.controller->clips.idle.read()->id())) << "standing: nothing to stop";

    // A frame with Escape up, so that the later press is a new one.
    walk.run(1);
    walk.hold(Key::W, true);
    walk.run(5);
    ASSERT_EQ(fading_to(walk), std::optional(walk.controller->clips.walk.read()->id()));
    // W stays down, so the character is still moving when Escape arrives. That is the difference
    // from the first press.
    walk.hold(Key::Escape, true);
    walk.run(1);
    EXPECT_EQ(fading_to(walk), std::nullopt) << "every clip fades out";

    // In fly mode Escape stops nothing.
    walk.hold(Key::Escape, false);
    walk.hold(Key::W, false);
    walk.tap(Key::Y);
    walk.hold(Key::W, true);
    walk.run(2);
    // The id itself does not matter here, just that Escape leaves it as it was.
    const std::optional<std::uint32_t> flying = fading_to(walk);
    ASSERT_TRUE(flying.has_value());
    walk.hold(Key::Escape, true);
    walk.run(1);
    EXPECT_EQ(fading_to(walk), flying);
}

}  // namespace
}  // namespace tavik
