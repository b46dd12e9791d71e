/*
 * Sets up SDL video, a hidden window and the engine's GPU state for a test, and takes them down
 * again in reverse order. SetUp notes the driver's error count as its last step and TearDown
 * compares it as its first, so only what the test did in between is judged. Tests that need a
 * picture with a known top and bottom can call paint_halves on their own target.
 */
#pragma once
// A hidden 64x64 main window with the engine's GpuState on it. Any driver error
// reported while the test ran fails it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "rendering/gpu/debug_output.hpp"
#include "rendering/gpu_state.hpp"

namespace tavik::testing {

class WindowGpuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        gpu::GlContext::set_window_attributes();
        WindowAttributes attributes;
        attributes.title = "test";
        attributes.logical_width = 64;
        attributes.logical_height = 64;
        attributes.visible = false;
        auto made = Window::create(attributes);
        ASSERT_TRUE(made.ok()) << made.error().to_string();
        window = *made;
        auto created = GpuState::create(window, PresentModeSetting::VSyncOff, info);
        ASSERT_TRUE(created.ok()) << created.error().to_string();
        gpu = std::move(created).value();
        // Taken after the GPU state exists, so errors from creating it are not charged to the
        // test.
        errors_before = gpu::debug_output::error_count();
    }

    void TearDown() override {
        EXPECT_EQ(gpu::debug_output::error_count(), errors_before) << "the driver reported errors";
        // The GPU state was made from the window, so it goes first, and SDL quits last. TearDown
        // also runs when SetUp failed half way; resetting an empty pointer then does nothing.
        gpu.reset();
        window.reset();
        SDL_Quit();
    }

    // Clears the top half of `target` red and the bottom half blue.
    void paint_halves(gpu::TextureHandle target) {
        gpu::Device& device = gpu->device();
        const gpu::TextureDesc& desc = device.texture_desc(target);
        gpu::ColorAttachment blue;
        blue.view = target;
        blue.clear_value = {0, 0, 1, 1};
        device.begin_render_pass({.label = "blue", .color_attachments = {blue}}).end();
        gpu::RenderPipelineDesc pipeline;
        pipeline.label = "red top";
        // One triangle without vertex data: ids 0, 1 and 2 give (-1, 0), (3, 0) and (-1, 3). At y
        // = 1 its slanted edge is still at x = 5/3, beyond the right edge, so the upper half is
        // covered in full.
        pipeline.vertex = {device.create_shader_module({"red top", R"(#version 450
#ifdef VERTEX_SHADER
void vs_main() {
    // A full-width band over the upper half of clip space.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : 0.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 colour;
void fs_main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }
#endif
)"}),
                             "vs_main",
                             {}};
        pipeline.fragment = gpu::ShaderStage{pipeline.vertex.module, "fs_main", {}};
        pipeline.targets = {gpu::ColorTargetState{desc.format}};
        auto made = device.create_render_pipeline(pipeline);
        ASSERT_TRUE(made.ok());
        gpu::ColorAttachment keep;
        keep.view = target;
        // Load keeps the blue of the first pass; a clear here would lose the bottom half.
        keep.load = gpu::LoadOp::Load;
        gpu::RenderPass pass = device.begin_render_pass({.label = "red", .color_attachments = {keep}});
        pass.set_pipeline(*made);
        pass.draw(3);
        pass.end();
    }

    std::shared_ptr<Window> window;
    GpuInfo info;
    std::unique_ptr<GpuState> gpu;
    std::uint64_t errors_before = 0;
};

}  // namespace tavik::testing
