#pragma once

// An OpenGL 4.5 context on a hidden window for benchmarks that draw or upload;
// `device` stays empty where no context can be made.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "bench_timing.hpp"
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

// A frame's render submission made again with the GPU's work left out at
// the GL entry points: every draw, compute dispatch, framebuffer clear and
// blit the renderer calls is counted and not passed on to the driver; every
// other call (state, bindings, uploads, queries, read-back) still reaches
// it. On llvmpipe the vertex work of each draw runs on the submitting
// thread, so this thread CPU is the renderer's own work and the driver's
// handling of the calls, without the software GPU's. It runs after the
// driver finished the frame's first submission, whose buffers and
// occlusion results it sees, so it makes the calls the frame made. (Mesa's
// no-op driver, which leaves the GPU's work out another way, crashes on
// this machine inside a buffer upload, reading past a block it allocated
// itself.)
struct SubmissionWithoutDrawing {
    double ms = 0.0;
    std::uint64_t dropped_calls = 0;
};

namespace left_out {
inline std::uint64_t calls = 0;
}  // namespace left_out

template <typename Submit>
SubmissionWithoutDrawing submission_without_drawing(Submit&& submit) {
    glFinish();
    const auto elements = epoxy_glDrawElementsInstancedBaseVertexBaseInstance;
    const auto arrays = epoxy_glDrawArraysInstancedBaseInstance;
    const auto elements_indirect = epoxy_glDrawElementsIndirect;
    const auto arrays_indirect = epoxy_glDrawArraysIndirect;
    const auto dispatch = epoxy_glDispatchCompute;
    const auto dispatch_indirect = epoxy_glDispatchComputeIndirect;
    const auto clear = epoxy_glClearNamedFramebufferfv;
    const auto blit = epoxy_glBlitNamedFramebuffer;
    epoxy_glDrawElementsInstancedBaseVertexBaseInstance = [](GLenum, GLsizei, GLenum, const void*, GLsizei, GLint,
                                                             GLuint) { ++left_out::calls; };
    epoxy_glDrawArraysInstancedBaseInstance = [](GLenum, GLint, GLsizei, GLsizei, GLuint) { ++left_out::calls; };
    epoxy_glDrawElementsIndirect = [](GLenum, GLenum, const void*) { ++left_out::calls; };
    epoxy_glDrawArraysIndirect = [](GLenum, const void*) { ++left_out::calls; };
    epoxy_glDispatchCompute = [](GLuint, GLuint, GLuint) { ++left_out::calls; };
    epoxy_glDispatchComputeIndirect = [](GLintptr) { ++left_out::calls; };
    epoxy_glClearNamedFramebufferfv = [](GLuint, GLenum, GLint, const GLfloat*) { ++left_out::calls; };
    epoxy_glBlitNamedFramebuffer = [](GLuint, GLuint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                      GLbitfield, GLenum) { ++left_out::calls; };
    left_out::calls = 0;
    const double start = thread_cpu_ms();
    submit();
    SubmissionWithoutDrawing out{thread_cpu_ms() - start, left_out::calls};
    epoxy_glDrawElementsInstancedBaseVertexBaseInstance = elements;
    epoxy_glDrawArraysInstancedBaseInstance = arrays;
    epoxy_glDrawElementsIndirect = elements_indirect;
    epoxy_glDrawArraysIndirect = arrays_indirect;
    epoxy_glDispatchCompute = dispatch;
    epoxy_glDispatchComputeIndirect = dispatch_indirect;
    epoxy_glClearNamedFramebufferfv = clear;
    epoxy_glBlitNamedFramebuffer = blit;
    glFinish();
    return out;
}

struct HiddenGl {
    SDL_Window* window = nullptr;
    std::unique_ptr<gpu::GlContext> context;
    std::unique_ptr<gpu::Device> device;
    // Mesa's no-op driver (run with GALLIUM_NOOP=true) takes every call
    // through the GL front end and drops the drawing. On llvmpipe the vertex
    // work of every draw runs on the submitting thread, so only under the
    // no-op driver does a submission's thread CPU time leave the GPU's share
    // out.
    bool no_op_driver = false;

    HiddenGl() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        gpu::GlContext::set_window_attributes();
        window = SDL_CreateWindow("bench", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) return;
        auto made = gpu::GlContext::create(window);
        if (!made) return;
        context = std::move(made).value();
        device = std::make_unique<gpu::Device>();
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        no_op_driver = renderer != nullptr && std::string_view(renderer) == "NOOP";
    }
    // Says in the benchmark's counters and label whether the GPU's work was
    // left out of the times or done by the software renderer on this thread.
    void report_driver(benchmark::State& state) const {
        state.counters["gpu_left_out"] = no_op_driver ? 1.0 : 0.0;
        state.SetLabel(no_op_driver ? "no-op driver: the GPU's work left out"
                                    : "software renderer: its vertex work counted on this thread");
    }
    ~HiddenGl() {
        device.reset();
        context.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

}  // namespace tavik::bench
