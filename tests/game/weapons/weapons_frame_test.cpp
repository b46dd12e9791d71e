// The weapons' frame steps, handed the race's records as the frame plan hands
// them: the records come with a race with pickups, a player's fire control
// fires its weapon into the shots, and both records go, the pickups put back,
// when the race ends, and a restart builds both afresh.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/weapons/shots_fixture.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "objects/particles/particles.hpp"
#include "race/random.hpp"
#include "weapons/weapons_frame.hpp"
#include "weapons/weapons_restart.hpp"

namespace tavik_quil::weapons {
namespace {

// What the two steps work on: the race, the controls, the weapons record and the particles.
struct RaceRecords {
    std::optional<RaceSession> race;
    pad::Pads pads;
    RaceWeapons race_weapons;
    particles::Particles particles;
    bool field_in = false;  // the race's cars are on the track
};

struct WeaponsFrameTest : testing::ShotsWorld {
    // A level pickup (object type 30) placed in the scene.
    tavik::NodeItem add_pickup(glm::vec3 at) {
        tavik::NodeItem pickup = testing::placed_node("pickup", at);
        testing::set_extra(pickup, dravon_extras::object_type, std::int64_t{30});
        auto scene = scenes.engine.scene(scene_id);
        (*scene)->add_node(pickup);
        return pickup;
    }
    // A race of the world's cars past its countdown, its field in.
    void start_race(RaceRecords& app, bool pickups) {
        app.race.emplace();
        app.race->racers = racers;
        app.race->scene_id = scene_id;
        app.field_in = true;
        app.race->countdown = 0.0;
        app.race->settings.pickups = pickups;
    }
    // A frame of 1/60 s: the weapons step, then the shots step.
    void run_frame(RaceRecords& app) {
        constexpr float dt = 1.0f / 60.0f;
        weapons_step(app.race_weapons, app.race, app.field_in, app.pads, scenes.engine, dt);
        shots_step(app.race_weapons, app.race, app.field_in, app.particles, scenes.engine, dt);
    }
};

TEST_F(WeaponsFrameTest, ARaceWithPickupsGetsItsRecordsFiresAndPutsThePickupsBack) {
    add_car({0, 0.2f, 0}, PlayerDriver{0});
    const tavik::NodeItem pickup = add_pickup({3, 0.5f, 3});
    RaceRecords app;
    start_race(app, true);
    run_frame(app);
    ASSERT_TRUE(app.race_weapons.weapons);
    ASSERT_TRUE(app.race_weapons.shots);
    EXPECT_EQ(app.race_weapons.weapons->pickups.size(), 1u);
    EXPECT_FALSE(pickup.read()->settings.visible);

    app.race_weapons.weapons->slots[0].weapon = WeaponKind::TurboBattery;
    app.race_weapons.weapons->slots[0].shots = 1;
    app.pads.any[pad::Control::Fire] = true;
    run_frame(app);
    EXPECT_FALSE(app.race_weapons.weapons->slots[0].weapon);
    EXPECT_GT(app.race_weapons.shots->cars[0].turbo, 7.9f);

    app.race.reset();
    run_frame(app);
    EXPECT_FALSE(app.race_weapons.weapons);
    EXPECT_FALSE(app.race_weapons.shots);
    EXPECT_TRUE(pickup.read()->settings.visible);
    EXPECT_EQ(pickup.read()->components.size(), 1u);
}

// The run's seed gives each record a generator of its own, the same in every run.
TEST_F(WeaponsFrameTest, TheWeaponsAndTheShotsDrawFromTheirOwnGeneratorsThatTheRunsSeedRepeats) {
    add_car({0, 0.2f, 0}, PlayerDriver{0});
    std::vector<std::pair<std::uint32_t, std::uint32_t>> states;
    for (int run = 0; run < 2; ++run) {
        random::set_run_seed(5u);
        RaceRecords app;
        start_race(app, true);
        run_frame(app);
        ASSERT_TRUE(app.race_weapons.weapons && app.race_weapons.shots);
        states.emplace_back(app.race_weapons.weapons->rng, app.race_weapons.shots->rng);
    }
    random::set_run_seed(std::nullopt);
    EXPECT_NE(states[0].first, states[0].second);
    EXPECT_EQ(states[0], states[1]);
}

// A restart: the pickups go back and are laid out again, the slots start
// empty, and the shots' nodes leave the scene with their record.
TEST_F(WeaponsFrameTest, ARestartSetsThePickupsUpAfreshAndRebuildsTheShots) {
    add_car({0, 0.2f, 0}, PlayerDriver{0});
    add_car({6, 0.2f, 0});
    const tavik::NodeItem pickup = add_pickup({3, 0.5f, 3});
    RaceRecords app;
    start_race(app, true);
    run_frame(app);
    ASSERT_TRUE(app.race_weapons.weapons && app.race_weapons.shots);

    // Mid-race: the pickup shown and carried off, a slot filled, an oil slick dropped.
    app.race_weapons.weapons->pickups[0].state = PickupState::Collected;
    app.race_weapons.weapons->pickups[0].timer = 0.5f;
    app.race_weapons.weapons->pickups[0].fly_velocity = {0.0f, 0.64f, 0.0f};
    run_frame(app);
    EXPECT_TRUE(pickup.read()->settings.visible);
    EXPECT_NE(testing::transform_of(pickup).position, glm::vec3(3, 0.5f, 3)) << "flying off";
    app.race_weapons.weapons->slots[1].weapon = WeaponKind::Firework;
    app.race_weapons.weapons->slots[1].shots = 1;
    app.race_weapons.shots->fire(scenes.engine, racers, 0, WeaponKind::OilSlick);
    app.race_weapons.shots->fire(scenes.engine, racers, 0, WeaponKind::TurboBattery);
    ASSERT_TRUE(app.race_weapons.shots->oil_node);
    const std::uint32_t oil_id = app.race_weapons.shots->oil_node.read()->id;
    const std::size_t car_components = racers[0].node.read()->components.size();

    restart_weapons(app.race_weapons, app.race, app.field_in, scenes.engine);
    ASSERT_TRUE(app.race_weapons.weapons && app.race_weapons.shots);
    EXPECT_EQ(app.race_weapons.weapons->pickups.size(), 1u);
    EXPECT_EQ(app.race_weapons.weapons->pickups[0].state, PickupState::Waiting) << "released again";
    EXPECT_FALSE(pickup.read()->settings.visible);
    EXPECT_EQ(testing::transform_of(pickup).position, glm::vec3(3, 0.5f, 3));
    EXPECT_EQ(app.race_weapons.weapons->slots.size(), 2u);
    EXPECT_FALSE(app.race_weapons.weapons->slots[1].weapon);
    EXPECT_EQ(app.race_weapons.shots->cars[0].turbo, 0.0f);
    EXPECT_FALSE(app.race_weapons.shots->oil_node);
    {
        auto scene = scenes.engine.scene(scene_id);
        EXPECT_FALSE((*scene)->find_node_by_id(oil_id)) << "the old oil node is despawned";
    }
    EXPECT_LE(racers[0].node.read()->components.size(), car_components) << "the turbo's sound is gone";

    // Without a race both records just go.
    app.race.reset();
    restart_weapons(app.race_weapons, app.race, app.field_in, scenes.engine);
    EXPECT_FALSE(app.race_weapons.weapons);
    EXPECT_FALSE(app.race_weapons.shots);
    EXPECT_TRUE(pickup.read()->settings.visible);
}

// The playground's keys 1 to 9, 0 and Minus pick the table's weapons for the
// first player, to keep; the Putty Bomb's key fires the bomb at once instead.
TEST_F(WeaponsFrameTest, ThePlaygroundsNumberKeysPickTheFirstPlayersWeapon) {
    const tavik::testing_support::LogWatch log;
    add_car({6, 0.2f, 0});
    add_car({0, 0.2f, 0}, PlayerDriver{0});
    RaceRecords app;
    start_race(app, true);
    app.race->settings.playground = true;
    const auto press = [&](tavik::input::Key key, bool down) {
        scenes.engine.input()->keyboard.set_key(key, down, std::nullopt);
    };
    using tavik::input::Key;

    press(Key::Key3, true);
    run_frame(app);
    ASSERT_TRUE(app.race_weapons.weapons);
    EXPECT_EQ(app.race_weapons.weapons->slots[1].weapon, WeaponKind::FireworkPack)
        << "the player's car, second in the race";
    EXPECT_EQ(app.race_weapons.weapons->slots[1].shots, 3u);
    EXPECT_EQ(app.race_weapons.weapons->endless[1], WeaponKind::FireworkPack);
    EXPECT_FALSE(app.race_weapons.weapons->slots[0].weapon);
    run_frame(app);
    EXPECT_EQ(testing::lines_with(log, "weapons: endless Firework Pack"), 1u) << "a held key counts once";
    press(Key::Key3, false);

    // Two keys in one frame: the lower in the order 1 … 9, 0, Minus.
    press(Key::Minus, true);
    press(Key::Key0, true);
    run_frame(app);
    EXPECT_EQ(app.race_weapons.weapons->endless[1], WeaponKind::ClonePickup);
    press(Key::Minus, false);
    press(Key::Key0, false);

    press(Key::Key4, true);
    run_frame(app);
    EXPECT_FALSE(app.race_weapons.weapons->slots[1].weapon);
    EXPECT_FALSE(app.race_weapons.weapons->endless[1]);
    ASSERT_TRUE(app.race_weapons.shots);
    EXPECT_TRUE(app.race_weapons.shots->cars[1].bomb) << "fired at once";
    EXPECT_FALSE(app.race_weapons.shots->cars[0].bomb);

    // Outside the playground the keys do nothing.
    press(Key::Key4, false);
    app.race->settings.playground = false;
    press(Key::Key2, true);
    run_frame(app);
    EXPECT_FALSE(app.race_weapons.weapons->endless[1]);
}

// In a split screen each player fires with the own device's fire key only.
TEST_F(WeaponsFrameTest, EachPlayerFiresWithItsOwnDevice) {
    add_car({0, 0.2f, 0}, PlayerDriver{0});
    add_car({6, 0.2f, 0}, PlayerDriver{1});
    RaceRecords app;
    start_race(app, true);
    app.race->player_devices = {pad::ControlDevice{pad::Wasd{}}, pad::ControlDevice{pad::Arrows{}}};
    run_frame(app);
    ASSERT_TRUE(app.race_weapons.weapons);
    for (std::size_t car = 0; car < 2; ++car) {
        app.race_weapons.weapons->slots[car].weapon = WeaponKind::TurboBattery;
        app.race_weapons.weapons->slots[car].shots = 1;
    }
    app.pads.arrows[pad::Control::Fire] = true;
    app.pads.any[pad::Control::Fire] = true;
    run_frame(app);
    EXPECT_TRUE(app.race_weapons.weapons->slots[0].weapon) << "the first player's keys were not pressed";
    EXPECT_FALSE(app.race_weapons.weapons->slots[1].weapon);
    EXPECT_GT(app.race_weapons.shots->cars[1].turbo, 7.9f);
}

TEST_F(WeaponsFrameTest, WithoutPickupsOnlyTheShotsRun) {
    add_car({0, 0.2f, 0}, PlayerDriver{0});
    RaceRecords app;
    start_race(app, false);
    run_frame(app);
    EXPECT_FALSE(app.race_weapons.weapons);
    EXPECT_TRUE(app.race_weapons.shots);
}

// The modifiers on the real controller: a car driven flat out on a long floor.
struct DrivenCar : testing::ShotsWorld {
    void SetUp() override {
        ShotsWorld::SetUp();
        add_static_box("runway", {0.0f, -0.5f, -150.0f}, {40.0f, 0.5f, 160.0f});
    }
    std::size_t fast_car(glm::vec3 position) {
        const std::size_t car = add_car(position);
        testing::set_drive(trees[car], false, true);
        testing::put_extra(trees[car].model, "dravon_topspeed", 40.0);
        testing::put_extra(trees[car].model, "dravon_topend", 3000.0);  // 30 m/s
        const std::string name = trees[car].car.read()->name;
        auto scene = scenes.engine.scene(scene_id);
        auto* controller = race::find_car_controller((*scene)->controllers, racers[car].node_id);
        const auto error = cars::build_vehicle_controller(**scene, *controller, trees[car].car, name, "");
        EXPECT_FALSE(error.has_value()) << error.value_or("");
        controller->run_mode_changed(**scene, 1, 3);
        return car;
    }
    void drive(std::size_t car, const tavik::VehicleDriveInput& input) {
        auto scene = scenes.engine.scene(scene_id);
        race::set_car_controls((*scene)->controllers, racers[car].node_id, input);
    }
    glm::vec3 velocity(std::size_t car) {
        auto scene = scenes.engine.scene(scene_id);
        return (*scene)->physics_world->body_state(racers[car].node_id)->linear_velocity;
    }
    // Frames of play with the shots' update before each.
    void run(int frames, const std::function<void()>& before = {}) {
        for (int i = 0; i < frames; ++i) {
            if (before) before();
            update(1.0f / 60.0f);
            play(1);
        }
    }
};

TEST_F(DrivenCar, AZappedCarCannotPassAThirdOfItsTopSpeed) {
    const std::size_t free_car = fast_car({-10.0f, 0.2f, 0.0f});
    const std::size_t zapped = fast_car({10.0f, 0.2f, 0.0f});
    Shots& shots = make_shots();
    drive(free_car, {1.0f, 0.0f, 0.0f, false, false});
    drive(zapped, {1.0f, 0.0f, 0.0f, false, false});
    float zapped_top = 0.0f;
    run(360, [&] {
        shots.cars[zapped].zap = 3.0f;
        zapped_top = std::max(zapped_top, glm::length(velocity(zapped)));
    });
    EXPECT_GT(glm::length(velocity(free_car)), 12.0f);
    EXPECT_LT(zapped_top, 10.0f);
}

TEST_F(DrivenCar, OiledWheelsSlideThroughACornerTheCarHoldsWithoutOil) {
    const std::size_t clean = fast_car({-10.0f, 0.2f, 0.0f});
    const std::size_t oiled = fast_car({10.0f, 0.2f, 0.0f});
    Shots& shots = make_shots();
    drive(clean, {1.0f, 0.0f, 0.0f, false, false});
    drive(oiled, {1.0f, 0.0f, 0.0f, false, false});
    run(150);
    drive(clean, {0.6f, 0.0f, 1.0f, false, false});
    drive(oiled, {0.6f, 0.0f, 1.0f, false, false});
    auto side_speed = [&](std::size_t car) {
        const glm::mat4 world = racers[car].node.read()->world_transform();
        return std::abs(glm::dot(velocity(car), glm::normalize(glm::vec3(world[0]))));
    };
    float clean_slide = 0.0f;
    float oiled_slide = 0.0f;
    run(90, [&] {
        shots.cars[oiled].wheel_oil.assign(4, 2.2f);
        clean_slide = std::max(clean_slide, side_speed(clean));
        oiled_slide = std::max(oiled_slide, side_speed(oiled));
    });
    EXPECT_GT(oiled_slide, 2.0f * clean_slide);
    EXPECT_GT(oiled_slide, 2.0f);
}

}  // namespace
}  // namespace tavik_quil::weapons
