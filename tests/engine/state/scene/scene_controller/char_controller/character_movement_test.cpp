// The character walking through a real physics world under held keys: steps
// it climbs or not, slopes it slides down or stands on, a low ceiling that
// keeps it crouched, jumps and the write-back through its parent.

#include "state/scene/scene_controller/char_controller/character_controller.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/state/scene/scene_controller/char_controller/walk_fixture.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "helper/console_log.hpp"
#include "state/frame_context.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

using testing::box_mesh;
using testing::flat_mesh;
using testing::mesh_of;
using testing::physics_node;
using testing::static_body;
using testing::world_position;
using testing_support::floor_node;
using testing_support::Walk;


// A block of `height` whose near face stands at z = -1, across the path.
NodeItem step_node(float height) {
    // The box takes half extents. Centred at z = -3 with a half depth of 2, it reaches from -5 to
    // -1, and the lift by half its height puts its underside on y = 0.
    return physics_node("step", box_mesh({2.0f, height * 0.5f, 2.0f}), static_body(), {0, height * 0.5f, -3.0f});
}

TEST(CharacterMovement, StandsOnTheFloorAndWalksItsSpeedPerFrame) {
    Walk walk({0, 0.2f, 0}, {floor_node()});
    walk.run(40);
    EXPECT_TRUE(walk.controller->record.grounded);
    EXPECT_NEAR(walk.feet().y, 0.0f, 0.01f);
    const float z = walk.feet().z;
    walk.hold(input::Key::W, true);
    walk.run(10);
    EXPECT_NEAR(walk.feet().z - z, -0.3f, 0.01f) << "0.03 a frame at 60 fps";
    // The second argument stretches the frame to twice its length, so ten frames cover 0.6. Added
    // to the 0.3 from before, that is 0.9 from the same starting z.
    walk.run(10, 2.0f);
    EXPECT_NEAR(walk.feet().z - z, -0.9f, 0.02f) << "0.06 a frame at 30 fps";
    EXPECT_NEAR(walk.feet().y, 0.0f, 0.01f);
}

TEST(CharacterMovement, StandingItTurnsToTheCameraOnlyPastFifteenDegreesAndStopsWithinFive) {
    constexpr float degree = 3.14159265f / 180.0f;
    // One angle on either side of the fifteen degrees at which a standing character starts to
    // turn.
    for (const float away : {10.0f, 20.0f}) {
        Walk walk({0, 0.05f, 0}, {floor_node()});
        walk.controller->record.control_mode = CharControlMode::CameraRelative;
        auto* orbit = dynamic_cast<TargetRotationController*>(walk.scene.cameras[0].controller.get());
        ASSERT_NE(orbit, nullptr);
        walk.run(10);
        // The camera is swung round after the character has settled, so the whole gap opens at
        // once.
        orbit->data.alpha = away * degree;
        // Four seconds at 60 fps, enough for the turn to come to rest.
        walk.run(240);
        const float yaw = component::as<Transformation>(*walk.controller->transformation.read())->data().rotation.y;
        if (away < 15.0f) {
            EXPECT_NEAR(yaw, 0.0f, 1e-6f);
        } else {
            // The turn covers the gap of 20 degrees down to about five, so the yaw ends near 15
            // and does not reach the camera's 20.
            EXPECT_GT(yaw, 14.0f * degree);
            EXPECT_LT(yaw, 15.1f * degree) << "the turn ends within five degrees";
        }
        EXPECT_NEAR(walk.controller->record.direction.x, -std::sin(yaw), 1e-5f);
    }
}

TEST(CharacterMovement, ACapsuleStuckInTheFloorIsPushedOutOfIt) {
    // The slab is 1 m thick around y = -0.5, which puts its top at 0. The feet start 0.1 below
    // that, inside it.
    Walk walk({0, -0.1f, 0}, {physics_node("slab", box_mesh({5.0f, 0.5f, 5.0f}), static_body(), {0, -0.5f, 0})});
    walk.run(10);
    EXPECT_NEAR(walk.feet().y, 0.0f, 0.01f);
    EXPECT_TRUE(walk.controller->record.grounded);
}

TEST(CharacterMovement, ClimbsAStepAsHighAsItsStepHeightButNoHigher) {
    struct Case {
        float height;
        bool climbs;
    };
    // The limit lies between the 0.3 that is climbed and the 0.35 that is not; the low step shows
    // that smaller heights work too.
    for (const Case c : {Case{0.3f, true}, Case{0.35f, false}, Case{0.1f, true}}) {
        Walk walk({0, 0.05f, 0}, {floor_node(), step_node(c.height)});
        walk.run(20);
        walk.hold(input::Key::W, true);
        // Ninety frames at 0.03 are 2.7 m. That leads well past the face at z = -1 but not off the
        // far end of the block at z = -5.
        walk.run(90);
        const glm::vec3 feet = walk.feet();
        if (c.climbs) {
            EXPECT_NEAR(feet.y, c.height, 0.02f) << c.height;
            EXPECT_LT(feet.z, -1.5f) << c.height;
        } else {
            EXPECT_NEAR(feet.y, 0.0f, 0.02f) << c.height;
            EXPECT_GT(feet.z, -1.0f) << c.height << ": held at the step's face";
        }
    }
}

// A plane through the origin rising toward -Z at `degrees`.
NodeItem slope_node(float degrees) {
    // The height at the far edge, 10 m from the origin: at 45 degrees it would be 10.
    const float rise = std::tan(degrees * 3.14159265f / 180.0f) * 10.0f;
    // The corners are ordered so that the normals point up and down the slope. For the first
    // triangle the cross product of its edges is (0, 200, 20 * rise).
    return physics_node("slope",
                        mesh_of({{-5, rise, -10}, {5, rise, -10}, {5, -rise, 10}, {-5, -rise, 10}}, {{0, 2, 1}, {0, 3, 2}}),
                        static_body(), {0, 0, 0});
}

TEST(CharacterMovement, SlidesDownASlopeSteeperThanTheSlideAngleAndStandsOnAFlatterOne) {
    struct Case {
        float degrees;
        bool slides;
    };
    // The two angles lie on either side of the slide angle, so one slope must move the character
    // and the other must hold it.
    for (const Case c : {Case{50.0f, true}, Case{40.0f, false}}) {
        // The slope's height at z = -2, where the character starts: about 2.38 for 50 degrees and
        // 1.68 for 40. It is dropped from 0.3 above that.
        const float surface = std::tan(c.degrees * 3.14159265f / 180.0f) * 2.0f;
        Walk walk({0, surface + 0.3f, -2.0f}, {slope_node(c.degrees)});
        walk.run(30);
        // Taken after the landing, so the drop itself does not count as sliding.
        const glm::vec3 settled = walk.feet();
        walk.run(60);
        const glm::vec3 later = walk.feet();
        if (c.slides) {
            EXPECT_GT(later.z - settled.z, 0.3f) << "down the slope, toward +Z";
            EXPECT_LT(later.y, settled.y - 0.3f);
            // A character that slides has contact with the slope but does not count as grounded.
            EXPECT_FALSE(walk.controller->record.grounded);
        } else {
            EXPECT_NEAR(later.z, settled.z, 0.02f);
            EXPECT_NEAR(later.y, settled.y, 0.02f);
            EXPECT_TRUE(walk.controller->record.grounded);
        }
    }
}

TEST(CharacterMovement, StaysCrouchedUnderALowCeilingUntilThereIsRoom) {
    // A slab from 1.3 m to 1.5 m over z in [-1, 1]: a crouched capsule (1.04 m) fits, a standing one (1.6 m) not.
    NodeItem ceiling = physics_node("ceiling", box_mesh({3.0f, 0.1f, 1.0f}), static_body(), {0, 1.4f, 0});
    Walk walk({0, 0.02f, 0}, {floor_node(), ceiling});
    walk.hold(input::Key::C, true);
    walk.run(10);
    // 0.65 of the standing 1.6 m gives the 1.04 m that fit under the slab.
    ASSERT_EQ(walk.controller->crouch_scale, std::optional(0.65f));
    walk.hold(input::Key::C, false);
    // C is up during these frames, so it is the lack of room alone that keeps the crouch.
    walk.run(10);
    EXPECT_EQ(walk.controller->crouch_scale, std::optional(0.65f)) << "no room to stand up";
    walk.hold(input::Key::W, true);
    walk.run(80);
    // The slab ends at z = -1; this far out the whole width of the capsule is clear of it.
    EXPECT_LT(walk.feet().z, -1.6f);
    EXPECT_FALSE(walk.controller->crouch_scale) << "clear of the ceiling";

    // The same key presses without a ceiling: two frames after the release the character stands,
    // so the long crouch above came from the slab.
    Walk open({0, 0.02f, 0}, {floor_node()});
    open.hold(input::Key::C, true);
    open.run(10);
    open.hold(input::Key::C, false);
    open.run(2);
    EXPECT_FALSE(open.controller->crouch_scale);
}

TEST(CharacterMovement, WalkingIntoADynamicBoxShovesItUnlessPushingIsOff) {
    for (const bool push : {true, false}) {
        // The crate is 0.6 m wide and rests on the floor, with its near face at z = -0.7.
        NodeItem crate = physics_node("crate", box_mesh({0.3f, 0.3f, 0.3f}), testing::dynamic_body(ColliderShape::Box),
                                      {0, 0.3f, -1.0f});
        Walk walk({0, 0.02f, 0}, {floor_node(), crate});
        walk.controller->record.collision.push_bodies = push;
        walk.run(20);
        // Read after the settling frames, so that movement of the crate while coming to rest is
        // left out.
        const float start = world_position(crate).z;
        walk.hold(input::Key::W, true);
        // Unhindered, the character would cover 1.8 m and pass the crate, so it has to meet it in
        // both cases.
        walk.run(60);
        if (push)
            EXPECT_LT(world_position(crate).z, start - 0.3f);
        else
            EXPECT_NEAR(world_position(crate).z, start, 0.05f);
        EXPECT_GT(walk.feet().z, world_position(crate).z) << "never through it";
    }
}

// Needs a filled slot: the handle is read without a check, so the tests using it name the clip
// when they build the walk.
bool running(const ComponentItem& clip) { return component::as<Animation>(*clip.read())->is_running(); }

TEST(CharacterMovement, OnlyAFallFasterThanTheFallSpeedEndsWithTheLandClip) {
    // From 5 m the character lands at about 9.9 m/s, from 0.5 m at about 3.1 m/s; the clip starts at 6.
    for (const auto& [height, lands] : std::vector<std::pair<float, bool>>{{5.0f, true}, {0.5f, false}}) {
        Walk walk({0, height, 0}, {floor_node()}, {}, {"Idle", "Fall_Land"});
        // Stops in the very frame of the landing, so the clip is checked as it starts. The limit
        // of 120 frames is two seconds, and a fall from 5 m takes about one.
        for (int i = 0; i < 120 && !walk.controller->record.grounded; ++i) walk.run(1);
        ASSERT_TRUE(walk.controller->record.grounded) << height;
        EXPECT_EQ(running(walk.controller->clips.land), lands) << height;
    }
}

TEST(CharacterMovement, TheJumpClipPlaysAtTheGravitysShareOfEarths) {
    // The expected speed is the gravity divided by 9.81, so half of it gives 0.5.
    for (const auto& [gravity, speed] : std::vector<std::pair<float, float>>{{9.81f, 1.0f}, {4.905f, 0.5f}}) {
        Walk walk({0, 0.05f, 0}, {floor_node()}, {}, {"Idle", "Jump"});
        walk.controller->record.gravity = gravity;
        walk.run(20);
        walk.hold(input::Key::Space, true);
        walk.run(1);
        ASSERT_TRUE(running(walk.controller->clips.jump));
        EXPECT_FLOAT_EQ(component::as<Animation>(*walk.controller->clips.jump.read())->speed, speed);
        // After one frame at 60 fps the speed has already lost a sixtieth of the gravity, about
        // 0.16 for 9.81.
        EXPECT_NEAR(walk.controller->movement.vertical_speed, walk.controller->record.jump_force - gravity / 60.0f, 1e-4f)
            << "gravity acts in the jump's own frame";
    }
}

TEST(CharacterMovement, JumpsTwiceInTheAirButNotAThirdTime) {
    Walk walk({0, 0.05f, 0}, {floor_node()});
    walk.run(20);
    ASSERT_TRUE(walk.controller->record.grounded);
    // The frame with the key up is needed: without it Space would stay held, and the next call
    // would not be a new press.
    auto tap_space = [&] {
        walk.hold(input::Key::Space, true);
        walk.run(1);
        walk.hold(input::Key::Space, false);
        walk.run(1);
    };
    tap_space();
    EXPECT_EQ(walk.controller->record.jumps, 1u);
    walk.run(10);
    tap_space();
    EXPECT_EQ(walk.controller->record.jumps, 2u);
    // Taken with the second jump under way. A third one would raise the speed again, whereas
    // gravity alone can but lower it.
    const float speed = walk.controller->movement.vertical_speed;
    tap_space();
    EXPECT_EQ(walk.controller->record.jumps, 2u);
    EXPECT_LT(walk.controller->movement.vertical_speed, speed) << "no third jump";
    walk.run(120);
    EXPECT_TRUE(walk.controller->record.grounded);
    // Landing sets the count back, which makes both jumps available again.
    EXPECT_EQ(walk.controller->record.jumps, 0u);
}

TEST(CharacterMovement, WalkingOffALedgeGivesNoAirJump) {
    // The top of the ledge is at y = 0 and its edge at z = -2. The walk of 2.7 m leads beyond it,
    // and there is no floor below to land on.
    NodeItem ledge = physics_node("ledge", box_mesh({2.0f, 1.0f, 2.0f}), static_body(), {0, -1.0f, 0});
    Walk walk({0, 0.05f, 0}, {ledge});
    walk.run(20);
    walk.hold(input::Key::W, true);
    walk.run(90);
    walk.hold(input::Key::W, false);
    ASSERT_FALSE(walk.controller->record.grounded);
    walk.hold(input::Key::Space, true);
    walk.run(1);
    // The press comes in the air without a jump from the ground before it, so it does not count as
    // a first or a second jump.
    EXPECT_EQ(walk.controller->record.jumps, 0u);
}

TEST(CharacterMovement, AParentWithoutAnInverseSkipsTheMoveAndLogs) {
    NodeItem flat = Node::create("flat");
    // The scale of zero in y flattens the parent's space, so its matrix has no inverse and a world
    // position cannot be turned into a local one.
    flat.write()->add_component(ComponentItem::make_as<Transformation>("Transformation", glm::vec3(0.0f),
                                                                       glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 1.0f)));
    Walk walk({0, 0, 0}, {}, flat);
    // The log may already hold such messages, so the count before the walk is compared with the
    // one after it.
    const std::size_t before = [] {
        std::size_t n = 0;
        for (const auto& r : console_log::snapshot()) n += r.message.find("cannot be inverted") != std::string::npos;
        return n;
    }();
    walk.hold(input::Key::W, true);
    walk.run(3);
    std::size_t after = 0;
    for (const auto& r : console_log::snapshot()) after += r.message.find("cannot be inverted") != std::string::npos;
    EXPECT_GT(after, before);
    const auto& t = *component::as<Transformation>(*walk.controller->transformation.read());
    // Exactly zero: the skipped move must not leave even a small or undefined value in the
    // transformation.
    EXPECT_EQ(t.data().position, glm::vec3(0.0f));
}

TEST(CharacterMovement, ADroppedControllerStopsItsClips) {
    Walk walk({0, 0.05f, 0}, {floor_node()}, {}, {"Idle", "Walk"});
    walk.run(5);
    walk.hold(input::Key::W, true);
    walk.run(5);
    // A handle of its own, so the clip can still be examined after the controller is gone.
    const ComponentItem clip = walk.controller->clips.walk;
    ASSERT_TRUE(running(clip));
    // Dropping the controller has to stop its clips at once; the checks that follow use the copied
    // handle and come before any further frame.
    walk.scene.controllers.clear();
    EXPECT_FALSE(running(clip));
    EXPECT_EQ(component::as<Animation>(*clip.read())->weight, 0.0f);
    walk.run(5);
    EXPECT_FALSE(running(clip)) << "nothing plays it on";
}

TEST(CharacterMovement, LeavingPlayStandsTheCharacterUpAndShowsIt) {
    Walk walk({0, 0.02f, 0}, {floor_node()});
    walk.hold(input::Key::C, true);
    walk.run(3);
    ASSERT_TRUE(walk.controller->crouch_scale);
    // Hidden by hand, as first person would do it, so that the next call has something to undo.
    walk.hero.write()->settings.visible = false;
    // Called directly and with no frame after it, so the standing up, the showing and the reset of
    // the speed all happen within this call.
    walk.controller->run_mode_changed(walk.scene, 3, 1);
    EXPECT_FALSE(walk.controller->crouch_scale);
    EXPECT_TRUE(walk.hero.read()->settings.visible);
    EXPECT_EQ(walk.controller->movement.vertical_speed, 0.0f);
}

TEST(CharacterMovement, RisesUpThroughAOneSidedFloorAndStandsOnItsFront) {
    struct Case {
        const char* name;
        BodyType type;
        bool one_sided;
    };
    // Static and kinematic bodies are both tried, each with one side and with two, since the rule
    // must not depend on the body type.
    for (const Case& c : {Case{"level floor", BodyType::Static, true}, Case{"two-sided level floor", BodyType::Static, false},
                          Case{"kinematic plate", BodyType::Kinematic, true},
                          Case{"two-sided kinematic plate", BodyType::Kinematic, false}}) {
        PhysicsSettings settings = static_body(ColliderShape::TriMesh);
        settings.body_type = c.type;
        settings.one_sided_meshes = c.one_sided;
        // The capsule's top starts 0.4 below the floor's back.
        Walk walk({0, -2.0f, 0}, {physics_node("floor", flat_mesh(5.0f), settings, {0, 0, 0})});
        // Flying makes Space a steady rise instead of a jump.
        walk.controller->record.fly_mode = true;
        walk.hold(input::Key::Space, true);
        walk.run(100);  // 3 m up at 0.03 a frame
        walk.hold(input::Key::Space, false);
        if (!c.one_sided) {
            // The feet plus the capsule's 1.6 m are its top, which must still be below the floor
            // at y = 0.
            EXPECT_LT(walk.feet().y + 1.6f, 0.0f) << "a two-sided floor stops it from below: " << c.name;
            continue;
        }
        // Three metres up from -2 would put the feet at 1, so 0.5 shows that they are through the
        // floor, with some slack.
        EXPECT_GT(walk.feet().y, 0.5f) << "nothing holds it back from behind: " << c.name;
        // With flying off it falls back onto the floor it came through, and this time that floor
        // has to carry it.
        walk.controller->record.fly_mode = false;
        walk.run(90);
        EXPECT_TRUE(walk.controller->record.grounded) << "it lands on the floor's front: " << c.name;
        EXPECT_NEAR(walk.feet().y, 0.0f, 0.01f) << c.name;
    }
}

TEST(CharacterMovement, StandsUpThroughTheBackOfAOneSidedDeckOverIt) {
    for (const bool one_sided : {true, false}) {
        PhysicsSettings settings = static_body(ColliderShape::TriMesh);
        settings.one_sided_meshes = one_sided;
        // Front up at 1.4 m: a crouched capsule (1.04 m) fits below, a standing one (1.6 m) reaches through.
        Walk walk({0, 0.02f, 0}, {floor_node(), physics_node("deck", flat_mesh(3.0f), settings, {0, 1.4f, 0})});
        walk.hold(input::Key::C, true);
        walk.run(10);
        ASSERT_EQ(walk.controller->crouch_scale, std::optional(0.65f));
        walk.hold(input::Key::C, false);
        walk.run(10);
        // A deck with one side does not stop the standing up, so the scale is gone; one with two
        // sides keeps the crouch like a ceiling.
        EXPECT_EQ(walk.controller->crouch_scale.has_value(), !one_sided) << one_sided;
        // Reaching through the deck must not lift the character onto it either.
        EXPECT_NEAR(walk.feet().y, 0.0f, 0.01f) << "it stays on the floor: " << one_sided;
    }
}

TEST(CharacterMovement, AnInPlaceTurnClipKeepsPaceWithTheTurnAndNeverPlaysBackwards) {
    Walk walk({0, 0.05f, 0}, {floor_node()}, {}, {"Idle", "Turn_Left"});
    walk.controller->record.control_mode = CharControlMode::CameraRelative;
    // The clip turns the hips 1.6 rad in 2 s: 0.8 rad/s of its own.
    NodeItem hips = Node::create("Hips");
    hips.write()->add_component(ComponentItem::make_as<Joint>("Hips"));
    // The joint has to hang below the hero, so that the clip turns a part of this character.
    Node::add_child(walk.hero, hips);
    {
        auto c = walk.controller->clips.turn_left.write();
        auto* clip = component::as<Animation>(*c);
        AnimationChannel turn;
        turn.times = {0.0f, 2.0f};
        const glm::quat end = glm::angleAxis(1.6f, glm::vec3(0, 1, 0));
        // The keys are stored as x, y, z, w, so the first one is no rotation and the second is the
        // full 1.6 rad.
        turn.rotations = {{0, 0, 0, 1}, {end.x, end.y, end.z, end.w}};
        turn.target = RefOrValue<NodeItem>::value(hips);
        clip->channels = {turn};
        clip->to = clip->duration = 2.0f;
    }
    // The channels were filled in after the controller had been built, so the in-place handling
    // has to run again before the clip has a turn rate.
    walk.controller->apply_in_place();
    ASSERT_TRUE(component::as<Animation>(*walk.controller->clips.turn_left.read())->in_place_turn_rate());
    auto* orbit = dynamic_cast<TargetRotationController*>(walk.scene.cameras[0].controller.get());
    ASSERT_NE(orbit, nullptr);
    // Ten seconds in: a slowed clip's start lies seconds back, and the clock cannot go below zero.
    walk.run(600);
    orbit->data.alpha = 1.5f;
    // A reference to the live clip, so its speed and time can be followed from frame to frame.
    const auto& clip = *component::as<Animation>(*walk.controller->clips.turn_left.read());
    walk.run(1);
    ASSERT_TRUE(running(walk.controller->clips.turn_left));
    // The turn's rate is the gap times idle_turn_speed (2 per second); the clip plays at its share of 0.8.
    EXPECT_NEAR(clip.speed, 1.5f * 2.0f / 0.8f, 0.01f) << "from the first frame of the turn";
    float position = clip.current_time;
    for (int i = 0; i < 80 && running(walk.controller->clips.turn_left); ++i) {
        walk.run(1);
        // As the gap shrinks, the clip slows down. Its position must still not step back, however
        // its start is recalculated.
        EXPECT_GE(clip.current_time, position - 1e-4f) << "frame " << i;
        position = clip.current_time;
    }
    // Shows that the clip really advanced; one standing still would pass the checks in the loop as
    // well.
    EXPECT_GT(position, 0.5f);
}

TEST(CharacterMovement, APlatformCarriesItByItsMoveOfEachFrameAlsoWithPhysicsOff) {
    PhysicsSettings kinematic = testing::dynamic_body(ColliderShape::Box);
    kinematic.body_type = BodyType::Kinematic;
    // The half height of 0.1 around y = -0.1 puts the top of the platform at 0, just below the
    // starting feet.
    NodeItem platform = physics_node("platform", box_mesh({3.0f, 0.1f, 3.0f}), kinematic, {0, -0.1f, 0});
    Walk walk({0, 0.02f, 0}, {platform});
    walk.run(20);
    // The carrying depends on the controller knowing the body it stands on, so this has to hold
    // before physics is switched off.
    ASSERT_TRUE(walk.controller->movement.ground_body);
    walk.controller->record.physics = false;
    const float x = walk.feet().x;
    for (int frame = 1; frame <= 10; ++frame) {
        auto t = component::find_transformation(platform.read()->components).write();
        component::as<Transformation>(*t)->set_from_matrix(
            glm::translate(glm::mat4(1.0f), glm::vec3(0.02f * static_cast<float>(frame), -0.1f, 0)));
        // The write lock is released before the frame runs, because that frame needs the
        // platform's new pose.
        t.unlock();
        walk.run(1);
    }
    // Ten frames of 0.02 make 0.2. The tolerance is a little more than one frame's move.
    EXPECT_NEAR(walk.feet().x - x, 0.2f, 0.03f) << "0.02 a frame, as the platform went";
}

TEST(CharacterMovement, TheCameraPivotTakesTheEyeHeightWhenZoomedIntoFirstPerson) {
    Walk walk({0, 0.05f, 0}, {floor_node()});
    walk.controller->record.control_mode = CharControlMode::CameraRelative;
    // With the automatic height off, the pivot uses the offset set on the next line, which differs
    // from the eye height so the two can be told apart.
    walk.controller->record.camera.follow_auto = false;
    walk.controller->record.camera.follow_offset = 1.0f;
    walk.controller->record.camera.eye_offset = 1.6f;
    auto* orbit = dynamic_cast<TargetRotationController*>(walk.scene.cameras[0].controller.get());
    ASSERT_NE(orbit, nullptr);
    walk.run(2);
    EXPECT_FLOAT_EQ(orbit->data.offset.y, 1.0f) << "third person: the follow height";
    // Zooming in all the way is what switches to first person; the character is hidden along with
    // it.
    orbit->data.radius = 0.0f;
    walk.run(2);
    EXPECT_FLOAT_EQ(orbit->data.offset.y, 1.6f) << "first person: the eyes";
    EXPECT_FALSE(walk.hero.read()->settings.visible);

    // The camera is still at radius zero here, so the new perspective has to push it back out by
    // itself and return the pivot to the follow height.
    walk.controller->record.perspective = CharPerspective::ThirdPersonOnly;
    walk.run(2);
    EXPECT_FLOAT_EQ(orbit->data.radius, 6.0f) << "a perspective set while playing holds at once";
    EXPECT_FLOAT_EQ(orbit->data.offset.y, 1.0f);
}

}  // namespace
}  // namespace tavik
