// The splash of cars entering water boxes, the squeal sample that follows the
// ground under a real car's wheels, and the steering servo of the listener's car.

#include "cars/car_sounds.hpp"

#include <gtest/gtest.h>

#include "cars/car_build.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/cars/car_sounds_fixture.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {
namespace {

using tavik::testing::box_mesh;
using tavik::testing::physics_node;
using tavik::testing::static_body;

// Adds the sounds under test to the shared world, whose played list collects what was started.
// Tests set up the scene, call sounds.setup for the level and then update once per frame; placing
// a car between two updates stands for its movement.
struct CarSoundSteps : testing::CarSoundsWorld {
    CarSounds sounds;

    // A car node of the level, driven by a controller that is not built: enough for the scene's car list.
    tavik::NodeItem plain_car(const std::string& name, glm::vec3 position) {
        tavik::NodeItem car = testing::node_with(name, {dravon_extras::car});
        // The component has to exist before place is called, because place looks it up and writes
        // through it.
        car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
        testing::place(car, position);
        level->add_node(car);
        auto controller = std::make_unique<tavik::VehicleController>();
        controller->record.node = tavik::RefOrValue<tavik::NodeItem>::value(car);
        level->controllers.push_back(std::move(controller));
        return car;
    }
    // Without an argument there is no listener's car, which the servo takes as a reason to leave
    // the car it was on.
    void update(const tavik::NodeItem& servo_car = {}, float dt = 1.0f / 60.0f) {
        sounds.update(engine, assets, servo_car, dt);
    }
};

TEST_F(CarSoundSteps, ACarSplashesOnceEachTimeItEntersTheWater) {
    tavik::NodeItem water = testing::object_node("pond", 68);
    water.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
    testing::place(water, {10.0f, 0.0f, 0.0f});
    // The ranges are legacy units to each side of the centre, so 200, 100 and 300 make a box
    // reaching 2, 1 and 3 m from (10, 0, 0). It spans x 8 to 12, y -1 to 1 and z -3 to 3, borders
    // included.
    testing::set_extra(water, "dravon_param_x_range", std::int64_t{200});
    testing::set_extra(water, "dravon_param_y_range", std::int64_t{100});
    testing::set_extra(water, "dravon_param_z_range", std::int64_t{300});
    level->add_node(water);
    const tavik::NodeItem car = plain_car("car", {0.0f, 0.0f, 0.0f});
    const tavik::NodeItem other = plain_car("other", {0.0f, 0.0f, 5.0f});
    const tavik::testing_support::LogWatch watch;
    sounds.setup(engine, level_id(), assets);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "sounds: 0 physics objects with hit sounds, 1 water boxes"));

    // Both cars are outside on the first update, so the splash that follows comes from crossing
    // the border and not from the first look at the scene.
    update();
    EXPECT_TRUE(played.empty());
    testing::place(car, {10.0f, 0.0f, 0.0f});
    update();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "splash");
    EXPECT_EQ(played[0].position, glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(played[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(played[0].speed, 1.0f);
    EXPECT_FLOAT_EQ(played[0].distance_scale, 6.0f);
    testing::place(car, {12.0f, 1.0f, 3.0f});  // the box's corner is still water
    // Two further updates inside the box must add nothing, since the sound belongs to entering and
    // not to being in the water.
    update();
    update();
    EXPECT_EQ(played.size(), 1u);

    // One car leaves by 0.1 m in the same frame in which the other arrives at the opposite corner.
    // Exactly one new splash, at the second car's position, shows that being in the water is
    // tracked for each car by itself.
    testing::place(car, {12.1f, 0.0f, 0.0f});
    testing::place(other, {8.0f, -1.0f, -3.0f});
    update();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].position, glm::vec3(8.0f, -1.0f, -3.0f));
    testing::place(car, {11.0f, 0.0f, 0.0f});
    update();
    EXPECT_EQ(played_named("splash").size(), 3u) << "out and in again";
}

TEST_F(CarSoundSteps, WithoutTheSplashSampleWaterIsSilent) {
    std::filesystem::remove(assets_path / "sounds" / "splash.wav");
    level->add_node(testing::object_node("pond", 68));  // no ranges: a box of no size at the origin
    const tavik::NodeItem car = plain_car("car", {0.0f, 0.0f, 0.0f});
    sounds.setup(engine, level_id(), assets);
    // The box is listed even though it has no ranges and its sample is gone, so the silence below
    // does not come from a lack of water.
    ASSERT_EQ(sounds.splash.water_boxes.size(), 1u);
    update();
    EXPECT_TRUE(played.empty());
}

// A built car standing with each wheel on a floor tile of its own surface.
struct CarOnTiles : CarSoundSteps {
    // Not owning: the level's controller list holds the object, so the pointer is good only as
    // long as that level and its entry last.
    tavik::VehicleController* controller = nullptr;
    tavik::ComponentItem squeal;
    std::uint32_t car_id = 0;

    // The surfaces follow the wheel order front left, front right, back left, back right. An empty
    // entry leaves the tile without a surface value, so the wheel on it stands on unknown ground.
    void build(const std::vector<std::optional<std::int64_t>>& surfaces) {
        // Each tile is centred under one wheel. With half sizes of 0.7, 0.5 and 1.2 m their tops
        // lie at y = 0, where the wheels touch the ground, and gaps of 0.2 m keep neighbours
        // apart, so no wheel rests on two surfaces.
        const glm::vec3 places[] = {{-0.8f, -0.5f, -1.3f}, {0.8f, -0.5f, -1.3f}, {-0.8f, -0.5f, 1.3f}, {0.8f, -0.5f, 1.3f}};
        for (std::size_t i = 0; i < 4; ++i) {
            tavik::NodeItem tile = physics_node("tile", box_mesh({0.7f, 0.5f, 1.2f}), static_body(tavik::ColliderShape::Box), places[i]);
            if (surfaces[i]) testing::set_extra(tile, dravon_extras::surface, *surfaces[i]);
            level->add_node(tile);
        }
        level->cameras.emplace_back("main");
        testing::CarTree tree = testing::car_tree("car");
        tree.car.write()->tags[dravon_extras::car] = tavik::TagData{};
        // The test keeps this handle to the component it adds to the car, so squeal_sample can
        // later read which sample the sounds have put into it.
        squeal = tavik::ComponentItem::make_as<tavik::Sound>("Squeal", engine.find_sound("skid_normal"),
                                                             tavik::SoundType::Spatial, true);
        tree.car.write()->add_component(squeal);
        level->add_node(tree.car);
        auto built = std::make_unique<tavik::VehicleController>();
        ASSERT_FALSE(build_vehicle_controller(*level, *built, tree.car, "car", "").has_value());
        controller = built.get();
        level->controllers.push_back(std::move(built));
        // This comes after the new controller has joined the list, so that it hears of the mode
        // change too.
        for (const auto& each : level->controllers) each->run_mode_changed(*level, 1, 3);
        car_id = tree.car.read()->id;
    }
    std::string squeal_sample() const {
        auto locked = squeal.read();
        return tavik::component::as<tavik::Sound>(*locked)->sound_source.resolved().read()->name;
    }
    // The level frame runs first, so the sounds judge the wheel contacts and positions of the same
    // frame and not those of the one before.
    void drive(int frames) {
        for (int i = 0; i < frames; ++i) {
            run_level_frame();
            update();
        }
    }
};

TEST_F(CarOnTiles, MostWheelsOnRoughGroundTakeTheRoughSample) {
    struct Case {
        std::vector<std::optional<std::int64_t>> surfaces;
        const char* sample;
    };
    // A car counts as rough when more than half of its wheels with a known surface are on rough
    // ground; unknown tiles count on neither side. So 15 and 3 give one of two, which is not
    // enough, while 15 and 18 give two of two.
    const Case cases[] = {
        {{12, 12, 0, 0}, "skid_normal"},                        // two of four: not more than half
        {{12, 4, 22, 0}, "skid_rough"},                         // three of four
        {{std::nullopt, std::nullopt, 15, 3}, "skid_normal"},   // one of the two known
        {{std::nullopt, std::nullopt, 15, 18}, "skid_rough"},   // two of the two known
        {{30, 3, 23, 8}, "skid_normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        // Each case gets a new level and new sounds. Leftover tiles would lie under the next car,
        // and a remembered rough state could carry over into its result.
        new_level();
        sounds = CarSounds{};
        sounds.setup(engine, level_id(), assets);
        build(c.surfaces);
        drive(20);
        // The remembered set and the sample in the component have to agree: the car's id is in the
        // set exactly when the rough sample is expected.
        ASSERT_EQ(sounds.squeal.cars_on_rough.contains(car_id), std::string(c.sample) == "skid_rough");
        EXPECT_EQ(squeal_sample(), c.sample);
    }
}

TEST_F(CarOnTiles, InTheAirTheCarKeepsItsSample) {
    sounds.setup(engine, level_id(), assets);
    build({12, 12, 12, 0});
    drive(20);
    ASSERT_EQ(squeal_sample(), "skid_rough");
    // Lifted 20 m, the car is still falling after ten frames, which the contact check below
    // confirms. With no wheel on the ground there is nothing to judge, so the last decision must
    // stand and not drop back to the normal sample.
    level->physics_world->set_node_body_pose(car_id, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {0.0f, 20.0f, 0.0f});
    drive(10);
    EXPECT_FALSE(level->physics_world->wheel_states(car_id).front().in_contact);
    EXPECT_EQ(squeal_sample(), "skid_rough");
    EXPECT_TRUE(sounds.squeal.cars_on_rough.contains(car_id));
}

TEST_F(CarOnTiles, ACarDrivingIntoARoadConeKnocksIt) {
    // Tall enough to meet the car's flat front, not its lower edge.
    tavik::NodeItem cone = physics_node("cone", box_mesh({0.2f, 0.4f, 0.2f}),
                                        tavik::testing::dynamic_body(tavik::ColliderShape::Box), {0.0f, 0.4f, -5.0f});
    {
        // The scope ends the write lock before the node is written again below.
        auto locked = cone.write();
        locked->tags[dravon_extras::object] = tavik::TagData{};
        locked->tags[dravon_extras::physics] = tavik::TagData{};
    }
    testing::set_extra(cone, dravon_extras::object_type, std::int64_t{59});
    // The cone has to be in the level before setup, which gathers the physics objects that have
    // hit sounds. The car may come later, as it does here.
    level->add_node(cone);
    sounds.setup(engine, level_id(), assets);
    build({0, 0, 0, 0});
    // Carries the ground on from the tiles to z = -14 with its top at the same height, so the car
    // reaches the cone at z = -5 without dropping.
    level->add_node(physics_node("road", box_mesh({3.0f, 0.5f, 8.0f}), static_body(tavik::ColliderShape::Box), {0.0f, -0.5f, -6.0f}));
    // The car first settles at rest, and nothing may sound. The knock found later must therefore
    // come from the drive.
    drive(15);
    ASSERT_TRUE(played_named("hood_roadcone").empty());
    level->physics_world->set_node_velocities(car_id, {0.0f, 0.0f, -6.0f}, glm::vec3(0.0f));  // the nose is -z
    // The nose starts near z = -1.8 and the cone's near side is at -4.8, so 3 m at 6 m/s take
    // about half a second; sixty updates of 1/60 s leave room for the hit.
    drive(60);
    const auto knocks = played_named("hood_roadcone");
    // The cone may be touched more than once, so only the first knock is measured.
    ASSERT_GE(knocks.size(), 1u);
    // Met at about 6 m/s: (600 - 150) / 5 of 127.
    EXPECT_NEAR(knocks[0].volume, 90.0f / 127.0f, 0.05f);
    EXPECT_LT(knocks[0].position.z, -3.0f);
}

float servo_volume(const tavik::ComponentItem& item) {
    auto locked = item.read();
    return tavik::component::as<tavik::Sound>(*locked)->data.volume;
}
float servo_speed(const tavik::ComponentItem& item) {
    auto locked = item.read();
    return tavik::component::as<tavik::Sound>(*locked)->data.speed;
}
bool servo_playing(const tavik::ComponentItem& item) {
    auto locked = item.read();
    return tavik::component::as<tavik::Sound>(*locked)->is_playing();
}

TEST_F(CarSoundSteps, TheServoSwellsAndFadesInAnEighthOfASecond) {
    const tavik::NodeItem car = tavik::Node::create("car");
    ServoSound servo;
    servo.follow(engine, assets, car);
    ASSERT_TRUE(servo.servo.has_value());
    const tavik::ComponentItem sound = servo.servo->sound;
    std::uint32_t sound_id = 0;
    {
        auto locked = sound.read();
        const auto* added = tavik::component::as<tavik::Sound>(*locked);
        EXPECT_EQ(added->name(), "Servo");
        EXPECT_EQ(added->data.sound_type, tavik::SoundType::Stereo);
        EXPECT_TRUE(added->data.looped);
        EXPECT_EQ(added->data.volume, 0.0f);
        sound_id = added->id();
    }
    EXPECT_EQ(tavik::component::find_by_id(car.read()->components, sound_id), sound);
    // 1/64 is exact in binary, so eight steps add up to an eighth of a second without rounding.
    const float dt = 1.0f / 64.0f;  // eight updates make an eighth of a second
    float steer = 0.0f;
    for (int i = 1; i <= 8; ++i) {
        // A wheel that moves 0.05 in a step is well above the limit of 0.6 per second, which is
        // 0.6 / 64 = 0.009375 for this dt. Each such step raises the level by 1/8.
        servo.step(steer += 0.05f, dt);
        EXPECT_NEAR(servo.level, i / 8.0f, 1e-6f);
    }
    EXPECT_NEAR(servo_volume(sound), 0.6f, 1e-6f);
    // Turning toward positive values plays at 32050 over the sample's 22050, and at full level the
    // volume is 0.6.
    EXPECT_NEAR(servo_speed(sound), 32050.0f / 22050.0f, 1e-6f);
    EXPECT_TRUE(servo_playing(sound));
    for (int i = 7; i >= 0; --i) {
        servo.step(steer += 0.009f, dt);  // within the 0.009375 a steady wheel may move
        EXPECT_NEAR(servo.level, i / 8.0f, 1e-6f);
        // The sound keeps playing through the fade and stops only on the step that brings the
        // level to 0.
        EXPECT_EQ(servo_playing(sound), i > 0);
    }
    for (int i = 0; i < 8; ++i) servo.step(steer -= 0.1f, dt);
    EXPECT_NEAR(servo_speed(sound), 27050.0f / 22050.0f, 1e-6f) << "lower while turning toward negative values";
    // A missing steering value counts as a wheel that has not moved, so the level falls by one
    // step, from 1 to 7/8.
    servo.step(std::nullopt, dt);
    EXPECT_NEAR(servo.level, 7.0f / 8.0f, 1e-6f) << "no controller: the last steering stands";
}

TEST_F(CarSoundSteps, TheServoFollowsTheListenersCar) {
    const tavik::NodeItem first = plain_car("first", glm::vec3(0.0f));
    const tavik::NodeItem second = plain_car("second", glm::vec3(5.0f));
    sounds.setup(engine, level_id(), assets);
    auto servo_count = [](const tavik::NodeItem& car) {
        std::size_t count = 0;
        for (const auto& item : car.read()->components) count += item.read()->name() == "Servo";
        return count;
    };
    update(first);
    // The second update on the same car must find the servo already there and not add another.
    update(first);
    EXPECT_EQ(servo_count(first), 1u);
    // Holding the item keeps the sound readable after it has left the first car, so the test can
    // see that it was stopped and not merely removed.
    const tavik::ComponentItem sound = sounds.servo.servo->sound;
    update(second);
    EXPECT_EQ(servo_count(first), 0u);
    EXPECT_EQ(servo_count(second), 1u);
    EXPECT_TRUE(tavik::component::as<tavik::Sound>(*sound.read())->stopped);
    update();
    EXPECT_EQ(servo_count(second), 0u);
    EXPECT_FALSE(sounds.servo.servo.has_value());

    std::filesystem::remove(assets_path / "sounds" / "servo.wav");
    // The engine already holds the sample, so a servo can be added again although its file is
    // gone.
    update(second);  // "servo" was stored by the first load
    EXPECT_EQ(servo_count(second), 1u);
    sounds.stop(engine);
    EXPECT_EQ(servo_count(second), 0u);
}

TEST_F(CarSoundSteps, WithoutTheServoSampleNoServoIsAddedAndTheMissingFileIsLoggedOnce) {
    std::filesystem::remove(assets_path / "sounds" / "servo.wav");
    const tavik::NodeItem car = plain_car("car", glm::vec3(0.0f));
    const tavik::testing_support::LogWatch watch;
    // The load fails in each of the three frames, yet only one log line may appear, or a missing
    // file would fill the log while driving.
    for (int frame = 0; frame < 3; ++frame) update(car);
    EXPECT_EQ(testing::lines_with(watch, "sounds: servo - "), 1u);
    EXPECT_FALSE(sounds.servo.servo.has_value());
    // The one component left is the Transformation that plain_car added.
    EXPECT_EQ(car.read()->components.size(), 1u);
}

}  // namespace
}  // namespace tavik_quil::cars
