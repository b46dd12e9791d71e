// The shots' aiming, the oil slicks, the vehicle modifiers and the effects of
// the weapons that act on the cars themselves, on real cars in a Bullet world.
#include <vector>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "game/weapons/shots_fixture.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "weapons/car_effects.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"
#include "weapons/target_markers.hpp"

namespace tavik_quil::weapons {
namespace {

// The forward vector is stored as given, so callers pass a unit vector. The other members keep
// their defaults.
CarPose pose_at(glm::vec3 position, glm::vec3 forward = {0, 0, -1}) {
    CarPose pose;
    pose.position = position;
    pose.forward = forward;
    return pose;
}

// The shooter is put in front of the listed cars as index 0, so the expected targets count from 1:
// the first of the others is 1, the second 2.
TEST(ChooseTarget, DistanceConeAndTies) {
    struct Case {
        const char* what;
        std::vector<CarPose> others;
        std::optional<std::size_t> target;
    };
    // With a distance of 10 the car stands at about (8.66, 0, -5), well within range, so the angle
    // alone rules it out.
    const float cos60 = 0.5f;
    const float sin60 = std::sqrt(1.0f - cos60 * cos60);
    const std::vector<Case> cases{
        {"a car 1 m ahead is too close", {pose_at({0, 0, -1})}, std::nullopt},
        {"a car 50 m ahead is too far", {pose_at({0, 0, -50})}, std::nullopt},
        {"a car just inside both ends", {pose_at({0, 0, -1.01f}), pose_at({0, 0, -49.9f})}, 1},
        {"a dot product of exactly 0.5 is out", {pose_at({10 * sin60, 0, -10 * cos60})}, std::nullopt},
        {"a car behind is out", {pose_at({0, 0, 10})}, std::nullopt},
        {"the lower score wins", {pose_at({0, 0, -20}), pose_at({3, 0, -10})}, 2},
        {"a tie goes to the lower index", {pose_at({2, 0, -10}), pose_at({-2, 0, -10})}, 1},
    };
    for (const Case& c : cases) {
        std::vector<CarPose> poses{pose_at({0, 0, 0})};
        poses.insert(poses.end(), c.others.begin(), c.others.end());
        EXPECT_EQ(shots::choose_target(poses, 0), c.target) << c.what;
    }
    // A car 10 m dead ahead would be chosen; being inactive is what takes it out.
    std::vector<CarPose> finished{pose_at({0, 0, 0}), pose_at({0, 0, -10})};
    finished[1].active = false;
    EXPECT_EQ(shots::choose_target(finished, 0), std::nullopt);
}

TEST(ShotGeometry, TurnTowardsAndLookRotation) {
    // The directions are 90 degrees (1.57 rad) apart, more than the 0.5 rad step, so the turn
    // stops 0.5 rad from where it started.
    const glm::vec3 turned = shots::turn_towards({1, 0, 0}, {0, 0, 1}, 0.5f);
    EXPECT_NEAR(std::acos(glm::dot(turned, glm::vec3(1, 0, 0))), 0.5f, 1e-4f);
    // Here the goal is about 0.01 rad away, within the step, and comes back exactly as given,
    // without being normalised.
    EXPECT_EQ(shots::turn_towards({1, 0, 0}, {1, 0.01f, 0}, 0.5f), glm::vec3(1, 0.01f, 0));
    // The rotation carries the model's +y axis onto the direction, whose length of 2 does not
    // matter. A zero direction gives the identity.
    const glm::vec3 up = shots::look_rotation({0, 0, -2}) * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.z, -1.0f, 1e-5f);
    EXPECT_EQ(shots::look_rotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
}

TEST(OilSlicks, RadiusGrowsFromAThirdOfAMetreToItsSizeAndThe49thRemovesTheOldest) {
    OilSlick slick;
    slick.size = 1.25f;
    EXPECT_FLOAT_EQ(slick.radius(), 0.3f);
    slick.age = 1.0f;
    // The gap between 0.3 and the full size shrinks by e for each second of age: 1.25 - 0.368 *
    // 0.95 is about 0.90 after one second.
    EXPECT_NEAR(slick.radius(), 1.25f - std::exp(-1.0f) * 0.95f, 1e-6f);
    slick.age = 30.0f;
    EXPECT_NEAR(slick.radius(), 1.25f, 1e-6f);

    Shots shots(1, "assets", 1);
    for (int i = 0; i < 49; ++i) {
        OilSlick next;
        // The spin serves as a tag from 0 to 48, to tell which slick was dropped: tag 0 must be
        // gone and the rest still in order.
        next.spin = static_cast<float>(i);
        effects::add_oil_slick(shots, next);
    }
    ASSERT_EQ(shots.oil_slicks.size(), max_oil_slicks);
    EXPECT_EQ(shots.oil_slicks.front().spin, 1.0f);
    EXPECT_EQ(shots.oil_slicks.back().spin, 48.0f);
}

TEST(VehicleModifiers, ZapTurboAndOiledWheels) {
    CarShotState state;
    EXPECT_EQ(effects::modifiers_for(state).power, 1.0f);
    state.zap = 1.0f;
    state.turbo = 4.0f;
    state.wheel_oil = {0.0f, 1.1f, 0.2f};
    const tavik::VehicleModifiers zapped = effects::modifiers_for(state);
    // A zap takes all the power even with the turbo running, whereas the top speed keeps both
    // factors: 0.33 * 1.2 = 0.396.
    EXPECT_FLOAT_EQ(zapped.power, 0.0f);
    EXPECT_FLOAT_EQ(zapped.top_speed, 0.33f * 1.2f);
    EXPECT_EQ(zapped.wheel_grip.size(), 3u);
    EXPECT_FLOAT_EQ(zapped.wheel_grip[0], 1.0f);
    // 1.1 is half of the 2.2 a wheel gets from a slick, which leaves a grip of 0.5 * 0.49 + 0.06 =
    // 0.305. The slide is already full at this amount and is halved at 0.2.
    EXPECT_FLOAT_EQ(zapped.wheel_grip[1], 0.5f * 0.49f + 0.06f);
    EXPECT_FLOAT_EQ(zapped.wheel_slide[1], 1.0f);
    EXPECT_FLOAT_EQ(zapped.wheel_slide[2], 0.5f);
    state.zap = 0.0f;
    // With the zap gone the same turbo counts again: 1 + 0.9 * 0.5 = 1.45.
    EXPECT_FLOAT_EQ(effects::modifiers_for(state).power, 1.0f + 0.9f * 0.5f);
}

struct CarEffectsTest : testing::ShotsWorld {};

TEST_F(CarEffectsTest, GlobalPulseZapsImmuneCarsButNotTheShooter) {
    add_car({0, 0.2f, 0});
    add_car({4, 0.2f, 0});
    add_car({-4, 0.2f, 0});
    Shots& shots = make_shots();
    // Immunity does not hold against this weapon: the car still gets the full 3 s below.
    shots.cars[1].zap_immunity = 2.0f;
    shots.fire(scenes.engine, racers, 0, WeaponKind::GlobalPulse);
    EXPECT_EQ(shots.cars[0].zap, 0.0f);
    EXPECT_EQ(shots.cars[1].zap, 3.0f);
    EXPECT_EQ(shots.cars[2].zap, 3.0f);
    EXPECT_FLOAT_EQ(shots.global_flash, 0.3f);
    update(0.1f);
    EXPECT_FLOAT_EQ(shots.global_flash, 0.2f);
    // The zap runs out into 2.5 s of immunity; an Electro Pulse then leaves the car alone.
    update(3.0f);
    EXPECT_EQ(shots.cars[2].zap, 0.0f);
    // The zap had 2.9 s left when the 3 s step came. The extra 0.1 s is not taken off the
    // immunity, which starts whole.
    EXPECT_FLOAT_EQ(shots.cars[2].zap_immunity, 2.5f);
}

TEST_F(CarEffectsTest, TurboBatteryEndsAZapWithImmunityElseRunsEightSeconds) {
    add_car({0, 0.2f, 0});
    Shots& shots = make_shots();
    shots.cars[0].zap = 1.0f;
    shots.fire(scenes.engine, racers, 0, WeaponKind::TurboBattery);
    // The battery is used up by the cure: the zap ends and no turbo starts. The second one finds
    // no zap and gives the turbo.
    EXPECT_EQ(shots.cars[0].zap, 0.0f);
    EXPECT_FLOAT_EQ(shots.cars[0].zap_immunity, 2.5f);
    EXPECT_EQ(shots.cars[0].turbo, 0.0f);
    shots.fire(scenes.engine, racers, 0, WeaponKind::TurboBattery);
    EXPECT_FLOAT_EQ(shots.cars[0].turbo, 8.0f);
}

TEST_F(CarEffectsTest, AnElectroPulseArcsToCloseCarsAndZapsThoseNotImmune) {
    add_car({0, 0.2f, 0});
    add_car({2.5f, 0.2f, 0});
    add_car({-2.5f, 0.2f, 0});
    add_car({0, 0.2f, 8.0f});  // out of reach
    Shots& shots = make_shots();
    shots.cars[2].zap_immunity = 2.0f;
    shots.fire(scenes.engine, racers, 0, WeaponKind::ElectroPulse);
    ASSERT_TRUE(shots.electro_arcs);
    EXPECT_EQ(shots.electro_arcs->node.read()->name, "blue_arcs") << "in the blue arc's model";
    EXPECT_FLOAT_EQ(shots.cars[0].electro, 9.0f);
    update(0.1f);
    // The immune car gets an arc too, so there are two arcs but one zap.
    EXPECT_EQ(shots.arcs.size(), 2u);
    // The zap still reads its full 3 s, so the step that gives it does not also count it down.
    EXPECT_FLOAT_EQ(shots.cars[1].zap, 3.0f);
    EXPECT_EQ(shots.cars[2].zap, 0.0f);
    EXPECT_EQ(shots.cars[3].zap, 0.0f);
    // 8.9 s of the pulse are left, so this step runs it out; the arcs are checked after one more
    // short step.
    update(9.0f);
    update(0.1f);
    EXPECT_EQ(shots.cars[0].electro, 0.0f);
    EXPECT_TRUE(shots.arcs.empty());
}

// Without the blue arc's model there is no arc to see, but the pulse still zaps.
TEST_F(CarEffectsTest, AnElectroPulseWithoutItsArcModelStillZaps) {
    // The fixture's SetUp wrote this model, so it has to go before the pulse is fired and looks
    // for it.
    std::filesystem::remove(folder / "models" / "lightning_blue.glb");
    add_car({0, 0.2f, 0});
    add_car({2.5f, 0.2f, 0});
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::ElectroPulse);
    EXPECT_FALSE(shots.electro_arcs);
    // The flag is set although nothing was loaded, which tells a failed attempt from one not yet
    // made.
    EXPECT_TRUE(shots.electro_arcs_tried);
    update(0.1f);
    EXPECT_EQ(shots.arcs.size(), 1u);
    EXPECT_FLOAT_EQ(shots.cars[1].zap, 3.0f);
}

TEST_F(CarEffectsTest, OilDropsBehindTheCarAndOilsTheWheelsThatTouchIt) {
    const std::size_t dropper = add_car({0, 0.2f, 0});
    const std::size_t other = add_car({4.0f, 0.2f, 0});
    // The cars are placed at y = 0.2; the physics has to bring their wheels to the floor before
    // slicks and wheels can meet.
    play(30);
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, dropper, WeaponKind::OilSlick);
    update(0.1f);
    ASSERT_EQ(shots.oil_slicks.size(), 1u);
    EXPECT_FLOAT_EQ(shots.oil_slicks[0].size, 1.25f);
    EXPECT_NEAR(shots.oil_slicks[0].position.y, 0.0f, 1e-3f);
    EXPECT_GT(shots.oil_slicks[0].position.z, 0.0f) << "behind a car whose nose points to -z";
    update(0.1f);
    EXPECT_EQ(shots.oil_slicks.size(), 1u) << "a standing car drops no more within 0.62 m";
    // The dropper's own slick counts only once older than 1.5 s; another car's wheels at once.
    EXPECT_EQ(shots.cars[dropper].wheel_oil, std::vector<float>(4, 0.0f));
    OilSlick under_other = shots.oil_slicks[0];
    under_other.dropper = dropper;
    under_other.position = glm::vec3(4.0f, 0.0f, 0.0f);
    // At age 5 the radius is about 2.98, so the slick reaches from its centre at x = 4 to about x
    // = 1.02: under the whole of the other car but not under the dropper.
    under_other.size = 3.0f;
    under_other.age = 5.0f;
    shots.oil_slicks.push_back(under_other);
    update(0.1f);
    EXPECT_EQ(shots.cars[other].wheel_oil, std::vector<float>(4, 2.2f));
    // The wheels are judged by the slick as it was before the step. It was at most 0.3 s old then,
    // so the dropper's wheels stay dry here, and the next step is the first to see it older than
    // 1.5 s.
    update(1.5f);
    EXPECT_EQ(shots.cars[dropper].wheel_oil[2], 0.0f);
    update(0.1f);
    EXPECT_FLOAT_EQ(shots.cars[dropper].wheel_oil[2], 2.2f) << "its rear wheels stand in its own slick now";
    // At most 29.9 s have passed since the first slick was dropped, and the copy started 5 s old;
    // both have reached the end of their life.
    update(28.0f);
    EXPECT_TRUE(shots.oil_slicks.empty());
}

TEST_F(CarEffectsTest, ABombPassedBetweenTwoTouchingCarsIsBlockedForThreeSeconds) {
    add_car({0, 0.2f, 0});
    add_car({1.62f, 0.2f, 0});  // no physics step: the cars stay where they were put
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::PuttyBomb);
    ASSERT_TRUE(shots.cars[0].bomb);
    EXPECT_FLOAT_EQ(shots.cars[0].fuse, 10.0f);
    shots.cars[0].fuse = 9.0f;
    shots.fire(scenes.engine, racers, 0, WeaponKind::PuttyBomb);  // a second bomb only resets the fuse
    EXPECT_FLOAT_EQ(shots.cars[0].fuse, 10.0f);

    update(0.1f);
    ASSERT_TRUE(shots.cars[1].bomb);
    EXPECT_FALSE(shots.cars[0].bomb);
    EXPECT_NEAR(shots.cars[1].fuse, 9.8f, 1e-5f);  // both cars' turns of the frame burned it
    // The block is on the giver and starts whole, not shortened by the step in which the bomb
    // changed hands.
    EXPECT_FLOAT_EQ(shots.cars[0].bomb_cooldown, 3.0f);
    // 2.8 s of the 3 s block pass here and 0.15 s in the step after the check, leaving 0.05 s for
    // the last step to end. The fuse still has over 6 s, so no blast comes in between.
    for (int i = 0; i < 28; ++i) update(0.1f);
    EXPECT_TRUE(shots.cars[1].bomb) << "the giver cannot take it back within 3 s";
    update(0.15f);
    update(0.1f);
    EXPECT_TRUE(shots.cars[0].bomb);
    EXPECT_FALSE(shots.cars[1].bomb);
}

TEST_F(CarEffectsTest, TheFuseRunsOutIntoABlastThatThrowsTheCarUp) {
    add_car({0, 0.2f, 0});
    play(30);
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::PuttyBomb);
    // This leaves 0.05 s of the 10 s fuse, so the bomb is still carried at a progress of 0.995 and
    // the next step sets it off.
    update(9.95f);
    EXPECT_TRUE(shots.cars[0].bomb);
    EXPECT_NEAR(shots.cars[0].bomb_progress, 0.995f, 1e-4f);
    update(0.1f);
    EXPECT_FALSE(shots.cars[0].bomb);
    auto scene = scenes.engine.scene(scene_id);
    // The velocity is read with no play() after the blast, so gravity and the floor have not
    // changed it yet.
    EXPECT_GT((*scene)->physics_world->body_state(racers[0].node_id)->linear_velocity.y, 5.0f);
}

TEST_F(CarEffectsTest, AMissingFuseSoundIsWarnedAboutOnceNotEveryFrameItBurns) {
    // The fixture's assets have no sounds folder: no "fuse", "shock" and the rest.
    add_car({0, 0.2f, 0});
    // At 10 m the cars do not touch, so the first bomb stays with car 0.
    add_car({10, 0.2f, 0});
    // The watch starts before the shots are made and fired, so a warning from the first attempt is
    // counted as well.
    const tavik::testing_support::LogWatch log;
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::PuttyBomb);
    for (int i = 0; i < 60; ++i) update(1.0f / 60.0f);
    ASSERT_TRUE(shots.cars[0].bomb);
    shots.fire(scenes.engine, racers, 1, WeaponKind::PuttyBomb);  // another car's bomb: the same sound
    for (int i = 0; i < 60; ++i) update(1.0f / 60.0f);
    // The 120 steps, with two cars carrying bombs, give one line: the warning is kept to once per
    // sound, not per car or bomb.
    EXPECT_EQ(testing::lines_with(log, "sounds: fuse - "), 1u);
    EXPECT_FALSE(shots.cars[0].fuse_sound) << "the bomb burns without it";
}

}  // namespace
}  // namespace tavik_quil::weapons

namespace tavik_quil::weapons {
namespace {

TEST(TargetMarkers, APlayersLockOnShowsWhereItsCameraSeesTheTarget) {
    testing::RaceFixture fixture;
    fixture.add(PlayerDriver{0}, {0, 0, 0});
    fixture.add(BotDriver{}, {0, -0.2f, -10});
    fixture.add(BotDriver{}, {0, 0, 20});
    tavik::Camera camera("player");
    camera.set_eye_and_dir({0, 0, 5}, {0, 0, -1});
    camera.set_viewport_and_resolution({0, 0, 1, 1}, 640, 480);
    // The id is copied now because the camera is moved from on the next line.
    const std::uint32_t camera_id = camera.id;
    fixture.scene.cameras.push_back(std::move(camera));
    // The cell ties player 0 to the camera through which its marker is worked out.
    fixture.race.screen_cells.push_back({0, camera_id, {}});

    Shots shots(0, "assets", 3);
    // One entry per racer: car 0 aims at car 1, car 1 at nothing, and car 2, a bot, at car 0.
    shots.lock_on = {1, std::nullopt, 0};
    const std::vector<TargetMarker> markers = target_markers(shots, fixture.scene, fixture.race);
    ASSERT_EQ(markers.size(), 1u) << "the bot's own lock-on shows nothing";
    // The camera looks level along y = 0 and the target stands at y = -0.2, so a marker in the
    // exact middle means the point shown lies 0.2 above the car's position.
    EXPECT_NEAR(markers[0].x, 0.5f, 1e-4f);
    EXPECT_NEAR(markers[0].y, 0.5f, 1e-4f);
    // Car 2 is at z = 20, while the camera at z = 5 looks toward -z.
    shots.lock_on[0] = 2;  // behind the camera
    EXPECT_TRUE(target_markers(shots, fixture.scene, fixture.race).empty());
}

}  // namespace
}  // namespace tavik_quil::weapons
