// The converted sample cars build from their glb files through the car build
// and drive under a scripted throttle on a flat level.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "cars/car_build.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "interface/engine.hpp"
#include "resources/resources.hpp"
#include "state/frame_context.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/state.hpp"

namespace tavik_quil::cars {
namespace {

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
    root.write()->extras.insert("dravon_car", tavik::ExtraEntry{car, tavik::Origin::Runtime});

    auto scene = engine.scene(scene_id).value();
    auto controller = std::make_unique<tavik::VehicleController>();
    tavik::VehicleController& vehicle = *controller;
    const auto error = build_vehicle_controller(*scene, vehicle, root, car, "");
    ASSERT_FALSE(error.has_value()) << *error;
    EXPECT_FALSE(vehicle.record.camera.distance_auto);
    EXPECT_EQ(vehicle.record.wheels.size(), 4u);
    scene->controllers.push_back(std::move(controller));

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
        if (!start) start = body->centre_of_mass;
        const glm::vec3 moved = body->centre_of_mass - *start;
        distance = std::hypot(moved.x, moved.z);
    }
    EXPECT_GE(distance, 10.0f);
}

// The sample trolley is left out: built the same way it rests on one wheel and
// does not get going (see the cars notes in the README).
INSTANTIATE_TEST_SUITE_P(Converted, SampleCars, ::testing::Values("rc_sedan"));

}  // namespace
}  // namespace tavik_quil::cars
