// The vehicle camera's orbit: what it hands the camera's orbit controller,
// the distance limits, and the chase frame's look, zoom and swing back
// behind the vehicle.

#include "state/scene/scene_controller/vehicle/vehicle_camera.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

namespace tavik {
namespace {

// Tests the orbit maths of the vehicle camera on plain values, with no scene or physics. The
// orbit's angles and distance are handed to the camera's orbit controller and read back, its
// distance is scaled within limits, and chase moves it on by one frame of player input. The orbit
// carries its state from call to call, so the order of the chase frames in the last test matters.
// Angles are in radians.
constexpr float pi = std::numbers::pi_v<float>;

TEST(VehicleCamera, TheOrbitControllerTakesTheOrbitAndTheTargetAsAnOffset) {
    VehicleOrbit orbit;
    orbit.target = {1, 2, 3};
    orbit.distance = 4.0f;
    orbit.heading = 0.5f;
    orbit.pitch = pi / 6.0f;
    TargetRotationController controller;
    // The second argument is the position the offset is measured from: (1, 2, 3) - (1, 0, 0) = (0,
    // 2, 3).
    vehicle_camera::hand_to(orbit, {1, 0, 0}, controller);
    EXPECT_TRUE(orbit.changed);
    EXPECT_TRUE(controller.data.dirty);
    EXPECT_EQ(controller.data.offset, glm::vec3(0, 2, 3));
    VehicleOrbit back;
    vehicle_camera::take_from(back, controller);
    EXPECT_EQ(back.heading, 0.5f);
    EXPECT_EQ(back.pitch, pi / 6.0f);
    EXPECT_EQ(back.distance, 4.0f);

    // A broken heading is handed on as 0, and one infinite coordinate clears the whole offset, the
    // finite 2 and 3 included.
    orbit.heading = std::numeric_limits<float>::quiet_NaN();
    orbit.target.x = std::numeric_limits<float>::infinity();
    vehicle_camera::hand_to(orbit, {0, 0, 0}, controller);
    EXPECT_EQ(controller.data.alpha, 0.0f);
    EXPECT_EQ(controller.data.offset, glm::vec3(0.0f));
}

TEST(VehicleCamera, DistanceLimits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float own_minimum;
        float factor;
        float minimum;
        float expected_distance;
        float expected_minimum;
    };
    // The distance starts at 5. A factor of 2 gives 10, while 0.1 gives 0.5 and is raised to the
    // minimum. The larger of the orbit's own and the given minimum holds, and a NaN one is passed
    // over.
    const Case cases[] = {
        {"scaled", 1.0f, 2.0f, 1.0f, 10.0f, 1.0f},
        {"below the minimum gives the minimum", 1.0f, 0.1f, 3.0f, 3.0f, 3.0f},
        {"a NaN minimum keeps the orbit's own", 2.0f, 0.1f, nan, 2.0f, 2.0f},
        {"a minimum below the orbit's own keeps it", 2.0f, 1.0f, 0.5f, 5.0f, 2.0f},
        {"a broken factor gives the minimum", 1.0f, nan, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleOrbit orbit;
        orbit.distance = 5.0f;
        orbit.min_distance = c.own_minimum;
        orbit.max_distance = 20.0f;
        vehicle_camera::set_distance_limits(orbit, c.factor, c.minimum, 1234);
        EXPECT_FLOAT_EQ(orbit.distance, c.expected_distance);
        EXPECT_FLOAT_EQ(orbit.min_distance, c.expected_minimum);
        EXPECT_EQ(orbit.last_user_change_ms, 1234u);
    }
    VehicleOrbit pending;
    pending.distance = 5.0f;
    pending.pending_distance = 8.0f;
    pending.max_distance = 6.0f;
    // The minimum of 7 pushes the maximum up from 6. Both the current 5 and the pending 8 then end
    // at 7, and nothing stays pending.
    vehicle_camera::set_distance_limits(pending, 1.0f, 7.0f, 1);
    EXPECT_FLOAT_EQ(pending.min_distance, 7.0f);
    EXPECT_FLOAT_EQ(pending.max_distance, 7.0f) << "the maximum is never below the minimum";
    EXPECT_FLOAT_EQ(pending.distance, 7.0f);
    EXPECT_FALSE(pending.pending_distance.has_value());
}

TEST(VehicleCamera, LookZoomAndTheSwingBackBehindTheVehicle) {
    const VehicleCameraSettings camera;  // follow after 1.5 s
    const VehicleControls controls;      // 150°/s look, zoom e^1.2 per second
    VehicleOrbit orbit;
    orbit.heading = pi;
    vehicle_camera::ChaseInput input;
    input.moving_forward = true;
    input.seconds = 0.1f;
    input.look_x = 1.0f;
    vehicle_camera::chase(orbit, camera, controls, input);
    // 150 degrees per second for 0.1 s is 15; past pi the heading wraps, so 195 degrees reads as
    // -165.
    EXPECT_NEAR(orbit.heading, std::remainder(pi + 15.0f * pi / 180.0f, 2.0f * pi), 1e-5f);

    input.look_x = 0.0f;
    input.zoom = 1.0f;  // zooming in comes closer
    const float before = orbit.distance;
    vehicle_camera::chase(orbit, camera, controls, input);
    EXPECT_NEAR(orbit.distance, before * std::exp(-1.2f * 0.1f), 1e-4f);

    // Held off while the player orbited, then swung back behind the nose.
    input.zoom = 0.0f;
    // Only 0.2 s have passed since the look input, less than the 1.5 s delay, so the heading
    // holds.
    const float turned = orbit.heading;
    vehicle_camera::chase(orbit, camera, controls, input);
    EXPECT_FLOAT_EQ(orbit.heading, turned);
    // Ten seconds, far beyond the delay, leave time for the whole swing.
    for (int i = 0; i < 100; ++i) {
        vehicle_camera::chase(orbit, camera, controls, input);
    }
    // Compared through remainder, since pi and -pi are the same heading.
    EXPECT_NEAR(std::remainder(orbit.heading - pi, 2.0f * pi), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace tavik
