#pragma once

// An OpenGL 4.5 context on a hidden window for benchmarks that draw or upload;
// `device` stays empty where no context can be made.

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "rendering/gpu/device.hpp"
#include "rendering/gpu/gl_context.hpp"

namespace tavik::bench {

// An RGBA colour target of the size for a benchmark's camera to draw into.
inline gpu::TextureHandle render_target(gpu::Device& device, std::uint32_t width, std::uint32_t height) {
    gpu::TextureDesc desc;
    desc.label = "bench target";
    desc.width = width;
    desc.height = height;
    desc.format = gpu::TextureFormat::Rgba8Unorm;
    desc.usage = gpu::TextureUsage::RenderAttachment;
    return device.create_texture(desc);
}

struct HiddenGl {
    SDL_Window* window = nullptr;
    std::unique_ptr<gpu::GlContext> context;
    std::unique_ptr<gpu::Device> device;

    HiddenGl() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        gpu::GlContext::set_window_attributes();
        window = SDL_CreateWindow("bench", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) return;
        auto made = gpu::GlContext::create(window);
        if (!made) return;
        context = std::move(made).value();
        device = std::make_unique<gpu::Device>();
    }
    ~HiddenGl() {
        device.reset();
        context.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

}  // namespace tavik::bench
