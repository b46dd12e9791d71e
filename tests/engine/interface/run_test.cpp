#include "interface/window_handler.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helper/console_log.hpp"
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

// A first start with the repository's own content: the demo finds its sounds and
// picture, so the run logs no error line at all.
TEST(Run, TheDemoRunsItsFramesWithoutErrorsAndReturns) {
    run(std::nullopt, small_run(60));
    EXPECT_EQ(gpu::debug_output::error_count(), 0u);
    EXPECT_EQ(logged_errors(), std::vector<std::string>{});
    EXPECT_TRUE(logged("msaa: "));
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
