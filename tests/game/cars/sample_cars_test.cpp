// The converted sample cars build from their glb files through the car build
// and drive under a scripted throttle on a flat level.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "cars/car_build.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "interface/engine.hpp"
#include "race/racer.hpp"
#include "resources/resources.hpp"
#include "state/frame_context.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/state.hpp"

namespace tavik_quil::cars {
namespace {

// Spawns a converted car model into a bare scene, builds a vehicle controller for it, sets it down
// on its wheels and steps the scene until the car has moved ten metres or 600 steps have run. The
// converted project sits in a static folder that outlives the fixture object, so the second car
// reuses the first one's conversion, while state and engine are made anew for each case. Order
// matters in the test: build, place, rebuild the physics, then switch the run mode and drive.
class SampleCars : public ::testing::TestWithParam<const char*> {
protected:
    static std::filesystem::path assets() { return folder_ / "project" / "assets"; }

    // The sample is converted once, in the first test's scratch folder.
    void SetUp() override {
        if (folder_.empty()) {
            folder_ = tavik::testing_support::scratch_folder("cars_sample");
            dravon_converter::testing::convert_sample(folder_);
        }
        tavik::resources::add_folder(assets().string());
    }
    void TearDown() override { tavik::resources::remove_folder(assets().string()); }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};

private:
    static inline std::filesystem::path folder_;
};

TEST_P(SampleCars, BuildsFromItsModelAndDrivesTenMetres) {
    const std::string car = GetParam();
    const std::uint32_t scene_id = engine.add_scene("flat");
    engine.scene(scene_id).value()->cameras.emplace_back("main");
    const std::string path = (assets() / "cars" / car / (car + ".glb")).string();
    auto spawned = engine.spawn_model({scene_id, path, car, {}, std::nullopt});
    ASSERT_TRUE(spawned.ok()) << spawned.error().to_string();
    const tavik::NodeItem root = *spawned;
    root.write()->extras.insert(dravon_extras::car, tavik::ExtraEntry{car, tavik::Origin::Runtime});

    auto scene = engine.scene(scene_id).value();
    auto controller = std::make_unique<tavik::VehicleController>();
    // Moving the unique_ptr into the scene below leaves the object where it is on the heap, so
    // this reference still serves for the wheel lift and the drive input afterwards.
    tavik::VehicleController& vehicle = *controller;
    const auto error = build_vehicle_controller(*scene, vehicle, root, car, "");
    ASSERT_FALSE(error.has_value()) << *error;
    EXPECT_FALSE(vehicle.record.camera.distance_auto);
    EXPECT_EQ(vehicle.record.wheels.size(), 4u);
    // The body's collision box stays above the wheels' lowest points.
    ASSERT_TRUE(vehicle.status().chassis_box.has_value());
    for (const tavik::VehicleWheel& wheel : vehicle.record.wheels) {
        EXPECT_GT(vehicle.status().chassis_box->min.y, wheel.center.y - wheel.radius);
    }
    scene->controllers.push_back(std::move(controller));
    // Placed as the race field places a car: its wheels just above the level.
    {
        const tavik::ComponentItem found = tavik::component::find_transformation(root.read()->components);
        ASSERT_TRUE(found);
        // The write lock lasts to the end of this block, so it is released before the physics
        // rebuild and the scene updates run.
        auto locked = found.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        transformation->data_mut().position = glm::vec3(0.0f, race::wheel_lift(vehicle), 0.0f);
        transformation->data_mut().changed = true;
        transformation->update_matrix();
    }

    scene->physics_world->rebuild(true);
    for (const auto& each : scene->controllers) each->run_mode_changed(*scene, 1, 3);
    vehicle.set_drive_input(tavik::VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
    const std::uint32_t id = root.read()->id;
    tavik::FrameContext frame;
    std::optional<glm::vec3> start;
    float distance = 0.0f;
    for (std::uint64_t n = 1; n <= 600 && distance < 10.0f; ++n) {
        scene->update(frame, n * 16667, 1.0f, n, 3);
        const auto body = scene->physics_world->body_state(id);
        ASSERT_TRUE(body.has_value());
        // The reference point is taken after the first update, so movement within that step is not
        // counted.
        if (!start) start = body->centre_of_mass;
        const glm::vec3 moved = body->centre_of_mass - *start;
        // Height is left out, so settling on the wheels does not count as driving; moved = (6,
        // -0.1, 8) gives 10. It is the straight line from the start, not the path length, so
        // driving in a small circle would not get there.
        distance = std::hypot(moved.x, moved.z);
    }
    EXPECT_GE(distance, 10.0f);
    // It drives on all four wheels, level, not on a corner of its body.
    for (const tavik::WheelState& wheel : scene->physics_world->wheel_states(id)) EXPECT_TRUE(wheel.in_contact);
    // For a unit rotation up.y is the cosine of the tilt, so 0.99 allows a lean of about 8
    // degrees.
    const glm::vec3 up = scene->physics_world->body_state(id)->rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    EXPECT_GT(up.y, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Converted, SampleCars, ::testing::Values("rc_sedan", "trolley"));

}  // namespace
}  // namespace tavik_quil::cars
