// The shots in flight in a headless Bullet world with a floor, a wall and real
// cars: balloons bouncing, shockwaves turning, fireworks, ball bearings and
// clone pickups running out.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "game/weapons/shots_fixture.hpp"
#include "level/node_extras.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {
namespace {

// Adds hand-placed shots to the world of ShotsWorld, so a test can choose the exact position,
// velocity and budget. Tests that need a weapon's own start values go through shots.fire instead.
struct FlightsTest : testing::ShotsWorld {
    // Puts the node in the scene so that in_scene can later tell whether the shot took it away.
    // The handle names the same node after the shot is copied into a list, so a test can still ask
    // about it once the list entry is gone.
    ShotNode plain_node(const std::string& name, glm::vec3 position) {
        tavik::NodeItem node = tavik::Node::create(name);
        node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
        // glm::quat takes w first, so this is no rotation.
        shots::set_transform(node, position, glm::quat(1, 0, 0, 0), glm::vec3(1));
        auto scene = scenes.engine.scene(scene_id);
        (*scene)->add_node(node);
        return {node, {}};
    }
};

// In 0.1 s the balloon would go 1.2 along x, from 5 to 6.2, but the wall turns it back short of 6.
// Its normal speed 12 comes back as 12 * 0.5 = 6 the other way, its speed along the wall 4 becomes
// 3.4, and the bounce takes the normal speed off the budget: 20 - 12 = 8.
TEST_F(FlightsTest, ABalloonKeepsMostOfItsTangentialSpeedAndBouncesAtHalfItsNormalSpeed) {
    Shots& shots = make_shots();
    WaterBalloon balloon;
    balloon.balloon = plain_node("balloon", {5.0f, 2.0f, 0.0f});
    balloon.position = {5.0f, 2.0f, 0.0f};
    balloon.velocity = {12.0f, 0.0f, 4.0f};
    balloon.bounce_budget = 20.0f;
    shots.balloons.push_back(balloon);
    update(0.1f);
    ASSERT_EQ(shots.balloons.size(), 1u);
    const glm::vec3 v = shots.balloons[0].velocity;
    EXPECT_NEAR(v.x, -6.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.85f * 4.0f, 1e-4f);
    EXPECT_NEAR(shots.balloons[0].bounce_budget, 8.0f, 1e-4f);
    EXPECT_LT(shots.balloons[0].position.x, 6.0f - 0.1f);
    // The next hit costs more than the budget left: it bursts.
    shots.balloons[0].velocity = {12.0f, 0.0f, 0.0f};
    // The position is put back too, so that the balloon reaches the wall again within the one
    // step, at 12 against the 8 left.
    shots.balloons[0].position = {5.0f, 2.0f, 0.0f};
    update(0.1f);
    EXPECT_TRUE(shots.balloons.empty());
    // A burst has to remove the node from the scene as well as the entry from the list.
    EXPECT_FALSE(in_scene(balloon.balloon.node));
}

// One wave heads for the wall and one for the ramp. Both checks expect x = -1 for opposite
// reasons: the first wave starts at +1 and is reversed, the second starts at -1 and keeps its way.
TEST_F(FlightsTest, AShockwaveTurnsOffWallsButNotOffRamps) {
    // A ramp rising toward -x at 30 degrees: its normal's y is 0.87.
    tavik::NodeItem ramp = tavik::testing::physics_node(
        "ramp", tavik::testing::box_mesh({2.0f, 0.2f, 2.0f}), tavik::testing::static_body(tavik::ColliderShape::Box),
        {0, 0, 0});
    // The box is turned about its own centre and then moved to x = -5. Turning by -30 degrees
    // about z takes the up vector to (0.5, 0.87, 0), so a wave moving toward -x goes uphill.
    const glm::mat4 pose = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(-5.0f, 0.0f, 0.0f)),
                                       glm::radians(-30.0f), glm::vec3(0, 0, 1));
    // The pose is written before the node is handed to the physics world, so that the body is made
    // from the tilted transform.
    tavik::component::as<tavik::Transformation>(*tavik::component::find_transformation(ramp.read()->components).write())
        ->set_from_matrix(pose);
    {
        auto scene = scenes.engine.scene(scene_id);
        (*scene)->add_node(ramp);
        (*scene)->physics_world->add_nodes((*scene)->nodes);  // the whole scene, as its node scan hands it
    }
    Shots& shots = make_shots();
    for (const glm::vec3 direction : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)}) {
        Shockwave wave;
        wave.sprites = {plain_node("sprite", {}), plain_node("sprite", {})};
        wave.owner = 99;
        wave.position = direction.x > 0 ? glm::vec3(5.0f, 0.8f, 0.0f) : glm::vec3(-5.0f, 0.8f, 0.0f);
        wave.direction = direction;
        shots.shockwaves.push_back(wave);
    }
    update(0.02f);
    ASSERT_EQ(shots.shockwaves.size(), 2u);
    EXPECT_NEAR(shots.shockwaves[0].direction.x, -1.0f, 1e-5f) << "the wall turns it back";
    EXPECT_NEAR(shots.shockwaves[1].direction.x, -1.0f, 1e-5f) << "the ramp does not turn it";
    // It ends after 2 s with its sprite growing and its burst.
    for (int i = 0; i < 100 && !shots.shockwaves.empty(); ++i) update(0.02f);
    // The loop adds at most 100 * 0.02 = 2 s to the first step, so a wave that never ended would
    // fail here and not hang the test.
    EXPECT_TRUE(shots.shockwaves.empty());
    EXPECT_EQ(shots.sprites.size(), 2u);
}

TEST_F(FlightsTest, AShockwavesSpritesFaceTheNearestCameraHolder) {
    Shots& shots = make_shots();
    tavik::NodeItem holder = plain_node("camera holder", {0.0f, 0.8f, 10.0f}).node;
    {
        // The camera is tied to a node, so its place in the world comes from the holder, 10 away
        // along z.
        auto scene = scenes.engine.scene(scene_id);
        (*scene)->cameras.front().node = tavik::RefOrValue<tavik::NodeItem>::value(holder);
    }
    Shockwave wave;
    wave.sprites = {plain_node("sprite", {}), plain_node("sprite", {})};
    wave.owner = 99;
    wave.position = {0.0f, 0.8f, 0.0f};
    wave.direction = {1, 0, 0};
    shots.shockwaves.push_back(wave);
    update(0.001f);
    // The local wave was copied into the list, but its sprite handles still name the nodes that
    // the update turns.
    const glm::mat4 world = wave.sprites[0].node.read()->world_transform();
    // Column 1 of the matrix is the sprite's local y axis in the world, the side that must face
    // the camera. Normalizing takes the sprite's scale out.
    const glm::vec3 facing = glm::normalize(glm::vec3(world[1]));
    ASSERT_EQ(shots.shockwaves.size(), 1u);
    // Measured from the wave in the list, which has moved during the step; the local copy still
    // has the start position.
    const glm::vec3 wanted = glm::normalize(glm::vec3(0.0f, 0.8f, 10.0f) - shots.shockwaves[0].position);
    EXPECT_NEAR(glm::dot(facing, wanted), 1.0f, 1e-3f);
}

// The wave starts between a car and a kinematic lift, both in the racer list and both about 3 to 4
// away, so the body type and not the distance decides who is pushed.
TEST_F(FlightsTest, AShockwavePushesOnlyDynamicBodies) {
    const std::size_t shooter = add_car({0, 0.2f, 6.0f});
    const std::size_t target = add_car({-3, 0.2f, 0.0f});
    tavik::NodeItem lift = tavik::testing::physics_node("lift", tavik::testing::box_mesh(glm::vec3(0.3f)),
                                                        tavik::testing::dynamic_body(tavik::ColliderShape::Box),
                                                        {3.0f, 3.0f, 0.0f});
    // Set before add_nodes, so that the body is created as a kinematic one.
    lift.write()->settings.physics.body_type = tavik::BodyType::Kinematic;
    {
        auto scene = scenes.engine.scene(scene_id);
        (*scene)->add_node(lift);
        (*scene)->physics_world->add_nodes((*scene)->nodes);
    }
    // Third in the list after the two cars, hence velocity(2) below.
    racers.emplace_back(lift, BotDriver{}, std::nullopt, 0);
    play(30);
    Shots& shots = make_shots();
    Shockwave wave;
    wave.sprites = {plain_node("sprite", {}), plain_node("sprite", {})};
    wave.owner = shooter;
    wave.position = {0.0f, 0.8f, 0.0f};
    wave.direction = {0, 0, -1};
    shots.shockwaves.push_back(wave);
    // Returns a copy and holds the scene access only for the lookup, so it has ended before the
    // next update.
    auto velocity = [&](std::size_t car) {
        auto scene = scenes.engine.scene(scene_id);
        return (*scene)->physics_world->body_state(racers[car].node_id)->linear_velocity;
    };
    const glm::vec3 before = velocity(target);
    update(0.02f);
    // The push has an upward part. The speed is compared with the one before the step, since a car
    // on its wheels need not be quite still.
    EXPECT_GT(velocity(target).y, before.y + 0.3f);
    EXPECT_EQ(velocity(2), glm::vec3(0.0f));
}

// Three steps of 0.5 s leave the rocket alive at 1.5 s, and the last 0.1 s brings it to 1.6. By
// then its climb at launch has levelled out and it flies along -z, ahead of the car.
TEST_F(FlightsTest, AFireworkWithoutATargetFliesLevelAndExplodesAt1_6Seconds) {
    add_car({0, 0.2f, 0});
    play(10);
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::Firework);
    ASSERT_EQ(shots.fireworks.size(), 1u);
    EXPECT_GT(shots.fireworks[0].velocity.y, 1.0f);
    // The handle is kept because the list entry is gone by the time the node is looked for.
    const tavik::NodeItem rocket = shots.fireworks[0].rocket.node;
    for (int i = 0; i < 3; ++i) update(0.5f);
    ASSERT_EQ(shots.fireworks.size(), 1u);
    EXPECT_NEAR(shots.fireworks[0].velocity.y, 0.0f, 1e-3f);
    EXPECT_LT(shots.fireworks[0].velocity.z, -50.0f);
    update(0.1f);
    EXPECT_TRUE(shots.fireworks.empty());
    EXPECT_FALSE(in_scene(rocket));
}

// The rocket's smoke: a trail of the level's particles made on its first
// frame, following 0.15 behind it, finished when it explodes.
TEST_F(FlightsTest, AFireworksTrailFollowsItAndIsFinishedWhenItExplodes) {
    add_car({0, 0.2f, 0});
    play(10);
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::Firework);
    ASSERT_EQ(shots.fireworks.size(), 1u);
    EXPECT_FALSE(shots.fireworks[0].trail) << "made by the first flight";
    // Looks the trail up by its id on each call, since updates of the particles can move or remove
    // entries and a kept pointer could dangle. Null means the trail is gone.
    const auto trail = [&](std::uint32_t id) -> const particles::LooseTrail* {
        for (const particles::LooseTrail& loose : particles.system_for(scene_id).trails)
            if (loose.id == id) return &loose;
        return nullptr;
    };
    update(0.1f);
    ASSERT_TRUE(shots.fireworks[0].trail);
    const std::uint32_t id = *shots.fireworks[0].trail;
    // A reference into the list, good only while the rocket flies; it is not used after the
    // explosion.
    const Firework& flying = shots.fireworks[0];
    ASSERT_NE(trail(id), nullptr);
    const glm::vec3 behind = flying.position - glm::normalize(flying.velocity) * 0.15f;
    EXPECT_LT(glm::distance(trail(id)->trail.head, behind), 1e-4f);
    EXPECT_EQ(trail(id)->trail.style, 1u);
    // The particles are stepped by their own call, in turn with the shots, so that points are laid
    // at two places of the flight.
    particles.update(scenes.engine, 0.1f);
    update(0.1f);
    particles.update(scenes.engine, 0.1f);
    EXPECT_GE(trail(id)->trail.points.size(), 2u) << "points laid along the flight";
    EXPECT_FALSE(trail(id)->trail.stopped);

    // 0.1 + 0.1 + 1.5 = 1.7 s in all, past the end at 1.6. The trail outlives its rocket: it is
    // only stopped, and its points fade afterwards.
    update(1.5f);
    ASSERT_TRUE(shots.fireworks.empty()) << "exploded at 1.6 s";
    ASSERT_NE(trail(id), nullptr);
    EXPECT_TRUE(trail(id)->trail.stopped);
    for (int i = 0; i < 5; ++i) particles.update(scenes.engine, 0.1f);
    EXPECT_EQ(trail(id), nullptr) << "gone once its points have faded";
}

// The two updates add up to 0.5 + 24.6 = 25.1 s, just past the limit.
TEST_F(FlightsTest, ABallBearingRollsAndLeavesTheWorldAtAge25) {
    add_car({0, 0.2f, 0});
    play(10);
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::BallBearing);
    ASSERT_EQ(shots.ball_bearings.size(), 1u);
    const tavik::NodeItem ball = shots.ball_bearings[0].ball.node;
    // The physics world finds bodies by node id, so the id is kept to ask again after the ball has
    // left the scene.
    const std::uint32_t id = ball.read()->id;
    {
        auto scene = scenes.engine.scene(scene_id);
        ASSERT_TRUE((*scene)->physics_world->has_body(id));
    }
    const glm::vec3 start = tavik::testing::world_position(ball);
    play(30);
    update(0.5f);
    const glm::vec3 later = tavik::testing::world_position(ball);
    EXPECT_GT(later.z - start.z, 1.0f) << "it rolls off behind the car";
    update(24.6f);
    EXPECT_TRUE(shots.ball_bearings.empty());
    EXPECT_FALSE(in_scene(ball));
    // The body is looked for only after a further frame, once the physics world has run without
    // the node.
    play(1);
    auto scene = scenes.engine.scene(scene_id);
    EXPECT_FALSE((*scene)->physics_world->has_body(id));
}

// Two shots without the picture must give one log line, not one each.
TEST_F(FlightsTest, TheBallBearingShinesWithTheEnvironmentPictureOrLogsOnceWithout) {
    add_car({0, 0.2f, 0});
    {
        const tavik::testing_support::LogWatch watch;
        Shots& shots = make_shots();
        shots.fire(scenes.engine, racers, 0, WeaponKind::BallBearing);
        shots.fire(scenes.engine, racers, 0, WeaponKind::BallBearing);
        EXPECT_EQ(testing::lines_with(watch, "envroll.png"), 1u);
        EXPECT_EQ(testing::lines_with(watch, "- plain skins"), 1u);
    }
    const std::vector<std::uint8_t> png = tavik::testing_support::png_bytes(4, 4, 3);
    std::filesystem::create_directories(folder / "gfx");
    // The stream is a temporary that closes at the end of this statement, so the whole file is
    // written before the next Shots looks for it. The folder must exist first, as ofstream does
    // not create one.
    std::ofstream(folder / "gfx" / "envroll.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::BallBearing);
    ASSERT_EQ(shots.ball_bearings.size(), 1u);
    std::size_t textured = 0;
    // Counts the nodes whose material has a resolved environment picture, full reflectivity and no
    // base texture; nodes without a material are passed over.
    app::walk_nodes({shots.ball_bearings[0].ball.node}, [&](const tavik::NodeItem& node) {
        const tavik::ComponentItem material = tavik::component::find_material(node.read()->components);
        if (!material) return;
        auto locked = material.read();
        const tavik::MaterialData& data = tavik::component::as<tavik::Material>(*locked)->data;
        if (data.texture_environment && data.texture_environment->item.resolved() && data.reflectivity == 1.0f &&
            !data.texture_base)
            ++textured;
    });
    EXPECT_EQ(textured, 1u) << "the ball reflects the picture";
}

TEST_F(FlightsTest, AClonePickupsNodeIsGoneAfter60Seconds) {
    add_car({0, 0.2f, 0});
    tavik::NodeItem marker = tavik::Node::create("pickup marker");
    // This mark and the model source below make the node one that make_shots can take the pickup
    // model from, so it must be in the scene before that call.
    testing::put_extra(marker, "pickup", std::string("1"));
    marker.write()->model_source = tavik::ModelSource{(folder / "models" / "pickup.glb").string(), "", ""};
    {
        auto scene = scenes.engine.scene(scene_id);
        (*scene)->add_node(marker);
    }
    Shots& shots = make_shots();
    ASSERT_TRUE(shots.pickup_model);
    shots.fire(scenes.engine, racers, 0, WeaponKind::ClonePickup);
    ASSERT_EQ(shots.clones.size(), 1u);
    const tavik::NodeItem clone = shots.clones[0].node;
    EXPECT_TRUE(in_scene(clone));
    EXPECT_NEAR(shots.clones[0].position.y, 0.35f, 0.05f) << "on the floor";
    // 59 s leaves the clone in place and one more second removes it, so the end lies at 60 itself.
    update(59.0f);
    EXPECT_TRUE(in_scene(clone));
    update(1.0f);
    EXPECT_TRUE(shots.clones.empty());
    EXPECT_FALSE(in_scene(clone));
}

// With no marked node in the scene there is no model to clone, and firing must leave the list
// empty.
TEST_F(FlightsTest, AClonePickupInALevelWithoutPickupsDoesNothing) {
    add_car({0, 0.2f, 0});
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::ClonePickup);
    EXPECT_TRUE(shots.clones.empty());
}

TEST_F(FlightsTest, TeardownTakesEveryShotNodeAndCarSoundAway) {
    add_car({0, 0.2f, 0});
    Shots& shots = make_shots();
    shots.fire(scenes.engine, racers, 0, WeaponKind::WaterBalloons);
    shots.fire(scenes.engine, racers, 0, WeaponKind::Shockwave);
    ASSERT_EQ(shots.balloons.size(), 1u);
    ASSERT_EQ(shots.shockwaves.size(), 1u);
    const tavik::NodeItem balloon = shots.balloons[0].balloon.node;
    // The second sprite of the wave is checked, so a teardown that took only the first would fail.
    const tavik::NodeItem sprite = shots.shockwaves[0].sprites[1].node;
    shots.teardown(scenes.engine, racers);
    EXPECT_FALSE(in_scene(balloon));
    EXPECT_FALSE(in_scene(sprite));
}

}  // namespace
}  // namespace tavik_quil::weapons
