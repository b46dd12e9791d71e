#include "interface/window_handler.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "helper/json/write.hpp"
#include "state/scene/camera_json.hpp"
#include "rendering/gpu/debug_output.hpp"
#include "engine/helper/scratch_folder.hpp"

namespace tavik {
namespace {

RunOptions small_run(std::uint64_t frames) {
    RunOptions options;
    options.arguments = {"tavik_tests"};
    options.frames = frames;
    options.window_width = 64;
    options.window_height = 64;
    return options;
}

bool logged(const std::string& text) {
    for (const LogRecord& r : console_log::snapshot())
        if (r.message.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> logged_errors() {
    std::vector<std::string> errors;
    for (const LogRecord& r : console_log::snapshot())
        if (r.level == LogLevel::Error) errors.push_back(r.message);
    return errors;
}

// A screenshot of an automated run, 64 pixels square, RGB.
struct Screenshot {
    bool loaded = false;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return rgb.data() + 3 * (y * 64 + x); }
};

Screenshot read_screenshot(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    Screenshot shot;
    if (pixels != nullptr && width == 64 && height == 64) {
        shot.loaded = true;
        shot.rgb.assign(pixels, pixels + 64 * 64 * 3);
    }
    if (pixels != nullptr) stbi_image_free(pixels);
    return shot;
}

// The project loads on a worker while frames run; enough frames that a busy
// machine has loaded and drawn it before the last one.
Screenshot run_project(const std::filesystem::path& project) {
    RunOptions options = small_run(600);
    options.project = project.string();
    options.screenshot = project.parent_path() / "shot.png";
    run(std::nullopt, options);
    return read_screenshot(*options.screenshot);
}

// A first start with the repository's own content: the demo finds its sounds and
// picture, so the run logs no error line at all, and its scene has a camera that
// shows the environment picture, not the cleared (black) frame.
TEST(Run, TheDemoRunsItsFramesWithoutErrorsAndReturns) {
    const auto folder = testing_support::scratch_folder("run_test");
    RunOptions options = small_run(240);  // the picture loads on a worker meanwhile
    options.screenshot = folder / "demo.png";
    run(std::nullopt, options);
    EXPECT_EQ(gpu::debug_output::error_count(), 0u);
    EXPECT_EQ(logged_errors(), std::vector<std::string>{});
    EXPECT_TRUE(logged("msaa: "));

    const Screenshot shot = read_screenshot(*options.screenshot);
    ASSERT_TRUE(shot.loaded) << "no 64x64 screenshot";
    const auto brightness = [&](int x, int y) {
        const unsigned char* p = shot.at(x, y);
        return p[0] + p[1] + p[2];
    };
    int darkest = 3 * 255;
    int brightest = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            darkest = std::min(darkest, brightness(x, y));
            brightest = std::max(brightest, brightness(x, y));
        }
    // The lawn of the picture fills the view: lit everywhere, with lighter stripes.
    EXPECT_GT(darkest, 100);
    EXPECT_GT(brightest - darkest, 20);
}

// No sound card: the program says so once and runs on silently.
TEST(Run, WithoutAnAudioDeviceTheRunSaysSoOnceAndGoesOn) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    run(std::nullopt, small_run(3));
    std::size_t said = 0;
    for (const LogRecord& r : console_log::snapshot())
        if (r.level == LogLevel::Error && r.message == "audio device not found") ++said;
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(logged("msaa: "));
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
}

TEST(Run, AScreenshotOfTheLastFrameIsSavedBeforeTheEnd) {
    const auto path = testing_support::scratch_folder("run_test") / "automated" / "last.png";
    RunOptions options = small_run(2);
    options.screenshot = path;
    run(std::nullopt, options);
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    int width = 0, height = 0, channels = 0;
    ASSERT_EQ(stbi_info(path.string().c_str(), &width, &height, &channels), 1);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(gpu::debug_output::error_count(), 0u);
}

// Writes "scenes/main.scene" into `folder`: a model (a red square written by a
// script of the test data, x 0.2 to 0.7 and y 0.3 to 0.8 at z = 0) beside the
// scene file, where sources are found, and a camera looking straight at it.
void write_square_scene(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "scenes" / "models");
    std::filesystem::copy_file(std::filesystem::path(TAVIK_SOURCE_DIR) / "tests/data/gltf/camera_square.glb",
                               folder / "scenes" / "models" / "camera_square.glb");
    CameraData view;
    view.eye_pos = {0.45f, 0.55f, 3};
    view.dir = {0, 0, -1};
    view.fovy = 0.6f;
    const std::string camera = *json::to_text(json::to_value(view), {.pretty = false});
    testing_support::write_file(folder / "scenes/main.scene", R"({"name": "main", "objects": [
        {"name": "square", "source": "models/camera_square.glb", "options": {}, "position": [0, 0, 0],
         "rotation": [0, 0, 0], "scale": [1, 1, 1]}],
        "cameras": [{"id": 0, "uuid": "c", "name": "viewer", "enabled": true, "data": )" + camera +
                                                                       R"(, "tags": {}, "node": ""}]})");
}

// A project of the square's scene: the automated run's screenshot shows the
// square, not a cleared frame.
TEST(Run, TheProjectsModelAppearsInTheScreenshot) {
    const auto folder = testing_support::scratch_folder("run_test");
    write_square_scene(folder);
    testing_support::write_file(folder / "game.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Shot", "version": "1", "author": "", "description": "", "license": "", "url": "", "build": 1},
        "scenes": [{"path": "scenes/main.scene", "active": true}]})");

    const Screenshot shot = run_project(folder / "game.project");
    ASSERT_TRUE(shot.loaded) << "no 64x64 screenshot";
    const auto at = [&](int x, int y) { return shot.at(x, y); };
    // The camera looks straight at the square's middle: the middle is red, a corner of the frame
    // shows the bluish background.
    EXPECT_GT(at(32, 32)[0], 200);
    EXPECT_LT(at(32, 32)[1], 40);
    EXPECT_LT(at(1, 1)[0], at(1, 1)[2]);
    EXPECT_TRUE(logged_errors().empty()) << logged_errors().front();
}

// A second scene preloaded but not active gets the default content of a scene
// without a camera when it loads; its camera must not draw over the active scene.
TEST(Run, APreloadedSceneThatIsNotActiveLeavesTheActiveScenesPicture) {
    const auto folder = testing_support::scratch_folder("run_test_preload");
    write_square_scene(folder);
    testing_support::write_file(folder / "scenes/waiting.scene", R"({"name": "waiting", "objects": []})");
    testing_support::write_file(folder / "game.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Shot", "version": "1", "author": "", "description": "", "license": "", "url": "", "build": 1},
        "scenes": [{"path": "scenes/main.scene", "active": true},
                   {"path": "scenes/waiting.scene", "active": false, "preload": true}]})");

    const Screenshot shot = run_project(folder / "game.project");
    ASSERT_TRUE(shot.loaded) << "no 64x64 screenshot";
    const auto at = [&](int x, int y) { return shot.at(x, y); };
    // The active scene's square, not the preloaded scene's cleared frame.
    EXPECT_GT(at(32, 32)[0], 200);
    EXPECT_LT(at(32, 32)[1], 40);
}

TEST(RunDeathTest, ASecondEventLoopEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            run(std::nullopt, small_run(1));
            run(std::nullopt, small_run(1));
        },
        "EventLoop multiple times");
}

}  // namespace
}  // namespace tavik
