// The vehicle panel's telemetry on the recording InspectorUi while the box car
// plays on a real scene's physics world: how it slides, what it touches and
// what it hit last.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/inspector/recording_inspector_ui.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "state/frame_context.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

namespace tavik {
namespace {

using testing::RecordingInspectorUi;

// Values parsed back from the panel's sliding line. Lean is signed, so a test that bounds its size
// takes the absolute value first.
struct Sliding {
    float drift = 0.0f;
    float wheelspin = 0.0f;
    float skid = 0.0f;
    float lean = 0.0f;
};

// Each test starts with the car set up and play mode entered. play() advances the scene, then
// telemetry() draws the panel, so the checks read displayed text rather than controller state.
struct VehicleTelemetryTest : ::testing::Test {
    Scene scene{"track"};
    NodeItem car = testing_support::four_wheeler("car", glm::vec3(0.0f), {1.8f, 0.8f, 4.0f});
    // Not owned: the scene's controller list holds the object, and SetUp takes this pointer before
    // moving the unique_ptr, which is null afterwards.
    VehicleController* vehicle = nullptr;
    FrameContext frame;
    // Carries on across play() calls so scene time never jumps back: after play(10), the next
    // frame passes 11 * 16667 = 183337.
    std::uint64_t frame_count = 0;

    void SetUp() override {
        scene.add_node(car);
        scene.cameras.emplace_back("main");
        // Across the road 20 m ahead of the nose (-z).
        scene.add_node(testing::physics_node("wall", testing::box_mesh({5.0f, 1.0f, 0.2f}),
                                             testing::static_body(ColliderShape::Box), {0.0f, 1.0f, -22.0f}));
        auto controller = std::make_unique<VehicleController>();
        vehicle = controller.get();
        scene.controllers.push_back(std::move(controller));
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs on a car that was not set up.
        ASSERT_TRUE(vehicle->auto_setup(scene, "car", "").ok());
        scene.physics_world->rebuild(true);
        vehicle->run_mode_changed(scene, 1, 3);
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame_count;
            scene.update(frame, frame_count * 16667, 1.0f, frame_count, 3);
        }
    }
    // The telemetry texts of one drawing of the panel.
    std::vector<std::string> telemetry() {
        RecordingInspectorUi ui;
        inspector::VehiclePanel::draw(*vehicle, {.node = {}, .scene = &scene}, ui);
        return ui.texts();
    }
    // Finds the first text with this prefix, or nullopt if there is none. The result is a copy, so
    // it stays valid when the vector passed in is a temporary, as in line(telemetry(), ...).
    static std::optional<std::string> line(const std::vector<std::string>& texts, std::string_view start) {
        const auto found = std::find_if(texts.begin(), texts.end(),
                                        [&](const std::string& text) { return text.starts_with(start); });
        return found == texts.end() ? std::nullopt : std::optional<std::string>(*found);
    }
    Sliding sliding() {
        const std::optional<std::string> text = line(telemetry(), "drift ");
        Sliding read;
        // A missing line short-circuits before sscanf. The check is not fatal: on a mismatch the
        // test is marked failed, and fields that were not parsed stay 0.
        EXPECT_TRUE(text && std::sscanf(text->c_str(), "drift %f, wheelspin %f, skid %f, lean %f", &read.drift,
                                        &read.wheelspin, &read.skid, &read.lean) == 4)
            << text.value_or("no sliding line");
        return read;
    }
};

TEST_F(VehicleTelemetryTest, ACarAtRestTouchesTheGroundUprightAndHasHitNothing) {
    play(60);
    const std::vector<std::string> texts = telemetry();
    // Compares the whole line, so a second name after "ground" would fail too.
    EXPECT_EQ(line(texts, "touching: "), "touching: ground");
    EXPECT_EQ(line(texts, "last hit: "), std::nullopt);
    const Sliding at_rest = sliding();
    EXPECT_LT(at_rest.drift, 0.01f);
    EXPECT_LT(at_rest.skid, 0.01f);
    EXPECT_LT(std::abs(at_rest.lean), 1.0f);
}

TEST_F(VehicleTelemetryTest, DrivingIntoTheWallNamesItWithTheImpactSpeedUntilPlayStops) {
    play(10);
    const std::uint32_t id = car.read()->id;
    scene.physics_world->set_node_velocities(id, {0.0f, 0.0f, -10.0f}, glm::vec3(0.0f));
    std::optional<std::string> hit;
    // Reads the panel after every frame and stops at the first hit. 20 m at 10 m/s takes about 2
    // s, roughly 120 frames, so 180 leaves room for slowing down.
    for (int i = 0; i < 180 && !hit; ++i) {
        play(1);
        hit = line(telemetry(), "last hit: ");
    }
    ASSERT_TRUE(hit.has_value()) << "the car never reached the wall";
    float speed = 0.0f;
    // sscanf returns 1 once the speed is read, even if the text after it differs, so the unit is
    // checked separately below.
    ASSERT_EQ(std::sscanf(hit->c_str(), "last hit: wall at %f m/s", &speed), 1) << *hit;
    EXPECT_GT(speed, 5.0f) << "rolling on from 10 m/s, it loses little in 2 s";
    EXPECT_LT(speed, 11.0f);
    EXPECT_TRUE(hit->ends_with(" m/s"));

    play(2);
    EXPECT_EQ(line(telemetry(), "last hit: "), hit) << "the hit stays after the frame it began in";
    // Reverses the 1 to 3 change made in SetUp. No frame is played afterwards, so the mode change
    // alone must clear both the hit and the contacts.
    vehicle->run_mode_changed(scene, 3, 1);
    const std::vector<std::string> stopped = telemetry();
    EXPECT_EQ(line(stopped, "last hit: "), std::nullopt);
    EXPECT_EQ(line(stopped, "touching: "), "touching: nothing");
}

TEST_F(VehicleTelemetryTest, AHandbrakeTurnDriftsAndSkids) {
    vehicle->set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    play(60);
    EXPECT_LT(sliding().drift, 0.05f) << "driving straight";
    vehicle->set_drive_input(VehicleDriveInput{0.0f, 0.0f, 1.0f, true, false});
    // Drift and skid peak independently, possibly in different frames, so each keeps its own
    // maximum.
    Sliding most;
    for (int i = 0; i < 60; ++i) {
        play(1);
        const Sliding now = sliding();
        most.drift = std::max(most.drift, now.drift);
        most.skid = std::max(most.skid, now.skid);
    }
    EXPECT_GT(most.drift, 0.2f);
    EXPECT_GT(most.skid, 0.2f);
}

}  // namespace
}  // namespace tavik
