#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "interface/main_interface.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

TEST(StartUpProject, ScenesInMemoryWithoutACameraGetTheDefaultContentOnce) {
    State state;
    Scene& loading = state.add_scene("loading");
    loading.load_state = Scene::Loading;
    loading.active = false;  // no environment picture load, whose worker would outlive the test
    Scene& with_camera = state.add_scene("with camera");
    with_camera.cameras.emplace_back("own");
    Scene& not_loaded = state.add_scene("not loaded");
    not_loaded.load_state = Scene::NotLoaded;

    on_project_opened(state);
    ASSERT_EQ(loading.lights.size(), 2u);
    EXPECT_EQ(loading.lights[0].light.name, "Dir");
    EXPECT_EQ(loading.lights[1].light.name, "Hemi");
    ASSERT_EQ(loading.cameras.size(), 1u);
    EXPECT_EQ(loading.cameras[0].name, "Cam");
    // It flies with the fly controller's defaults.
    const auto* fly = dynamic_cast<const FlyController*>(loading.cameras[0].controller.get());
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(camera_controller_json::write_camera_controller(*fly).value(),
              camera_controller_json::write_camera_controller(FlyController()).value());
    EXPECT_TRUE(with_camera.lights.empty());
    EXPECT_TRUE(not_loaded.lights.empty());
    EXPECT_TRUE(not_loaded.cameras.empty());

    on_project_opened(state);  // a scene with its camera now is left alone
    EXPECT_EQ(loading.lights.size(), 2u);
    EXPECT_EQ(loading.cameras.size(), 1u);
}

TEST(StartUpProject, TheFirstActiveSceneIsGivenTheEnvironmentPicture) {
    State state;
    Scene& idle = state.add_scene("idle");
    idle.active = false;  // the first scene added is made active
    Scene& first = state.add_scene("first");
    first.active = true;
    Scene& second = state.add_scene("second");
    second.active = true;
    on_project_opened(state);
    // The picture is read on a worker; its job files it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!first.environment_texture && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.execution_queue.drain(state);
    }
    ASSERT_TRUE(first.environment_texture);
    EXPECT_EQ(first.environment_texture->item.resolved().read()->name, "footprint_court");
    EXPECT_FALSE(idle.environment_texture);
    EXPECT_FALSE(second.environment_texture);
}

}  // namespace
}  // namespace tavik
