// The roster mode over a real scene of car nodes: its order, stepping both
// ways, parked densities, and the scene given back whole after a run; the
// start cars of a level.

#include "cars/car_roster.hpp"

#include <gtest/gtest.h>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "game/cars/car_fixture.hpp"
#include "helper/json/codec.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/scene/camera_json.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {
namespace {

using testing::put_extra;

// Every field of the physics block and the flags beside it.
void expect_same_settings(const tavik::NodeSettings& a, const tavik::NodeSettings& b) {
    // The comparisons are exact, floats included, so a run has to hand back the stored values
    // themselves and not ones worked out again. They are EXPECT checks, so one call reports each
    // field that differs instead of ending at the first.
    EXPECT_EQ(a.physics.body_type, b.physics.body_type);
    EXPECT_EQ(a.physics.shape, b.physics.shape);
    EXPECT_EQ(a.physics.density, b.physics.density);
    EXPECT_EQ(a.physics.friction, b.physics.friction);
    EXPECT_EQ(a.physics.restitution, b.physics.restitution);
    EXPECT_EQ(a.physics.linear_damping, b.physics.linear_damping);
    EXPECT_EQ(a.physics.angular_damping, b.physics.angular_damping);
    EXPECT_EQ(a.physics.linear_velocity, b.physics.linear_velocity);
    EXPECT_EQ(a.physics.center_of_mass, b.physics.center_of_mass);
    EXPECT_EQ(a.physics.report_contacts, b.physics.report_contacts);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.collision, b.collision);
    EXPECT_EQ(a.camera_collision, b.camera_collision);
    EXPECT_EQ(a.locked, b.locked);
}

// Three parked cars, a camera and no vehicle controller, which is the state a roster can start
// from. Tests that need another starting point change the scene before they call start.
struct RosterScene : ::testing::Test {
    tavik::Scene scene{"showroom"};
    // Kept in the order of insertion, not of the roster. Roster slots 0, 1 and 2 ("a", "ab", "b")
    // are cars[1], cars[2] and cars[0] here, so an index must not be carried from one list to the
    // other.
    std::vector<testing::CarTree> cars;

    void SetUp() override {
        tavik::Camera& camera = scene.cameras.emplace_back("main");
        camera.set_eye_and_dir({3.0f, 2.0f, 9.0f}, {0.0f, -0.2f, -1.0f});
        // A fly controller stands in the camera before the run, so a test can tell whether driving
        // replaced it and whether stop put it back.
        camera.controller = std::make_unique<tavik::FlyController>();
        float x = 0.0f;
        // Neither sorted nor reverse sorted, so a roster that kept scene order would fail the
        // order test. "ab" also checks that a longer name comes after its own prefix.
        for (const char* name : {"b", "a", "ab"}) {
            testing::CarTree tree = testing::car_tree(name);
            // The cars stand 5 m apart, at x = 0, 5 and 10, and are turned by 0.3, so a lost
            // position or a lost rotation shows up when the transformations are compared after a
            // run.
            testing::place(tree.car, {x, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f});
            x += 5.0f;
            scene.add_node(tree.car);
            cars.push_back(tree);
        }
        // Only "a" carries a display name. The other two have none, which is why slot 2 is
        // expected to show its node name "b".
        put_extra(cars[1].car, dravon_extras::name, std::string("Car A"));
    }
    // Looks the roster's controller up by its name and gives null when there is none or when it is
    // of another type. A second controller of the same name fails the expectation inside the loop,
    // so each call also checks that switching cars left no old one behind.
    const tavik::VehicleController* driven() const {
        const tavik::VehicleController* found = nullptr;
        for (const auto& controller : scene.controllers) {
            if (controller->base().name == car_controller_name) {
                EXPECT_EQ(found, nullptr);
                found = dynamic_cast<const tavik::VehicleController*>(controller.get());
            }
        }
        return found;
    }
};

TEST_F(RosterScene, TheRosterIsInNameOrderAndDrivesTheFirstCar) {
    const tavik::testing_support::LogWatch watch;
    auto roster = start(scene);
    ASSERT_TRUE(roster.has_value());
    std::vector<std::string> names;
    for (const CarSlot& slot : roster->cars) names.push_back(slot.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "ab", "b"}));
    EXPECT_TRUE(roster->active);
    EXPECT_EQ(roster->index, 0u);
    EXPECT_EQ(display_name(*roster), "Car A");
    ASSERT_NE(driven(), nullptr);
    EXPECT_EQ(driven()->record.node.resolved(), cars[1].car);
    // The driven car's own node stays static and without collision, while a parked car is a
    // dynamic convex hull that the camera ignores. Switching cars has to swap these two states.
    EXPECT_EQ(cars[1].car.read()->settings.physics.body_type, tavik::BodyType::Static);
    EXPECT_FALSE(cars[1].car.read()->settings.collision);
    EXPECT_EQ(cars[0].car.read()->settings.physics.body_type, tavik::BodyType::Dynamic);
    EXPECT_EQ(cars[0].car.read()->settings.physics.shape, tavik::ColliderShape::ConvexHull);
    EXPECT_FALSE(cars[0].car.read()->settings.camera_collision);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "cars: 3 cars - Enter the next one, Backspace the one before"));

    // Slot 2 is "b", which is cars[0]. The car driven until now, cars[1], must turn dynamic in the
    // same call.
    select_car(*roster, scene, 2);
    EXPECT_EQ(display_name(*roster), "b");
    EXPECT_EQ(driven()->record.node.resolved(), cars[0].car);
    EXPECT_EQ(cars[1].car.read()->settings.physics.body_type, tavik::BodyType::Dynamic);  // parked again
}

TEST_F(RosterScene, SteppingWrapsBothWays) {
    auto roster = start(scene);
    ASSERT_TRUE(roster.has_value());
    struct Case {
        std::size_t from;
        int step;
        std::size_t to;
    };
    // With three cars, 2 + 1 wraps to 0 and 0 - 1 wraps to 2, and the two steps from 1 need no
    // wrap. stepped_index only answers the target, so select_car sets the starting slot for each
    // case.
    for (const Case c : {Case{2, +1, 0}, Case{0, -1, 2}, Case{1, +1, 2}, Case{1, -1, 0}}) {
        select_car(*roster, scene, c.from);
        EXPECT_EQ(stepped_index(*roster, c.step), c.to) << c.from << " " << c.step;
    }
    roster->active = false;
    EXPECT_EQ(stepped_index(*roster, -1), 0u);
}

TEST_F(RosterScene, ParkedCarsWeighByTheirLegacyMassAndVolume) {
    struct Case {
        std::optional<double> mass, volume;
        float density;
    };
    auto roster = start(scene);
    ASSERT_TRUE(roster.has_value());
    // The density is ten times the legacy mass over the volume: 1.5 * 10 / 0.003 = 5000. A missing
    // mass counts as 1, so 1 * 10 / 0.004 = 2500. A missing or zero volume gives a density of 1,
    // which also avoids dividing by zero.
    for (const Case c : {Case{1.5, 0.003, 5000.0f}, Case{1.5, std::nullopt, 1.0f}, Case{std::nullopt, 0.004, 2500.0f},
                         Case{1.5, 0.0, 1.0f}}) {
        const tavik::NodeItem model = *find_child_by_name(roster->cars[1].node, "model");
        // The same model serves each case, so both values are erased first. Otherwise a case
        // without a mass or a volume would still see the one from the case before.
        model.write()->extras.erase(dravon_extras::total_mass);
        model.write()->extras.erase(dravon_extras::collision_volume);
        if (c.mass) put_extra(model, dravon_extras::total_mass, *c.mass);
        if (c.volume) put_extra(model, dravon_extras::collision_volume, *c.volume);
        make_dynamic(*roster, 1);
        EXPECT_NEAR(roster->cars[1].node.read()->settings.physics.density, c.density, 1e-2f);
    }
}

TEST_F(RosterScene, StopGivesTheCarsAndTheCameraBackWhatTheyHad) {
    // Two cars get a value of their own before the snapshot, so the test asks for each car's own
    // settings back and not for one common set.
    cars[2].car.write()->settings.camera_collision = false;
    cars[0].car.write()->settings.physics.friction = 0.9f;
    std::vector<tavik::NodeSettings> settings;
    std::vector<tavik::TransformationData> places;
    for (const auto& car : cars) {
        settings.push_back(car.car.read()->settings);
        const auto item = tavik::component::find_first<tavik::Transformation>(car.car.read()->components);
        places.push_back(tavik::component::as<tavik::Transformation>(*item.read())->data());
    }
    // The camera and its controller are compared as JSON, which covers each value the writers put
    // out without listing them here.
    const tavik::json::Value camera_before = tavik::json::to_value(scene.cameras[0].data);
    const tavik::json::Value controller_before =
        *tavik::camera_controller_json::write_camera_controller(*scene.cameras[0].controller);

    auto roster = start(scene);
    ASSERT_TRUE(roster.has_value());
    // start already drives slot 0, so with these two calls each car has been the driven one, and
    // the first two have also been parked again afterwards. Restoring is thus tested over the
    // whole cycle.
    select_car(*roster, scene, 1);
    select_car(*roster, scene, 2);
    EXPECT_EQ(dynamic_cast<tavik::FlyController*>(scene.cameras[0].controller.get()), nullptr);  // the chase camera
    stop(*roster, scene);

    EXPECT_FALSE(roster->active);
    EXPECT_EQ(driven(), nullptr);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i].car.read()->name);
        expect_same_settings(cars[i].car.read()->settings, settings[i]);
        const auto item = tavik::component::find_first<tavik::Transformation>(cars[i].car.read()->components);
        const tavik::TransformationData now = tavik::component::as<tavik::Transformation>(*item.read())->data();
        EXPECT_EQ(now.position, places[i].position);
        EXPECT_EQ(now.rotation, places[i].rotation);
        EXPECT_EQ(now.trans, places[i].trans);
    }
    EXPECT_EQ(tavik::json::to_value(scene.cameras[0].data), camera_before);
    ASSERT_NE(dynamic_cast<tavik::FlyController*>(scene.cameras[0].controller.get()), nullptr);
    EXPECT_EQ(*tavik::camera_controller_json::write_camera_controller(*scene.cameras[0].controller), controller_before);
}

TEST_F(RosterScene, ACarLeftDynamicByAnEarlierRunIsRestoredStatic) {
    // This imitates a car whose settings were not given back. If the roster remembered the body
    // type as it found it, stop would restore Dynamic, so the reset has to come before the
    // settings are remembered.
    cars[0].car.write()->settings.physics.body_type = tavik::BodyType::Dynamic;
    const tavik::testing_support::LogWatch watch;
    auto roster = start(scene);
    ASSERT_TRUE(roster.has_value());
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "cars: 'b' was still a rigid body from an earlier run - reset"));
    stop(*roster, scene);
    EXPECT_EQ(cars[0].car.read()->settings.physics.body_type, tavik::BodyType::Static);
    EXPECT_FALSE(cars[0].car.read()->settings.collision);
}

TEST_F(RosterScene, ASceneWithAStartCarOrWithoutCarsHasNoRoster) {
    // An empty vehicle controller, with no node and not built, is enough to keep the roster from
    // starting, although the scene still holds its three cars.
    scene.controllers.push_back(std::make_unique<tavik::VehicleController>());
    EXPECT_FALSE(start(scene).has_value());
    tavik::Scene empty("empty");
    empty.add_node(tavik::Node::create("tree"));
    EXPECT_FALSE(start(empty).has_value());
}

TEST_F(RosterScene, StartCarsAreBuiltOnceAndKeepTheirPlaceInTheList) {
    auto start_car = std::make_unique<tavik::VehicleController>();
    // The controller only refers to the car node; setup_start_cars has to build the record from
    // it. The legacy mass of 150 then becomes a chassis mass of 1500, the same factor of ten as
    // for the parked densities.
    start_car->record.node = tavik::RefOrValue<tavik::NodeItem>::value(cars[0].car);
    put_extra(cars[0].model, dravon_extras::total_mass, 150.0);
    auto other = std::make_unique<tavik::VehicleController>();  // not a car node's
    other->record.node = tavik::RefOrValue<tavik::NodeItem>::value(tavik::Node::create("cart"));
    // The raw pointers are taken before ownership moves into the scene. Moving a unique_ptr leaves
    // its object where it is, so they can prove later that the controllers were built in place and
    // not replaced or reordered.
    tavik::VehicleController* built = start_car.get();
    tavik::VehicleController* untouched = other.get();
    scene.controllers.push_back(std::move(start_car));
    scene.controllers.push_back(std::move(other));
    setup_start_cars(scene);
    ASSERT_EQ(scene.controllers.size(), 2u);
    EXPECT_EQ(scene.controllers[0].get(), built);
    EXPECT_EQ(scene.controllers[1].get(), untouched);
    EXPECT_EQ(built->record.chassis.mass, 1500.0f);
    EXPECT_FALSE(built->record.camera.distance_auto);
    // No frame in the record means the controller of the plain "cart" node was never built.
    EXPECT_FALSE(untouched->record.frame.has_value());
}

}  // namespace
}  // namespace tavik_quil::cars
