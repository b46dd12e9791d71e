// Repeatable runs through the real shell, frame step by frame step: a fixed time
// step moves the world, the frame stamps and the input clock alike; a frame waits
// for the scene loads under way; a car driven by an input script ends 300 frames
// in the same pose in two runs; the seed reaches the hooks; a broken script ends the start.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/helper/scratch_folder.hpp"
#include "engine/interface/started_shell.hpp"
#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "input/clock.hpp"
#include "interface/main_interface.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik {
namespace {

using testing_support::box_node;
using testing_support::StartedShell;

class FrameRecorder : public GameHooks {
public:
    void update(Engine& engine) override {
        input_ms.push_back(input::now_millis());
        seed = engine.seed();
    }
    void scene_loaded(Engine&, std::uint32_t id) override { loaded.push_back(id); }

    std::vector<std::uint64_t> input_ms;
    std::vector<std::uint32_t> loaded;
    std::optional<std::uint32_t> seed;
};


// A project of one scene of many objects, read on a worker thread while the first frame starts.
std::string write_project(const std::filesystem::path& folder) {
    std::string objects;
    for (int i = 0; i < 3000; ++i) {
        objects += (i ? "," : "") + std::string(R"({"name": "crate )") + std::to_string(i) +
                   R"(", "options": {}, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]})";
    }
    testing_support::write_file(folder / "scenes/main.scene", R"({"name": "main", "objects": [)" + objects + "]}");
    testing_support::write_file(folder / "game.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Steps", "version": "1", "author": "", "description": "", "license": "", "url": "", "build": 1},
        "scenes": [{"path": "scenes/main.scene", "active": true}]})");
    return (folder / "game.project").string();
}

TEST(FixedStep, EveryFrameMovesTheWorldStampsAndInputClockByTheStepAndWaitsForLoads) {
    RunOptions options = testing_support::small_run();
    options.fixed_dt = 0.02;
    options.seed = 77;
    options.project = write_project(testing_support::scratch_folder("fixed_step_project"));
    StartedShell shell(options);
    auto made = std::make_unique<FrameRecorder>();
    FrameRecorder& hooks = *made;
    shell.app->set_builtin_app(std::move(made));

    // The first frame waited for the worker: its scene is loaded and announced.
    shell.app->frame_step();
    {
        auto s = shell.app->state().read();
        ASSERT_EQ(s->scenes.size(), 1u);
        EXPECT_EQ(s->scenes.front()->load_state, Scene::Loaded);
        EXPECT_EQ(hooks.loaded, std::vector<std::uint32_t>{s->scenes.front()->id});
    }
    std::vector<std::uint64_t> stamps{shell.app->frame_stats().last_frame_stamp_us};
    for (int frame = 2; frame <= 4; ++frame) {
        shell.app->frame_step();
        EXPECT_EQ(shell.app->frame_stats().frame_factor, static_cast<float>(0.02 * 60.0));
        stamps.push_back(shell.app->frame_stats().last_frame_stamp_us);
    }
    for (std::size_t i = 1; i < stamps.size(); ++i) EXPECT_EQ(stamps[i] - stamps[i - 1], 20'000u);
    ASSERT_EQ(hooks.input_ms.size(), 4u);
    for (std::size_t i = 1; i < hooks.input_ms.size(); ++i) EXPECT_EQ(hooks.input_ms[i] - hooks.input_ms[i - 1], 20u);
    EXPECT_EQ(hooks.seed, 77u);
}

// A car of box parts, the nose toward -z: the vehicle tests' four-wheeler.
NodeItem scripted_car() {
    NodeItem car = Node::create("car");
    car.write()->add_component(
        ComponentItem::make_as<Transformation>("Transformation", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
    box_node("body", {0, 0.9f, 0}, {1.8f, 0.8f, 4.0f}, car);
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
    for (int i = 0; i < 4; ++i) box_node(names[i], places[i], {0.25f, 0.7f, 0.7f}, car);
    return car;
}

// 300 frames of the car under the script; answers its final world pose.
glm::mat4 drive_scripted_car(const RunOptions& options) {
    StartedShell shell(options);
    shell.app->set_builtin_app(nullptr);
    const NodeItem car = scripted_car();
    {
        auto s = shell.app->state().write();
        Scene& scene = *s->scenes.front();
        scene.add_node(car);
        scene.cameras.emplace_back("chase");
        auto controller = std::make_unique<VehicleController>();
        VehicleController& vehicle = *controller;
        scene.controllers.push_back(std::move(controller));
        const Status set_up = vehicle.auto_setup(scene, "car", "");
        EXPECT_TRUE(set_up.ok()) << set_up.error().to_string();
    }
    for (int frame = 0; frame < 300; ++frame) shell.app->frame_step();
    return car.read()->world_transform();
}

TEST(FixedStep, AScriptedCarEndsTwoRunsInTheSamePose) {
    const auto folder = testing_support::scratch_folder("fixed_step_car");
    testing_support::write_file(folder / "drive.input", R"(# off, a right turn, then the brake
20 key W down
90 key D down
150 key D up
220 key W up
220 key S down
)");
    RunOptions options = testing_support::small_run();
    options.fixed_dt = 1.0 / 60.0;
    options.input_script = folder / "drive.input";
    const glm::mat4 first = drive_scripted_car(options);
    const glm::mat4 second = drive_scripted_car(options);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) EXPECT_EQ(first[column][row], second[column][row]) << column << "," << row;
    // The script drove it: it left its place and turned away from -z.
    EXPECT_GT(glm::length(glm::vec3(first[3])), 10.0f);
    const glm::vec3 nose = -glm::vec3(first[2]);
    EXPECT_GT(std::abs(nose.x), 0.2f) << "the car did not turn";
}

// The command line checks the script before any window opens; a program that
// builds its own options with a broken script is ended at the start, told where.
TEST(FixedStepDeathTest, OwnOptionsWithABrokenScriptEndTheStartNamingTheLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto folder = testing_support::scratch_folder("fixed_step_broken_script");
    testing_support::write_file(folder / "broken.input", "# fine so far\n2 key Jump down\n");
    RunOptions options = testing_support::small_run();
    options.input_script = folder / "broken.input";
    EXPECT_DEATH({ StartedShell shell(options); }, "broken.input:2: 'Jump' is no key name");
}

}  // namespace
}  // namespace tavik
