#pragma once
// The engine started on SDL's video without an event loop (a process gets only
// one), its frames stepped by hand; any driver error reported meanwhile fails the test.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "interface/main_interface.hpp"
#include "rendering/gpu/debug_output.hpp"

namespace tavik::testing_support {

// A 64 by 64 window.
inline RunOptions small_run() {
    RunOptions options;
    options.arguments = {"tavik_tests"};
    options.window_width = 64;
    options.window_height = 64;
    return options;
}

// A window of the size whose frames all last `fixed_dt`, for the picture tests.
inline RunOptions picture_run(std::uint32_t width, std::uint32_t height, double fixed_dt) {
    RunOptions options = small_run();
    options.window_width = width;
    options.window_height = height;
    options.fixed_dt = fixed_dt;
    return options;
}

struct StartedShell {
    explicit StartedShell(const RunOptions& options) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) ADD_FAILURE() << SDL_GetError();
        errors_before = gpu::debug_output::error_count();
        app = MainInterface::start(options);
    }
    ~StartedShell() {
        app.reset();
        EXPECT_EQ(gpu::debug_output::error_count(), errors_before) << "the driver reported errors";
        SDL_Quit();
    }
    StartedShell(const StartedShell&) = delete;
    StartedShell& operator=(const StartedShell&) = delete;

    std::unique_ptr<MainInterface> app;
    std::uint64_t errors_before = 0;
};

}  // namespace tavik::testing_support
