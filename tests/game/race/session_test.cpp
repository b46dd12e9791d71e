// The race session records: a racer made on its car, the players in player
// order, and the services on a racer's car with a real vehicle controller.

#include "race/session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/extras_keys.hpp"
#include "game/cars/car_fixture.hpp"
#include "race/field.hpp"
#include "state/frame_context.hpp"

namespace tavik_quil {
namespace {

using testing::car_tree;
using testing::put_extra;

// Exercises the racer record and the services on its car at two levels. Plain tests build bare
// nodes or controllers by hand and compare derived values such as name, top speed, player order
// and wheel lift. The fixture tests put a car and its controller into a scene, write controls
// through the race services, run frames and read the controller's status back. They also move,
// take out and destroy controllers, because a racer finds its controller through the scene's list
// and must never reach a stale or foreign one.
TEST(RacerMake, NameAndTopSpeedComeFromTheCar) {
    struct Case {
        const char* what;
        bool model;
        std::optional<double> topend;
        std::optional<double> scale;
        bool display_name;
        float top_speed;
        const char* name;
    };
    // The expected speed is top end times scale, with 0.01 standing in for a missing scale: 2000 *
    // 0.01 = 20 and 2000 * 0.02 = 40. Without a top end on the model child the speed falls back to
    // 10. The name falls back to the node's own name, "car".
    const Case cases[] = {
        {"no model", false, 2000.0, std::nullopt, false, 10.0f, "car"},
        {"no top speed", true, std::nullopt, std::nullopt, true, 10.0f, "Sedan"},
        {"scale missing", true, 2000.0, std::nullopt, false, 20.0f, "car"},
        {"own scale", true, 2000.0, 0.02, true, 40.0f, "Sedan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tavik::NodeItem car = tavik::Node::create("car");
        if (c.display_name) put_extra(car, dravon_extras::name, std::string("Sedan"));
        if (c.model) {
            tavik::NodeItem model = tavik::Node::create("model");
            tavik::Node::add_child(car, model);
            if (c.topend) put_extra(model, "dravon_topend", *c.topend);
            if (c.scale) put_extra(model, dravon_extras::scale, *c.scale);
        } else {
            // The top end is set here too, but on a child not called "model". The row still
            // expects 10 and not 20, so the value may not be picked up from just any child.
            tavik::NodeItem other = tavik::Node::create("body");
            tavik::Node::add_child(car, other);
            put_extra(other, "dravon_topend", 2000.0);
        }
        const Racer racer(car, PlayerDriver{2}, std::nullopt, 7);
        EXPECT_FLOAT_EQ(racer.top_speed, c.top_speed);
        EXPECT_EQ(racer.name, c.name);
        EXPECT_EQ(racer.node_id, car.read()->id);
        EXPECT_EQ(racer.path_node, 7u);
        EXPECT_EQ(racer.player_number(), 2u);
        EXPECT_EQ(racer.place, 1u);
        EXPECT_TRUE(racer.crossed_back);
        EXPECT_TRUE(racer.before_line);
        // This is the lowest finite float, so the first finite progress measured cannot fall below
        // it.
        EXPECT_EQ(racer.best_progress, -3.4028235e38f);
    }
}

TEST(RaceSessionPlayers, AreOrderedByPlayerNumber) {
    RaceSession session;
    const tavik::NodeItem car = tavik::Node::create("car");
    session.racers.emplace_back(car, BotDriver{}, 0, 0);
    session.racers.emplace_back(car, PlayerDriver{1}, std::nullopt, 0);
    session.racers.emplace_back(car, BotDriver{}, 1, 0);
    session.racers.emplace_back(car, PlayerDriver{0}, std::nullopt, 0);
    session.racers.emplace_back(car, PlayerDriver{1}, std::nullopt, 0);
    // The results are indexes into racers, not player numbers. Player 0 sits at index 3 and comes
    // first; the two racers numbered 1 keep their list order, 1 before 4; the bots at 0 and 2 are
    // left out.
    EXPECT_EQ(session.player_racers(), (std::vector<std::size_t>{3, 1, 4}));
    EXPECT_FALSE(session.racers[0].is_player());
    EXPECT_EQ(session.racers[0].player_number(), std::nullopt);
}

// Holds a scene with one car whose controller is built by the same function the game code offers.
// Tests write controls, call play so that a frame takes them up, and then read the status.
class RacerCar : public ::testing::Test {
protected:
    void SetUp() override {
        scene.cameras.emplace_back("main");
        vehicle = add_car(tree);
        ASSERT_TRUE(vehicle);
        id = tree.car.read()->id;
    }
    // The car in the scene with its vehicle controller last in the list, running.
    tavik::VehicleController* add_car(const testing::CarTree& car) {
        scene.add_node(car.car);
        auto owned = std::make_unique<tavik::VehicleController>();
        // The raw pointer is taken before ownership moves into the scene's list. Moving a
        // unique_ptr leaves the object where it is, so the pointer holds until the controller is
        // destroyed, even when the list is reordered.
        tavik::VehicleController* made = owned.get();
        const std::string name = car.car.read()->name;
        const auto error = cars::build_vehicle_controller(scene, *made, car.car, name, "");
        EXPECT_FALSE(error.has_value()) << *error;
        if (error) return nullptr;
        scene.controllers.push_back(std::move(owned));
        scene.physics_world->rebuild(true);
        made->run_mode_changed(scene, 1, 3);
        return made;
    }
    // The count runs on between calls, so a second play(1) passes 33334 to the scene and not 16667
    // again. Resetting it would hand the scene a value it has already seen.
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++count;
            scene.update(frame, count * 16667, 1.0f, count, 3);
        }
    }
    // Column 3 of the world transform is the translation, so this is the car's origin, which
    // stands above the ground by the wheel lift.
    glm::vec3 position() const { return glm::vec3(tree.car.read()->world_transform()[3]); }

    tavik::Scene scene{"track"};
    testing::CarTree tree = car_tree();
    // Not owned: the scene's list owns the controller, or the detached record does while it is
    // taken out. A test that destroys the controller must stop using this pointer.
    tavik::VehicleController* vehicle = nullptr;
    std::uint32_t id = 0;
    tavik::FrameContext frame;
    std::uint64_t count = 0;
};

TEST_F(RacerCar, ControlsGoToTheControllerOfThatCarOnly) {
    EXPECT_EQ(race::find_car_controller(scene.controllers, id), vehicle);
    EXPECT_EQ(race::find_car_controller(scene.controllers, id + 1000), nullptr);
    // No car here has this id. The throttle must still read 0 after a frame, which shows that the
    // write is dropped and does not fall through to the only controller in the list.
    race::set_car_controls(scene.controllers, id + 1000, tavik::VehicleDriveInput{1.0f, 0.0f, 0.5f, false, false});
    play(1);
    EXPECT_EQ(vehicle->status().throttle, 0.0f);
    race::set_car_controls(scene.controllers, id, tavik::VehicleDriveInput{1.0f, 0.0f, 0.5f, false, false});
    play(1);
    EXPECT_EQ(vehicle->status().throttle, 1.0f);
}

TEST_F(RacerCar, TheKeptControllerFollowsItsEntryAndIsNotUsedOnceTakenOut) {
    const Racer racer(tree.car, BotDriver{}, std::nullopt, 0);
    // Looked up once while the controller is entry 0, so the later lookups run with a racer that
    // has already found its controller.
    ASSERT_EQ(race::find_car_controller(scene.controllers, racer), vehicle);

    // Another car's controller before it: the kept entry has moved and is found again.
    const testing::CarTree other = car_tree("other");
    tavik::VehicleController* other_vehicle = add_car(other);
    ASSERT_TRUE(other_vehicle);
    // Brings the last entry to the front: the list goes from own, other to other, own. The racer's
    // controller is now entry 1, and entry 0 belongs to another car.
    std::rotate(scene.controllers.begin(), scene.controllers.end() - 1, scene.controllers.end());
    EXPECT_EQ(race::find_car_controller(scene.controllers, racer), vehicle);

    // Taken out as the front end's clockwork car and a parked start car are.
    auto detached = field::detach_car_controller(scene, tree.car);
    ASSERT_TRUE(detached);
    ASSERT_EQ(detached->controller.get(), vehicle);
    EXPECT_EQ(race::find_car_controller(scene.controllers, racer), nullptr);
    EXPECT_FALSE(race::car_geometry(scene.controllers, racer).has_value());
    // No frame runs between the two readings, so exact equality is right: a refused placement must
    // leave the car untouched, not half moved.
    const glm::vec3 before = position();
    EXPECT_FALSE(race::place_car(scene, racer, {9.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(position(), before);
    // Set on the controller directly, with 0.25 against the 1.0 written through the racer on the
    // next line. The throttle read later therefore tells which of the two writes arrived.
    detached->controller->set_drive_input(tavik::VehicleDriveInput{0.25f, 0.0f, 0.0f, false, false});
    race::set_car_controls(scene.controllers, racer, tavik::VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});

    // Given back: found again, still with the controls it had while out.
    scene.controllers.push_back(std::move(detached->controller));
    ASSERT_EQ(race::find_car_controller(scene.controllers, racer), vehicle);
    play(1);
    EXPECT_EQ(vehicle->status().throttle, 0.25f) << "the write while it was out did not reach it";
    race::set_car_controls(scene.controllers, racer, tavik::VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(1);
    EXPECT_EQ(vehicle->status().throttle, 1.0f);
    // The other car was in the list during every write, including the one made while the racer's
    // own controller was out, and must have received none of them.
    EXPECT_EQ(other_vehicle->status().throttle, 0.0f);
}

TEST_F(RacerCar, TheKeptControllerOfADestroyedOrCarlessControllerIsNeverFollowed) {
    const Racer racer(tree.car, BotDriver{}, std::nullopt, 0);
    ASSERT_EQ(race::find_car_controller(scene.controllers, racer), vehicle);

    // Destroyed, and a controller of another car made in its place (likely where it stood in memory too).
    {
        auto detached = field::detach_car_controller(scene, tree.car);
        ASSERT_TRUE(detached);
        // Detached from the scene while the object still exists; the end of this block destroys
        // the record and the controller with it.
        detached->controller->detach(scene);
    }
    // The object is gone, so the fixture's pointer is cleared and cannot be followed by mistake.
    vehicle = nullptr;
    const testing::CarTree other = car_tree("other");
    tavik::VehicleController* other_vehicle = add_car(other);
    ASSERT_TRUE(other_vehicle);
    // The other car's controller is now entry 0, the place the destroyed one had. A lookup that
    // trusted the remembered position alone would return it and steer the wrong car.
    ASSERT_EQ(scene.controllers.size(), 1u);
    EXPECT_EQ(race::find_car_controller(scene.controllers, racer), nullptr);
    race::set_car_controls(scene.controllers, racer, tavik::VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(1);
    EXPECT_EQ(other_vehicle->status().throttle, 0.0f) << "the other car keeps its own controls";

    // The car's node goes while its controller stays in the list: that controller drives nothing now.
    const Racer other_racer(other.car, BotDriver{}, std::nullopt, 0);
    ASSERT_EQ(race::find_car_controller(scene.controllers, other_racer), other_vehicle);
    scene.delete_node(other_racer.node_id, false, false, false, false);
    // The list still has its entry, so the null result below comes from the missing car node and
    // not from an empty list.
    ASSERT_EQ(scene.controllers.size(), 1u);
    EXPECT_EQ(race::find_car_controller(scene.controllers, other_racer), nullptr);
    EXPECT_FALSE(race::car_geometry(scene.controllers, other_racer).has_value());
    // Nothing is compared after this call; it has to return normally although the controller's car
    // no longer exists.
    race::set_car_controls(scene.controllers, other_racer, race::hold_value);
}

TEST_F(RacerCar, APlacedCarStandsOnItsWheelsFacingTheHeading) {
    const float lift = race::wheel_lift(*vehicle);
    ASSERT_TRUE(race::place_car(scene, id, {5.0f, 2.0f, -3.0f}, {1.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(position().x, 5.0f, 1e-4f);
    // The given point is where the wheels touch, so the car's origin ends up higher by the lift.
    EXPECT_NEAR(position().y, 2.0f + lift, 1e-4f);
    const Racer racer(tree.car, PlayerDriver{0}, std::nullopt, 0);
    const auto pose = race::car_geometry(scene.controllers, racer);
    ASSERT_TRUE(pose.has_value());
    EXPECT_NEAR(pose->forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(pose->up.y, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(pose->right, pose->forward), 0.0f, 1e-5f);
    EXPECT_NEAR(pose->wheelbase, 2.6f, 1e-3f);
    // The record keeps the steering angle in degrees and the pose gives radians: 30 degrees would
    // read as about 0.5236.
    EXPECT_NEAR(pose->max_steer, vehicle->record.steering.max_angle * std::numbers::pi_v<float> / 180.0f, 1e-6f);
    EXPECT_FALSE(race::place_car(scene, id + 1000, {}, {0.0f, 0.0f, -1.0f}));
}

TEST_F(RacerCar, HoldOrPlaceWritesTheControlsAndPlacesOnlyWhenAsked) {
    const glm::vec3 before = position();
    // A target of (9, 0, 9) is given, but the flag before it is false, so the position must be
    // ignored.
    race::hold_or_place_car(scene, id, {race::hold_value, false, {9.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f}});
    EXPECT_EQ(position(), before);
    race::hold_or_place_car(scene, id,
                            {tavik::VehicleDriveInput{0.5f, 0.0f, 0.0f, false, false}, true, {9.0f, 0.0f, 9.0f},
                             {0.0f, 0.0f, 1.0f}});
    // Read before the next frame, so that driving and physics cannot shift the car away from the
    // exact target.
    EXPECT_NEAR(position().x, 9.0f, 1e-4f);
    EXPECT_NEAR(position().z, 9.0f, 1e-4f);
    play(1);
    EXPECT_EQ(vehicle->status().throttle, 0.5f);
}

TEST(WheelLift, IsTheLowestWheelBottomBelowTheOriginPlusFiveCentimetres) {
    struct Case {
        const char* what;
        std::vector<std::pair<glm::vec3, float>> wheels;  // centre, radius
        std::optional<tavik::VehicleFrame> frame;
        float lift;
    };
    const tavik::VehicleFrame upright{{0, 0, -1}, {0, 1, 0}};
    const tavik::VehicleFrame z_up{{0, -1, 0}, {0, 0, 1}};
    // The lift is the depth of the lowest wheel bottom along the up axis, never less than 0, plus
    // 0.05. A centre at -0.2 with radius 0.3 reaches 0.5 down and gives 0.55. A centre at 0.5 has
    // its bottom 0.2 above the origin, which counts as 0. In the last row the offset lies on z;
    // measured along y it would give only 0.35.
    const Case cases[] = {
        {"no wheels", {}, upright, 0.05f},
        {"wheels reach 0.3 below", {{{0, 0, 1}, 0.3f}, {{0, 0.1f, -1}, 0.3f}}, upright, 0.35f},
        {"wheels above the origin", {{{0, 0.5f, 0}, 0.3f}}, upright, 0.05f},
        {"no frame: y is up", {{{0, -0.2f, 0}, 0.3f}}, std::nullopt, 0.55f},
        {"the frame's own up", {{{0, 0, -0.2f}, 0.3f}}, z_up, 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tavik::VehicleController controller;
        controller.record.frame = c.frame;
        // Emptied first, so that only the row's wheels count, whatever a new record starts with.
        controller.record.wheels.clear();
        for (const auto& [centre, radius] : c.wheels) {
            tavik::VehicleWheel wheel;
            wheel.center = centre;
            wheel.radius = radius;
            controller.record.wheels.push_back(wheel);
        }
        EXPECT_NEAR(race::wheel_lift(controller), c.lift, 1e-6f);
    }
}

TEST(RacerCarPose, NeedsAController) {
    const tavik::NodeItem car = tavik::Node::create("car");
    const Racer racer(car, PlayerDriver{0}, std::nullopt, 0);
    EXPECT_FALSE(race::car_geometry({}, racer).has_value());
}

}  // namespace
}  // namespace tavik_quil
