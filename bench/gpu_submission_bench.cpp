// Submitting draws through the GPU layer against issuing the same draws to
// the driver by hand, in the same run: each round times the hand-written
// submission and then ours, and the counters give the medians and their
// ratio. A pass holds 1,000 indexed draws from one vertex and one index
// buffer, switching between an opaque culling pipeline and a blending one
// every four draws, as material runs do. The hand-written side sets at each
// switch only the program, the vertex array and the state that differs, the
// least a renderer can issue. The triangles lie outside the view, so the
// driver clips them away and the time is the submission's. Needs an OpenGL
// 4.5 context (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <vector>

#include "helper/console_log.hpp"
#include "hidden_gl.hpp"
#include "rendering/gpu/device.hpp"
#include "bench_timing.hpp"

namespace {

using namespace tavik;
using namespace tavik::gpu;
using bench::HiddenGl;

// 1,000 draws in runs of 4 make 250 runs, 125 with each pipeline, beginning with the opaque one.
constexpr std::uint32_t draws_per_pass = 1000;
constexpr std::uint32_t draws_per_run = 4;
// Three iterations of 31 rounds give 93 samples a side, an odd count, so the median is the true
// middle sample.
constexpr int rounds = 31;

// One triangle to the right of the view.
constexpr std::array<float, 6> corners{2.0f, 0.0f, 3.0f, 0.0f, 2.0f, 1.0f};
constexpr std::array<std::uint32_t, 3> triangle{0, 1, 2};

// One text holds both stages, each behind a macro that the text itself does not define, with an
// entry point of its own name. The pipelines pick the stages by those names.
constexpr const char* layer_shader = R"(#version 450
#ifdef VERTEX_SHADER
layout(location = 0) in vec2 corner;
void vs_main() { gl_Position = vec4(corner, 0.5, 1.0); }
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 colour;
void fs_main() { colour = vec4(1.0, 0.0, 0.0, 0.5); }
#endif
)";

// These two stages compute the same position and colour as the layer's shader, so the shader work
// is equal on both sides and the difference lies in the submission.
constexpr const char* plain_vertex = R"(#version 450
layout(location = 0) in vec2 corner;
void main() { gl_Position = vec4(corner, 0.5, 1.0); }
)";
constexpr const char* plain_fragment = R"(#version 450
layout(location = 0) out vec4 colour;
void main() { colour = vec4(1.0, 0.0, 0.0, 0.5); }
)";

using tavik::bench::median;

// The wait in glFinish is inside the measured time, so a sample covers the driver's and the GPU's
// work and not only the queueing of commands. It also keeps one side's draws from running on into
// the other side's sample.
template <typename F>
double seconds(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The pass through the GPU layer.
struct LayerSide {
    // Held by reference: the device must outlive this object.
    Device& device;
    TextureHandle target;
    BufferHandle vertices;
    BufferHandle indices;
    std::array<PipelineHandle, 2> pipelines{};

    explicit LayerSide(Device& d, TextureHandle colour) : device(d), target(colour) {
        vertices = device.create_buffer({"corners", sizeof corners, BufferUsage::Vertex},
                                        std::as_bytes(std::span(corners)));
        indices = device.create_buffer({"triangle", sizeof triangle, BufferUsage::Index},
                                       std::as_bytes(std::span(triangle)));
        const ShaderHandle module = device.create_shader_module({"submission", layer_shader});
        for (std::size_t p = 0; p < pipelines.size(); ++p) {
            RenderPipelineDesc desc;
            desc.label = p == 0 ? "opaque" : "blended";
            desc.vertex = ShaderStage{module, "vs_main", {}};
            desc.fragment = ShaderStage{module, "fs_main", {}};
            // The stride of 8 bytes is two floats, one corner.
            desc.buffers = {VertexBufferLayout{8, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}}}};
            desc.targets = {ColorTargetState{}};
            if (p == 1) desc.targets[0].blend = BlendState::premultiplied_alpha_blending();
            desc.primitive.cull_mode = p == 0 ? CullMode::Back : CullMode::None;
            auto made = device.create_render_pipeline(desc);
            // A pipeline that fails to build leaves its handle at the default, which ready() tests
            // for; call submit() only once that holds.
            if (made) pipelines[p] = *made;
        }
    }
    bool ready() const { return pipelines[0] && pipelines[1]; }

    void submit() {
        ColorAttachment colour;
        colour.view = target;
        // Loading keeps what the target holds, so no clear is timed; the hand-written side clears
        // nothing either.
        colour.load = LoadOp::Load;
        RenderPass pass = device.begin_render_pass({.label = "submission", .color_attachments = {colour}});
        for (std::uint32_t d = 0; d < draws_per_pass; ++d) {
            // Draws 0 to 3 take pipeline 0, draws 4 to 7 pipeline 1, draws 8 to 11 pipeline 0
            // again. Pipeline and buffers are set before every draw, even when unchanged, so the
            // layer's handling of repeated sets is part of its time.
            pass.set_pipeline(pipelines[(d / draws_per_run) % 2]);
            pass.set_vertex_buffer(0, vertices);
            pass.set_index_buffer(indices, IndexFormat::Uint32);
            pass.draw_indexed(3);
        }
        pass.end();
    }
};

// A failed compile is not reported here; it makes the later link fail, which the constructor
// records in linked.
GLuint compiled(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The same pass issued to the driver by hand.
struct DriverSide {
    GLuint framebuffer = 0;
    GLuint program = 0;
    GLuint vertex_array = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    bool linked = false;

    // Needs a current context. The texture stays the caller's: the destructor does not delete it.
    explicit DriverSide(GLuint colour_texture) {
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, colour_texture, 0);
        const GLuint vertex = compiled(GL_VERTEX_SHADER, plain_vertex);
        const GLuint fragment = compiled(GL_FRAGMENT_SHADER, plain_fragment);
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        // A shader attached to a program lives on after this call until the program is deleted, so
        // nothing else has to keep its name.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        linked = status == GL_TRUE;
        glCreateBuffers(1, &vertices);
        glNamedBufferStorage(vertices, sizeof corners, corners.data(), 0);
        glCreateBuffers(1, &indices);
        glNamedBufferStorage(indices, sizeof triangle, triangle.data(), 0);
        glCreateVertexArrays(1, &vertex_array);
        glEnableVertexArrayAttrib(vertex_array, 0);
        glVertexArrayAttribFormat(vertex_array, 0, 2, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(vertex_array, 0, 0);
        glVertexArrayVertexBuffer(vertex_array, 0, vertices, 0, 8);
        // The vertex array stores the index buffer too, so binding the array in submit() brings
        // both buffers with it.
        glVertexArrayElementBuffer(vertex_array, indices);
    }
    ~DriverSide() {
        glDeleteVertexArrays(1, &vertex_array);
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
        glDeleteProgram(program);
        glDeleteFramebuffers(1, &framebuffer);
    }
    // A copy would delete the same GL names a second time.
    DriverSide(const DriverSide&) = delete;
    DriverSide& operator=(const DriverSide&) = delete;

    // Sets all the state it relies on at the start of each pass, because the layer's pass runs in
    // between on the same context and leaves its own state behind.
    void submit() const {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, 16, 16);
        glUseProgram(program);
        glBindVertexArray(vertex_array);
        glDisable(GL_DEPTH_TEST);
        // The blend function and the culled face are set once; the switches below only turn
        // blending and culling on and off. The factors are those of premultiplied alpha, as in the
        // layer's blended pipeline.
        glBlendFuncSeparatei(0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glCullFace(GL_BACK);
        for (std::uint32_t d = 0; d < draws_per_pass; ++d) {
            // True on the first draw of a run: at d = 4 the run number is 1, which is odd, so
            // blending goes on and culling off; at d = 8 they swap back.
            if (d % draws_per_run == 0) {
                const bool blended = (d / draws_per_run) % 2 == 1;
                if (blended) {
                    glEnablei(GL_BLEND, 0);
                    glDisable(GL_CULL_FACE);
                } else {
                    glDisablei(GL_BLEND, 0);
                    glEnable(GL_CULL_FACE);
                }
            }
            // The null pointer is a byte offset of 0 into the bound index buffer.
            glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1, 0, 0);
        }
    }
};

void BM_SubmitDrawsWithPipelineSwitches(benchmark::State& state) {
    console_log::set_console_enabled(false);
    // Declared before both sides, so it is destroyed after them and the context still exists when
    // DriverSide deletes its objects.
    HiddenGl gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    TextureDesc target;
    target.label = "submission target";
    target.width = 16;
    target.height = 16;
    target.format = TextureFormat::Rgba8Unorm;
    target.usage = TextureUsage::RenderAttachment;
    const TextureHandle colour = gl.device->create_texture(target);
    LayerSide ours(*gl.device, colour);
    GLuint driver_target = 0;
    // A target of its own with the same size and format as the layer's, so both sides draw to like
    // surfaces.
    glCreateTextures(GL_TEXTURE_2D, 1, &driver_target);
    glTextureStorage2D(driver_target, 1, GL_RGBA8, 16, 16);
    DriverSide reference(driver_target);
    if (!ours.ready() || !reference.linked) {
        state.SkipWithError("the pipelines did not build");
        // No object owns this texture, so each way out after its creation has to delete it.
        glDeleteTextures(1, &driver_target);
        return;
    }
    std::vector<double> ours_times;
    std::vector<double> reference_times;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // Both sides are timed in every round, so a slow change in the machine's speed falls
            // on both and largely cancels in the ratio.
            reference_times.push_back(seconds([&] { reference.submit(); }));
            ours_times.push_back(seconds([&] { ours.submit(); }));
        }
    }
    glDeleteTextures(1, &driver_target);
    state.counters["ours_us"] = median(ours_times) * 1e6;
    state.counters["reference_us"] = median(reference_times) * 1e6;
    // Above 1 the layer costs more than the hand-written pass: 300 us against 200 us gives 1.5.
    state.counters["ratio"] = median(ours_times) / median(reference_times);
}
// The count is fixed because one iteration already holds 31 rounds of two passes, 62,000 draws.
BENCHMARK(BM_SubmitDrawsWithPipelineSwitches)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
