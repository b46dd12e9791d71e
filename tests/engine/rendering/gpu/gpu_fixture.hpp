/*
 * SetUp builds window, context and device in that order, and TearDown compares the driver's error
 * count with a baseline before it releases them in reverse. In between, tests create targets,
 * build pipelines from one GLSL text and compare pixels with packed colours. Tests that provoke
 * driver errors on purpose must move the baseline themselves.
 */
#pragma once
// A hidden 64x64 window with the engine's GL context and a device, for tests that
// draw. Any driver error reported while the test ran fails it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "rendering/gpu/debug_output.hpp"
#include "rendering/gpu/device.hpp"
#include "rendering/gpu/gl_context.hpp"

namespace tavik::gpu::testing {

class GpuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL applies GL attributes when a window is created, so they must be set before it.
        GlContext::set_window_attributes();
        window = SDL_CreateWindow("gpu test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        auto created = GlContext::create(window);
        ASSERT_TRUE(created.ok()) << created.error().to_string();
        context = std::move(created).value();
        device = std::make_unique<Device>();
        // Taken last, so messages from creating the context and device do not count against the
        // test.
        errors_before = debug_output::error_count();
    }

    void TearDown() override {
        EXPECT_EQ(debug_output::error_count(), errors_before) << "the driver reported errors";
        device.reset();
        context.reset();
        // TearDown also runs after a failed assertion in SetUp, when there may be no window.
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    TextureHandle colour_target(std::uint32_t width = 64, std::uint32_t height = 64, std::uint32_t samples = 1) {
        TextureDesc desc;
        desc.label = "test target";
        desc.width = width;
        desc.height = height;
        desc.sample_count = samples;
        desc.format = TextureFormat::Rgba8Unorm;
        desc.usage = TextureUsage::RenderAttachment | TextureUsage::CopySrc;
        return device->create_texture(desc);
    }

    // Both stages share one module. A failure is recorded without stopping the test, and an empty
    // handle is returned.
    PipelineHandle pipeline(const std::string& glsl, RenderPipelineDesc desc) {
        desc.vertex.module = device->create_shader_module({desc.label, glsl});
        if (desc.vertex.entry_point.empty()) desc.vertex.entry_point = "vs_main";
        if (desc.fragment) {
            desc.fragment->module = desc.vertex.module;
            if (desc.fragment->entry_point.empty()) desc.fragment->entry_point = "fs_main";
        }
        auto made = device->create_render_pipeline(desc);
        EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().to_string());
        return made.ok() ? *made : PipelineHandle{};
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<GlContext> context;
    std::unique_ptr<Device> device;
    std::uint64_t errors_before = 0;
};

// Packed read-back colour (blue in the low byte) of an opaque RGB colour.
constexpr std::uint32_t bgra(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    // Opaque red, for example, packs to 0xFFFF0000.
    return std::uint32_t{b} | (std::uint32_t{g} << 8) | (std::uint32_t{r} << 16) | (std::uint32_t{a} << 24);
}

}  // namespace tavik::gpu::testing
