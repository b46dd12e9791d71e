// The podium: its timeline on a fed clock, its text lines, the hop on real
// bodies of the physics world, and a whole podium on the converted sample's
// garden level with the sample's cars and weapon models.

#include "cup/podium.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/helper/log_watch.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/garden_level.hpp"
#include "objects/particles/particles.hpp"
#include "race/field.hpp"
#include "race/racer.hpp"

namespace tavik_quil::podium {
namespace {

// A step the clock's sums hit exactly.
constexpr float step = 0.125f;

// `time` is the clock after the frame in which `advance` handed out the step.
struct Moment {
    float time = 0.0f;
    PlacingStep step;
};

// The clock at every placing step and stage change until the end.
struct TimelineRun {
    std::vector<Moment> placings;
    // The stage the timeline starts in gets no entry, as only changes are recorded. `at` throws
    // for a stage that was never reached, which fails the test.
    std::map<PodiumStage, float> stage_reached;
    std::optional<float> fireworks_from;
    std::vector<std::pair<float, std::size_t>> cameras;  // each change of station
};

// Feeds a timeline fixed steps and notes what changes from frame to frame, so that the tests can
// compare plain times. It needs no scene and no cars.
TimelineRun run_timeline(std::size_t place) {
    PodiumTimeline timeline;
    timeline.place = place;
    TimelineRun run;
    std::size_t camera = timeline.camera_index;
    // 400 frames are 50 s, more than twice the longest run expected here. A timeline that never
    // finishes thus ends in a failed check and not in a hang.
    for (int frame = 1; frame <= 400 && timeline.stage != PodiumStage::Finished; ++frame) {
        const float time = step * static_cast<float>(frame);
        // Has to be read before `advance`, which may change the stage in the same call that
        // returns a placing.
        const PodiumStage before = timeline.stage;
        if (auto placing = timeline.advance(step)) run.placings.push_back({time, *placing});
        if (timeline.stage != before) run.stage_reached[timeline.stage] = time;
        if (timeline.fireworks && !run.fireworks_from) run.fireworks_from = time;
        // The assignment inside the call both remembers the new station and stores it, so a
        // station that stays for many frames gets one entry.
        if (timeline.camera_index != camera) run.cameras.emplace_back(time, camera = timeline.camera_index);
    }
    return run;
}

TEST(PodiumTimeline, SecondPlaceDropsThirdSecondAndWinnerFiveSecondsApartThenFireworksAndTheEnd) {
    const TimelineRun run = run_timeline(2);
    ASSERT_EQ(run.placings.size(), 3u);
    // The first car drops after 3 s and the others follow 5 s apart. Another 5 s after the winner
    // the showing begins at 18 s, and it lasts 3 s, up to 21 s.
    const float times[] = {3.0f, 8.0f, 13.0f};
    // Slots count from the winner at 0, so the order runs from the third place to the first.
    const std::size_t slots[] = {2, 1, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(run.placings[i].time, times[i]);
        EXPECT_EQ(run.placings[i].step.finisher_slots, std::vector<std::size_t>{slots[i]});
        // The player came second and is already one of the three finishers, so no extra car is
        // dropped for him.
        EXPECT_FALSE(run.placings[i].step.player_car);
    }
    ASSERT_TRUE(run.fireworks_from);
    // The fireworks start in the frame that drops the winner.
    EXPECT_FLOAT_EQ(*run.fireworks_from, 13.0f);
    EXPECT_FLOAT_EQ(run.stage_reached.at(PodiumStage::Placing), 3.0f);
    EXPECT_FLOAT_EQ(run.stage_reached.at(PodiumStage::Showing), 18.0f);
    EXPECT_FLOAT_EQ(run.stage_reached.at(PodiumStage::Finished), 21.0f);
    // Each car: its slot's station after a quarter of the step, the overview after three quarters.
    ASSERT_GE(run.cameras.size(), 2u);
    // A quarter of the 5 s is 1.25 s, which the clock hits exactly; the camera moves on the next
    // frame, at 1.375 s. In the same way three quarters, 3.75 s, become 3.875 s.
    EXPECT_FLOAT_EQ(run.cameras[0].first, 3.0f + 1.375f);
    EXPECT_EQ(run.cameras[0].second, slot_station(2));
    EXPECT_FLOAT_EQ(run.cameras[1].first, 3.0f + 3.875f);
    EXPECT_EQ(run.cameras[1].second, overview_station);
    // Every car brings two changes, to its slot and back to the overview, so entries 2 and 4 are
    // the slot stations of the second and the winner.
    EXPECT_EQ(run.cameras[2].second, slot_station(1));
    EXPECT_EQ(run.cameras[4].second, slot_station(0));
}

TEST(PodiumTimeline, FifthPlaceDropsTheThreeTogetherThenThePlayersCarAndEndsAtTwentyAndAHalf) {
    const TimelineRun run = run_timeline(5);
    ASSERT_EQ(run.placings.size(), 2u);
    EXPECT_FLOAT_EQ(run.placings[0].time, 3.0f);
    // In one step the slots are listed from the winner up, unlike the third-to-first order of a
    // podium place.
    EXPECT_EQ(run.placings[0].step.finisher_slots, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_FALSE(run.placings[0].step.player_car);
    // The player's car follows 7 s after the three. The showing begins 5 s later, at 15 s, and
    // here it takes 5.5 s, up to 20.5 s.
    EXPECT_FLOAT_EQ(run.placings[1].time, 10.0f);
    EXPECT_TRUE(run.placings[1].step.finisher_slots.empty());
    EXPECT_TRUE(run.placings[1].step.player_car);
    EXPECT_FALSE(run.fireworks_from);
    // Off the podium the camera stays on the overview until the player's car comes.
    ASSERT_EQ(run.cameras.size(), 1u);
    // The camera turns to the player's slot in the very frame of the drop, without the quarter
    // step that the finishers' slots wait for.
    EXPECT_FLOAT_EQ(run.cameras[0].first, 10.0f);
    EXPECT_EQ(run.cameras[0].second, slot_station(player_slot));
    EXPECT_FLOAT_EQ(run.stage_reached.at(PodiumStage::Showing), 15.0f);
    EXPECT_FLOAT_EQ(run.stage_reached.at(PodiumStage::Finished), 20.5f);
}

TEST(PodiumLines, TellThePlaceAndWhatTheCupUnlocked) {
    struct Case {
        // The place counts from 1 but the cup from 0: winning cup 0 unlocks the silver cup, and
        // winning cup 3, the last, brings the closing lines instead of an unlock.
        std::size_t place;
        std::size_t cup;
        // Set when this win is a new one; without it a first place gets nothing but its place
        // line.
        bool won;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {1, 3, true, {"YOU CAME 1st!", "Well done, you have mastered", "all Dravon Championships!"}},
        {1, 0, true, {"YOU CAME 1st!", "SILVER CUP", "IS UNLOCKED"}},
        {1, 2, true, {"YOU CAME 1st!", "PLATINUM CUP", "IS UNLOCKED"}},
        {1, 1, false, {"YOU CAME 1st!"}},  // won before: nothing new
        {2, 0, false, {"YOU CAME 2nd!"}},
        {3, 3, false, {"YOU CAME 3rd!"}},
        {4, 0, false, {}},
        {8, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "place " << c.place << ", cup " << c.cup);
        EXPECT_EQ(podium_lines(c.place, c.cup, c.won), c.lines);
    }
}

struct HopWorld : ::testing::Test {
    tavik::Scene scene{"podium"};
    void SetUp() override {
        // Without gravity a body's velocity changes by the kicks alone, so the tests can compare
        // it with exact numbers.
        scene.physics_world = std::make_unique<tavik::BulletPhysicsWorld>(tavik::testing::weightless());
    }
    std::uint32_t add_body(tavik::PhysicsSettings settings, glm::vec3 at) {
        tavik::NodeItem node = tavik::testing::physics_node("car", tavik::testing::box_mesh(glm::vec3(0.5f)),
                                                            settings, at);
        scene.add_node(node);
        // The world takes the whole node list, so adding a second body hands it the first one
        // again.
        scene.physics_world->add_nodes(scene.nodes);
        // The node's id is also the key of its body in the physics world.
        return node.read()->id;
    }
    // For dynamic bodies only: a static one has no body state, and the optional read here would be
    // empty.
    glm::vec3 velocity(std::uint32_t id) const { return scene.physics_world->body_state(id)->linear_velocity; }
};

TEST_F(HopWorld, AHopKicksADynamicCarUpByFiveMetresASecondAndAStaticOneNot) {
    tavik::PhysicsSettings heavy = tavik::testing::dynamic_body(tavik::ColliderShape::Box);
    // Makes the car heavier than one unit of mass, which the check on the inverse mass confirms. A
    // kick that did not scale with the mass would then fall short of 5 m/s.
    heavy.density = 40.0f;
    const std::uint32_t car = add_body(heavy, {0, 2, 0});
    const std::uint32_t fixed = add_body(tavik::testing::static_body(tavik::ColliderShape::Box), {3, 0, 0});
    ASSERT_TRUE(scene.physics_world->has_body(car));
    ASSERT_GT(1.0f / scene.physics_world->body_state(car)->inverse_mass, 1.0f);

    EXPECT_TRUE(hop(*scene.physics_world, car));
    // Read straight after the hop, with no physics step between, so this is the kick itself.
    EXPECT_NEAR(velocity(car).y, 5.0f, 1e-4f);
    EXPECT_NEAR(velocity(car).x, 0.0f, 1e-6f);
    // Rising already: no second kick.
    EXPECT_FALSE(hop(*scene.physics_world, car));
    EXPECT_NEAR(velocity(car).y, 5.0f, 1e-4f);

    EXPECT_FALSE(hop(*scene.physics_world, fixed));
    EXPECT_FALSE(scene.physics_world->body_state(fixed).has_value());
    // An id without a body is refused with false, like the static body.
    EXPECT_FALSE(hop(*scene.physics_world, 9999));
}

TEST_F(HopWorld, TheBombsKickThrowsTheCarUpAndTurnsIt) {
    const std::uint32_t car = add_body(tavik::testing::dynamic_body(tavik::ColliderShape::Box), {0, 2, 0});
    // The last argument is the turn: its positive x and z come back as positive spin about the
    // same axes, and its zero y as none. For the spin the test looks at the signs, not at the
    // speed.
    ASSERT_TRUE(kick(*scene.physics_world, car, {0, 6, 0}, {0.6f, 0.0f, 0.3f}));
    EXPECT_NEAR(velocity(car).y, 6.0f, 1e-4f);
    const glm::vec3 spin = scene.physics_world->body_state(car)->angular_velocity;
    EXPECT_GT(spin.x, 0.0f);
    EXPECT_GT(spin.z, 0.0f);
    EXPECT_NEAR(spin.y, 0.0f, 1e-5f);
}

// A whole podium on the sample's garden level, which stands in for the front end.
class PodiumOnGarden : public tavik_quil::testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        scene_id = load_level();
    }
    // The finishers are listed from the winner down. `player_car` is given apart from them,
    // because a player who came fourth or worse is not in that list and still gets a car.
    Podium start(std::size_t place) {
        PodiumStart start;
        start.scene_id = scene_id;
        start.assets = "assets";
        start.player_car = "trolley";
        start.finishers = {{"rc_sedan", "Ann"}, {"trolley", "Bob"}, {"rc_sedan", "Cy"}};
        start.place = place;
        start.cup_index = 0;
        start.seed = 77;
        return Podium::start(std::move(start));
    }
    // Looks the scene up on every call, so the count is of the nodes as they are now.
    std::size_t nodes_named(const std::string& name) {
        auto scene = engine.scene(scene_id);
        return static_cast<std::size_t>(std::count_if((*scene)->nodes.begin(), (*scene)->nodes.end(),
                                                      [&](const tavik::NodeItem& node) { return node.read()->name == name; }));
    }
    // Podium cars are driven by controllers with the name of the bots' controllers; counting them
    // shows whether any outlives its car.
    std::size_t bot_controllers() {
        auto scene = engine.scene(scene_id);
        return static_cast<std::size_t>(std::count_if((*scene)->controllers.begin(), (*scene)->controllers.end(),
                                                      [](const auto& c) { return c->base().name == field::bot_controller_name; }));
    }
    // Runs the podium up to the time (seconds of `step`).
    void run_until(Podium& podium, float time) {
        // Times count from the start of the podium, since `clock` carries on from call to call; a
        // time already passed does nothing. The small margin keeps a rounding error from losing
        // the last step. Only the podium is updated here: tests that need the scene to move call
        // `step_scene` themselves.
        while (clock + step <= time + 1e-4f) {
            clock += step;
            podium.update(engine, particles, step);
        }
    }
    std::uint32_t scene_id = 0;
    particles::Particles particles;
    // Shared by all calls of `run_until`, so a test should run a single podium with it.
    float clock = 0.0f;
};

TEST_F(PodiumOnGarden, FifthPlaceDropsTheThreeThenThePlayerWithTheBombThatGoesOffAtEighteenSeconds) {
    // Has to exist before the podium starts, because the line it looks for is logged by the start.
    tavik::testing_support::LogWatch log;
    Podium podium = start(5);
    EXPECT_EQ(tavik_quil::testing::lines_with(log, "podium: place 5, Ann, Bob, Cy"), 1u);
    EXPECT_TRUE(podium.lines().empty());

    // The last frame before the drop; the next one brings all three cars.
    run_until(podium, 2.875f);
    EXPECT_TRUE(podium.cars().empty());
    run_until(podium, 3.0f);
    ASSERT_EQ(podium.cars().size(), 3u);
    // The three dropped in one step in the order 0, 1, 2, so here the index into `cars` is also
    // the slot.
    for (std::size_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(nodes_named("podium_" + std::to_string(slot)), 1u);
        // The fourth column of the transform is the car's position.
        const glm::vec3 at(podium.cars()[slot].read()->world_transform()[3]);
        EXPECT_NEAR(at.x, slot_drop_point(slot).x, 1e-4f);
        EXPECT_NEAR(at.z, slot_drop_point(slot).z, 1e-4f);
        EXPECT_GE(at.y, 10.0f);
    }
    run_until(podium, 9.875f);
    EXPECT_FALSE(podium.bomb());
    run_until(podium, 10.0f);
    // The player's car comes as the fourth, in the slot after the three finishers, and the bomb
    // comes with it.
    ASSERT_EQ(podium.cars().size(), 4u);
    EXPECT_EQ(nodes_named("podium_3"), 1u);
    ASSERT_TRUE(podium.bomb());
    EXPECT_EQ(nodes_named("putty_bomb"), 1u);
    EXPECT_EQ(podium.timeline().camera_index, slot_station(player_slot));

    // The bomb goes off 8 s after it came: 10 + 8 = 18 s. One frame earlier it is still there and
    // no particle is alive.
    run_until(podium, 17.875f);
    EXPECT_EQ(nodes_named("putty_bomb"), 1u);
    EXPECT_EQ(particles.live_count(), 0u);
    run_until(podium, 18.0f);
    EXPECT_FALSE(podium.bomb());
    EXPECT_EQ(nodes_named("putty_bomb"), 0u);
    // No particle was alive before, so the whole sum of 64 comes from the explosion.
    EXPECT_EQ(particles.live_count(), 1u + 3u + 30u + 30u);
    ASSERT_EQ(podium.effects().size(), 1u);
    EXPECT_EQ(nodes_named("burst"), 1u);
    // The first frame after 18 + 0.6 s; at 18.5 s the burst would still be showing.
    run_until(podium, 18.625f);
    EXPECT_TRUE(podium.effects().empty());  // a burst lasts 0.6 s
    EXPECT_EQ(nodes_named("burst"), 0u);

    run_until(podium, 20.375f);
    EXPECT_EQ(podium.timeline().stage, PodiumStage::Showing);
    run_until(podium, 20.5f);
    EXPECT_EQ(podium.timeline().stage, PodiumStage::Finished);

    podium.leave(engine, particles);
    for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(nodes_named("podium_" + std::to_string(slot)), 0u);
    // The controllers have to go with the cars, or they would stay in the scene with nothing to
    // drive.
    EXPECT_EQ(bot_controllers(), 0u);
}

TEST_F(PodiumOnGarden, SecondPlaceLaunchesFireworksThatRiseBurstAndGoAndLeaveTakesTheRest) {
    Podium podium = start(2);
    EXPECT_EQ(podium.lines(), std::vector<std::string>{"YOU CAME 2nd!"});
    run_until(podium, 13.0f);
    EXPECT_EQ(podium.cars().size(), 3u);
    EXPECT_TRUE(podium.effects().empty());
    // The fireworks are switched on at 13 s with the winner, and the first rocket shows up one
    // frame later.
    run_until(podium, 13.125f);
    ASSERT_EQ(podium.effects().size(), 1u);
    EXPECT_EQ(nodes_named("firework"), 1u);
    // A copy, since the list changes as rockets start and end and a reference into it could
    // dangle. Its flags stay as they were at launch, but its `rocket` is a handle to the same
    // node, which the checks below read again.
    const PodiumEffect first = podium.effects().front();
    EXPECT_TRUE(first.rocket);
    EXPECT_FALSE(first.burst_started);
    // The rocket lays its smoke from its first frame, 0.3 m below it, until it bursts.
    const auto smoke = [&](std::uint32_t id) -> const particles::LooseTrail* {
        for (const particles::LooseTrail& trail : particles.system_for(scene_id).trails)
            if (trail.id == id) return &trail;
        // Null once the trail is gone. The trail is looked up afresh for each check, because a
        // pointer kept over an update could be stale.
        return nullptr;
    };
    ASSERT_TRUE(first.trail);
    ASSERT_NE(smoke(*first.trail), nullptr);
    EXPECT_FALSE(smoke(*first.trail)->trail.stopped);
    // Behind the podium, 6 to 7 m up.
    EXPECT_GE(first.start.x, -18.84f);
    EXPECT_LE(first.start.x, -13.72f);
    EXPECT_GT(first.start.y, 6.0f);

    run_until(podium, 14.125f);
    // Found by its rocket and not by its index, because later rockets are in the list as well.
    const auto burst = std::find_if(podium.effects().begin(), podium.effects().end(),
                                    [&](const PodiumEffect& e) { return e.rocket == first.rocket; });
    ASSERT_NE(burst, podium.effects().end());
    EXPECT_TRUE(burst->burst_started);
    EXPECT_TRUE(burst->burst);
    // During the burst the rocket is hidden.
    EXPECT_FALSE(first.rocket.read()->settings.visible);
    // A lower bound, since other rockets may have added particles of their own by now.
    EXPECT_GE(particles.live_count(), 48u);
    ASSERT_NE(smoke(*first.trail), nullptr);
    // A stopped trail lays no more smoke but stays in the list.
    EXPECT_TRUE(smoke(*first.trail)->trail.stopped);

    // The burst had begun by 14.125 s and lasts 0.6 s, so by 14.725 s the effect is over and must
    // be out of the list.
    run_until(podium, 14.75f);
    EXPECT_TRUE(std::none_of(podium.effects().begin(), podium.effects().end(),
                             [&](const PodiumEffect& e) { return e.rocket == first.rocket; }));

    // Within the showing, which runs from 18 to 21 s, so this leaves a podium that has not
    // finished by itself.
    run_until(podium, 20.0f);
    podium.leave(engine, particles);
    EXPECT_TRUE(podium.effects().empty());
    EXPECT_EQ(nodes_named("firework"), 0u);
    EXPECT_EQ(nodes_named("burst"), 0u);
    for (std::size_t slot = 0; slot < 3; ++slot) EXPECT_EQ(nodes_named("podium_" + std::to_string(slot)), 0u);
}

TEST_F(PodiumOnGarden, LeavingWhileARocketRisesFinishesItsTrail) {
    Podium podium = start(2);
    run_until(podium, 13.125f);
    ASSERT_EQ(podium.effects().size(), 1u);
    // Copied before leaving, which empties the effects. The trail belongs to the particles and is
    // still in their list afterwards.
    const std::optional<std::uint32_t> trail = podium.effects().front().trail;
    ASSERT_TRUE(trail);
    ASSERT_FALSE(podium.effects().front().burst_started);
    podium.leave(engine, particles);
    const auto& trails = particles.system_for(scene_id).trails;
    const auto found = std::find_if(trails.begin(), trails.end(),
                                    [&](const particles::LooseTrail& each) { return each.id == *trail; });
    ASSERT_NE(found, trails.end());
    EXPECT_TRUE(found->trail.stopped) << "no smoke is laid for a rocket that is gone";
}

TEST_F(PodiumOnGarden, ACarThatDoesNotSpawnIsSkippedWithAWarningAndThePodiumGoesOn) {
    tavik::testing_support::LogWatch log;
    PodiumStart request;
    request.scene_id = scene_id;
    request.assets = "assets";
    request.player_car = "no_such_car";
    // The unknown car is both the second finisher and the player's car, so it fails at 3 s and
    // again at 10 s: two warnings and one car on the podium. The third slot has no finisher and
    // gives no warning.
    request.finishers = {{"rc_sedan", "Ann"}, {"no_such_car", "Bob"}};
    request.place = 4;
    Podium podium = Podium::start(std::move(request));
    run_until(podium, 10.0f);
    ASSERT_EQ(podium.cars().size(), 1u);
    // The bomb comes with the player's car, so without that car there is none.
    EXPECT_FALSE(podium.bomb());
    EXPECT_EQ(tavik_quil::testing::lines_with(log, "podium: assets/cars/no_such_car/no_such_car.glb"), 2u);
    // The end comes at the same 20.5 s as with all the cars, as the timeline does not wait for any
    // of them.
    run_until(podium, 20.5f);
    EXPECT_EQ(podium.timeline().stage, PodiumStage::Finished);
    podium.leave(engine, particles);
}

TEST_F(PodiumOnGarden, APodiumCarsVehicleBodyHopsByFiveMetresASecond) {
    const tavik::NodeItem car = spawn_podium_car(engine, scene_id, "assets", "rc_sedan", 0);
    ASSERT_TRUE(car);
    const std::uint32_t id = car.read()->id;
    for (int i = 0; i < 5; ++i) step_scene(scene_id);  // falling from the drop height
    auto scene = engine.scene(scene_id);
    tavik::PhysicsWorld& world = *(*scene)->physics_world;
    // The car is falling, so its speed is negative. The hop adds 5 m/s to it and does not set it
    // to 5, which is why the difference is checked.
    const float before = world.body_state(id)->linear_velocity.y;
    ASSERT_LT(before, 0.0f);
    EXPECT_TRUE(hop(world, id));
    EXPECT_NEAR(world.body_state(id)->linear_velocity.y - before, 5.0f, 1e-3f);
}

TEST_F(PodiumOnGarden, APodiumCarIsHeldStillWhileTheKeysOfItsBindingsAreDown) {
    const tavik::NodeItem podium_car = spawn_podium_car(engine, scene_id, "assets", "rc_sedan", 0);
    ASSERT_TRUE(podium_car);
    // A bot racer without a driver, for the contrast: it follows its bindings.
    auto loose = field::spawn_racer(engine, scene_id, "assets", "rc_sedan", "loose", {{0.0f, 1.0f, -20.0f}, {1, 0, 0}},
                                    std::nullopt, std::nullopt);
    ASSERT_TRUE(loose.ok());
    // The keys go down before the steps, and they stay down for all three.
    frame_context.input.keyboard.set_key(tavik::input::Key::W, true, std::nullopt);
    frame_context.input.keyboard.set_key(tavik::input::Key::ArrowUp, true, std::nullopt);
    for (int i = 0; i < 3; ++i) step_scene(scene_id);
    const std::uint32_t held_id = podium_car.read()->id;
    const std::uint32_t driven_id = loose->node.read()->id;
    auto scene = engine.scene(scene_id);
    const auto* held = race::find_car_controller((*scene)->controllers, held_id);
    const auto* driven = race::find_car_controller((*scene)->controllers, driven_id);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(driven, nullptr);
    // Shows that the pressed keys do reach a car. Without it, the zero throttle of the podium car
    // would prove nothing.
    EXPECT_EQ(driven->status().throttle, 1.0f);
    EXPECT_EQ(held->status().throttle, 0.0f);
}

}  // namespace
}  // namespace tavik_quil::podium
