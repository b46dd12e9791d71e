// The drivers' steering sign on the real vehicle controller: a negative steer
// turns the car toward its right side, so the point bot's output brings the
// car to a point off to its right.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "race/ai/point_bot.hpp"
#include "state/frame_context.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil {
namespace {

using namespace tavik;
using testing_support::box_node;

// A car with its nose toward -z: a body box and four wheels 2.8 m apart.
NodeItem four_wheeler() {
    NodeItem node = Node::create("car");
    node.write()->add_component(
        ComponentItem::make_as<Transformation>("Transformation", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
    box_node("body", {0, 0.9f, 0}, {1.8f, 0.8f, 4.0f}, node);
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    // Names and places are paired by index, so both lists must keep the same order. The front
    // wheels have the negative z, which puts the nose toward -z, and the left ones the negative x.
    const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
    for (int i = 0; i < 4; ++i) box_node(names[i], places[i], {0.25f, 0.7f, 0.7f}, node);
    return node;
}

struct CarOnGround : ::testing::Test {
    Scene scene{"track"};
    NodeItem car = four_wheeler();
    // Only borrowed: the scene owns the controller once SetUp has moved it into the list, so this
    // pointer is good as long as the controller stays there.
    VehicleController* vehicle = nullptr;
    FrameContext frame;
    std::uint64_t frame_count = 0;

    void SetUp() override {
        scene.add_node(car);
        scene.cameras.emplace_back("main");  // the set-up binds the first camera
        auto controller = std::make_unique<VehicleController>();
        vehicle = controller.get();
        scene.controllers.push_back(std::move(controller));
        // The set-up looks the car up in the scene by name, so the node has to be added before. A
        // failure here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(vehicle->auto_setup(scene, "car", "").ok());
        scene.physics_world->rebuild(true);
        for (const auto& c : scene.controllers) c->run_mode_changed(scene, 1, 3);
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The count runs on across calls, so scene time keeps rising when a test plays one
            // frame at a time. 16667 microseconds are 1/60 s, the frame time the bot is given
            // below.
            ++frame_count;
            scene.update(frame, frame_count * 16667, 1.0f, frame_count, 3);
        }
    }
    glm::vec3 position() const { return glm::vec3(car.read()->world_transform()[3]); }
    glm::vec3 nose() const { return glm::mat3(car.read()->world_transform()) * glm::vec3(0, 0, -1); }
    // Reads the car as the bot sees it. The matrix columns are right, up and back, so the third is
    // negated for the nose; normalising takes out any scale.
    CarPose pose() const {
        const glm::mat4 world = car.read()->world_transform();
        CarPose p;
        p.position = glm::vec3(world[3]);
        p.forward = glm::normalize(-glm::vec3(world[2]));
        p.right = glm::normalize(glm::vec3(world[0]));
        p.up = glm::normalize(glm::vec3(world[1]));
        // The controller reports km/h and the bot reckons in m/s: 36 km/h becomes 10.
        p.speed = vehicle->status().speed / 3.6f;
        p.top_speed = 8.0f;
        p.wheelbase = 2.8f;
        // The record holds degrees, while the pose wants radians.
        p.max_steer = vehicle->record.steering.max_angle * 3.14159265f / 180.0f;
        return p;
    }
};

TEST_F(CarOnGround, ANegativeSteerTurnsTheCarTowardItsRight) {
    // The third value is the steering, here full lock to the negative side, held for the 3 s that
    // 180 frames last.
    vehicle->set_drive_input(VehicleDriveInput{0.6f, 0.0f, -1.0f, false, false});
    play(180);
    EXPECT_GT(position().x, 1.0f) << "for a nose along -z the right is +x";
    // The heading is checked as well as the place, so a car that merely slid sideways does not
    // pass: 0.2 means a turn of more than about 11 degrees.
    EXPECT_GT(nose().x, 0.2f);
}

TEST_F(CarOnGround, ThePointBotBringsTheCarToAPointOnItsRight) {
    // About 63 degrees off the nose and 13.4 m away, so the car has to turn in earnest to get
    // there.
    const glm::vec3 target{12.0f, 0.0f, -6.0f};
    BotDriver driver = bot::driver_from_draws({0.5f, 0.5f, 0.0f, 0.0f}, Difficulty::Easy);
    driver.wander_timer = 1e9f;
    float nearest = glm::length(target - position());
    const float start = nearest;
    for (int k = 0; k < 60 * 6; ++k) {
        // The pose is read afresh before each frame, so the bot steers by what its last command
        // really did.
        vehicle->set_drive_input(bot::drive_to_point(driver, pose(), target, 1.0f / 60.0f));
        play(1);
        glm::vec3 off = target - position();
        off.y = 0.0f;
        // The smallest distance counts, not the last one, because the car may pass the point and
        // drive on within the 6 s.
        nearest = std::min(nearest, glm::length(off));
    }
    EXPECT_LT(nearest, 2.0f) << "from " << start << " m away";
}

}  // namespace
}  // namespace tavik_quil
