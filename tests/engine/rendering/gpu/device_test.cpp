/*
 * Draws small scenes through the device and judges them by a few pixels read back from the target.
 * The fixture's pipeline helper turns a shader text and a description into a pipeline, a render
 * pass clears and draws, and the read-back follows once the pass has ended. Clear colours differ
 * from what the shaders would draw at the tested pixels, so a missing draw can be told from a
 * wrong one. Beyond pixels, some tests check the count of linked programs and the text of shader
 * errors.
 */
#include "rendering/gpu/device.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "gpu_fixture.hpp"

namespace tavik::gpu {
namespace {

using testing::bgra;
using testing::GpuFixture;

// A full-screen triangle, counter-clockwise in clip space, red above the middle and
// blue below it, at the depth given by the constant DEPTH.
constexpr const char* halves_shader = R"(#version 450
#ifdef VERTEX_SHADER
layout(location = 0) out vec2 ndc;
void vs_main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    ndc = p;
    gl_Position = vec4(p, DEPTH, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) in vec2 ndc;
layout(location = 0) out vec4 colour;
void fs_main() { colour = ndc.y > 0.0 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0); }
#endif
)";

// The depth enters as a constant of the vertex stage, so one shader text serves several depths.
// The empty fragment stage must be present, because the fixture's pipeline helper fills in a
// module and entry point for it only when it exists.
RenderPipelineDesc halves_desc(double depth, PrimitiveState primitive = {}) {
    RenderPipelineDesc desc;
    desc.label = "halves";
    desc.vertex.constants = {{"DEPTH", depth}};
    desc.fragment = ShaderStage{};
    desc.targets = {ColorTargetState{}};
    desc.primitive = primitive;
    return desc;
}

// Draws three vertices without a vertex buffer, as the shaders used with it derive the corners
// from gl_VertexID. The default clear is green, which neither half of the halves shader produces,
// so green means nothing was drawn. The pass is ended before returning, so the caller can read the
// target at once.
void draw_into(Device& device, TextureHandle target, PipelineHandle pipeline, Color clear = {0, 1, 0, 1}) {
    ColorAttachment colour;
    colour.view = target;
    colour.clear_value = clear;
    RenderPass pass = device.begin_render_pass({.label = "test pass", .color_attachments = {colour}});
    pass.set_pipeline(pipeline);
    pass.draw(3);
    pass.end();
}

TEST_F(GpuFixture, UpperClipSpaceIsTheTopRowAndDepthRunsFromZeroToOne) {
    const TextureHandle target = colour_target();
    draw_into(*device, target, pipeline(halves_shader, halves_desc(0.5)));
    image::ReadbackImage image = device->read_texture(target);
    ASSERT_EQ(image.width, 64u);
    EXPECT_EQ(image.at(0, 0), bgra(255, 0, 0));
    // Rows 31 and 32 meet at the middle: the centre of row 31 lies at 1 - 2 * 31.5 / 64 = 1/64,
    // just above zero and so red, and that of row 32 at -1/64, so blue.
    EXPECT_EQ(image.at(63, 31), bgra(255, 0, 0));
    EXPECT_EQ(image.at(0, 32), bgra(0, 0, 255));
    EXPECT_EQ(image.at(63, 63), bgra(0, 0, 255));

    // Clip depth below 0 is outside the volume: nothing is drawn over the clear colour.
    draw_into(*device, target, pipeline(halves_shader, halves_desc(-0.5)));
    // A depth of -0.5 would be visible with a clip range of -1 to 1, so an untouched clear colour
    // shows that the range starts at 0.
    image = device->read_texture(target);
    EXPECT_EQ(image.at(10, 10), bgra(0, 255, 0));
    EXPECT_EQ(image.at(10, 50), bgra(0, 255, 0));
}

TEST_F(GpuFixture, FrontFacesAreCounterClockwiseInClipSpace) {
    struct Case {
        FrontFace front;
        CullMode cull;
        bool drawn;
    };
    // The triangle is counter-clockwise. With Ccw as front, culling back faces keeps it and
    // culling front faces drops it; with Cw as front the two results swap, and without culling the
    // winding does not matter.
    const std::array cases{Case{FrontFace::Ccw, CullMode::Back, true}, Case{FrontFace::Ccw, CullMode::Front, false},
                           Case{FrontFace::Cw, CullMode::Back, false}, Case{FrontFace::Cw, CullMode::Front, true},
                           Case{FrontFace::Cw, CullMode::None, true}};
    const TextureHandle target = colour_target();
    for (const Case& c : cases) {
        PrimitiveState primitive;
        primitive.front_face = c.front;
        primitive.cull_mode = c.cull;
        draw_into(*device, target, pipeline(halves_shader, halves_desc(0.5, primitive)));
        const image::ReadbackImage image = device->read_texture(target);
        EXPECT_EQ(image.at(5, 5), c.drawn ? bgra(255, 0, 0) : bgra(0, 255, 0))
            << "front " << static_cast<int>(c.front) << " cull " << static_cast<int>(c.cull);
    }
}

TEST_F(GpuFixture, TexturesAreUploadedAndSampledTopRowFirst) {
    TextureDesc desc;
    desc.label = "quadrants";
    desc.width = 2;
    desc.height = 2;
    desc.usage = TextureUsage::TextureBinding | TextureUsage::CopyDst;
    const TextureHandle texture = device->create_texture(desc);
    // Two rows of two texels with four bytes each, 16 bytes without padding between the rows.
    const std::array<std::uint8_t, 16> texels{255, 0, 0, 255, 0, 255, 0, 255,       // top: red, green
                                              0, 0, 255, 255, 255, 255, 255, 255};  // bottom: blue, white
    device->write_texture(texture, std::as_bytes(std::span(texels)));
    const SamplerHandle sampler = device->create_sampler({});
    // Slot 3 has to match the binding number of the sampler in the shader below.
    const BindGroupHandle group = device->create_bind_group({"quadrants", {{3, TextureBinding{texture, sampler}}}});

    RenderPipelineDesc pipeline_desc;
    pipeline_desc.label = "sample";
    pipeline_desc.fragment = ShaderStage{};
    pipeline_desc.targets = {ColorTargetState{}};
    // The shader flips y when it derives uv: clip y of 1 becomes v = 0, so the first uploaded row
    // should land at the top of the target.
    const PipelineHandle sample = pipeline(R"(#version 450
#ifdef VERTEX_SHADER
layout(location = 0) out vec2 uv;
void vs_main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    gl_Position = vec4(p, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
layout(binding = 3) uniform sampler2D quadrants;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;
void fs_main() { colour = texture(quadrants, uv); }
#endif
)",
                                           pipeline_desc);
    const TextureHandle target = colour_target();
    ColorAttachment colour;
    colour.view = target;
    RenderPass pass = device->begin_render_pass({.label = "sample pass", .color_attachments = {colour}});
    pass.set_pipeline(sample);
    pass.set_bind_group(0, group);
    pass.draw(3);
    pass.end();

    const image::ReadbackImage image = device->read_texture(target);
    // Pixel (0, 0) samples at 0.5 / 64, about 0.008 on both axes, far inside the top-left texel,
    // which spans 0 to 0.5. The other corners lie equally deep in their texels.
    EXPECT_EQ(image.at(0, 0), bgra(255, 0, 0));
    EXPECT_EQ(image.at(63, 0), bgra(0, 255, 0));
    EXPECT_EQ(image.at(0, 63), bgra(0, 0, 255));
    EXPECT_EQ(image.at(63, 63), bgra(255, 255, 255));
}

// Two instances of an indexed quad over the left half; each instance moves it by its
// own offset and brings its colour, scaled by a uniform.
TEST_F(GpuFixture, VertexInstanceIndexAndUniformDataReachTheShader) {
    // The quad spans x from -1 to 0 at full height; an offset of 1 moves it to the range 0 to 1,
    // the right half.
    const std::array<float, 8> corners{-1, -1, 0, -1, 0, 1, -1, 1};
    const std::array<float, 10> instances{0, 1, 0, 0, 1,   // offset 0, red
                                          1, 0, 0, 1, 1};  // offset 1, blue
    // Two triangles share the corners 0 and 2, so four vertices are enough for six indices.
    const std::array<std::uint16_t, 6> indices{0, 1, 2, 0, 2, 3};
    const std::array<float, 4> scale{1.0f, 1.0f, 1.0f, 1.0f};
    auto bytes = [](const auto& values) { return std::as_bytes(std::span(values)); };
    const BufferHandle vertex = device->create_buffer({"corners", sizeof corners, BufferUsage::Vertex}, bytes(corners));
    const BufferHandle instance =
        device->create_buffer({"instances", sizeof instances, BufferUsage::Vertex}, bytes(instances));
    const BufferHandle index = device->create_buffer({"indices", sizeof indices, BufferUsage::Index}, bytes(indices));
    const BufferHandle uniform = device->create_buffer({"scale", sizeof scale, BufferUsage::Uniform | BufferUsage::CopyDst});
    const std::array<float, 4> half{0.5f, 0.5f, 0.5f, 1.0f};
    // The factors arrive through a write after creation, so the draw also shows that an update
    // reaches a uniform buffer made without initial data.
    device->write_buffer(uniform, 0, bytes(half));
    EXPECT_EQ(device->read_buffer(uniform, 0, 4).size(), 4u);
    const BindGroupHandle group = device->create_bind_group({"scale", {{1, BufferBinding{uniform}}}});

    RenderPipelineDesc desc;
    desc.label = "instanced";
    // Strides are in bytes: a corner is two floats, 8 bytes, and an instance is one offset plus
    // four colour floats, 20 bytes. The colour therefore starts at byte 4. The last number of each
    // attribute is the location the shader declares.
    desc.buffers = {VertexBufferLayout{8, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}}},
                    VertexBufferLayout{20, VertexStepMode::Instance,
                                       {{VertexFormat::Float32, 0, 1}, {VertexFormat::Float32x4, 4, 2}}}};
    desc.fragment = ShaderStage{};
    desc.targets = {ColorTargetState{}};
    const PipelineHandle instanced = pipeline(R"(#version 450
layout(binding = 1, std140) uniform Scale { vec4 scale; };
#ifdef VERTEX_SHADER
layout(location = 0) in vec2 corner;
layout(location = 1) in float offset;
layout(location = 2) in vec4 tint;
layout(location = 0) out vec4 colour;
void vs_main() { colour = tint * scale; gl_Position = vec4(corner.x + offset, corner.y, 0.0, 1.0); }
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) in vec4 colour;
layout(location = 0) out vec4 result;
void fs_main() { result = colour; }
#endif
)",
                                              desc);
    const TextureHandle target = colour_target();
    ColorAttachment colour;
    colour.view = target;
    RenderPass pass = device->begin_render_pass({.label = "instanced pass", .color_attachments = {colour}});
    pass.set_pipeline(instanced);
    pass.set_bind_group(0, group);
    pass.set_vertex_buffer(0, vertex);
    pass.set_vertex_buffer(1, instance);
    pass.set_index_buffer(index, IndexFormat::Uint16);
    // Six indices for two instances: the corners restart for the second instance while the
    // instance buffer moves on by one entry.
    pass.draw_indexed(6, 2);
    pass.end();

    const image::ReadbackImage image = device->read_texture(target);
    // Full red times 0.5 is 127.5 of 255, stored as 128; alpha stays at 255 because its factor is
    // 1. Column 10 belongs to the first instance and column 50 to the second.
    EXPECT_EQ(image.at(10, 10), bgra(128, 0, 0));
    EXPECT_EQ(image.at(50, 50), bgra(0, 0, 128));
}

// One colour everywhere, from the constant COLOUR (red 0, green 1).
constexpr const char* flat_shader = R"(#version 450
#ifdef VERTEX_SHADER
void vs_main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.5, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 colour;
void fs_main() { colour = COLOUR == 0 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0); }
#endif
)";

// Pipelines are switched by their differences only: each draw must still
// meet exactly its own pipeline's state, also after a clear between passes
// opened the write masks behind the pipeline's back.
TEST_F(GpuFixture, EachDrawMeetsItsOwnPipelinesStateAcrossSwitchesAndPasses) {
    // Builds pipelines that differ in colour constant, write mask and culling alone, so a wrong
    // pixel below points to one of these three.
    const auto flat = [this](int colour, std::uint8_t write_mask, CullMode cull) {
        RenderPipelineDesc desc;
        desc.label = "flat";
        desc.fragment = ShaderStage{};
        desc.fragment->constants = {{"COLOUR", static_cast<double>(colour)}};
        desc.targets = {ColorTargetState{}};
        desc.targets[0].write_mask = write_mask;
        desc.primitive.cull_mode = cull;
        return pipeline(flat_shader, desc);
    };
    const PipelineHandle red = flat(0, color_write_all, CullMode::None);
    const PipelineHandle green_masked = flat(1, 0, CullMode::None);
    // The triangle is counter-clockwise and therefore a front face, so this pipeline draws
    // nothing.
    const PipelineHandle green_culled = flat(1, color_write_all, CullMode::Front);
    const PipelineHandle green_only = flat(1, 2, CullMode::Back);  // writes green, keeps the rest
    const TextureHandle target = colour_target();

    struct Case {
        const char* what;
        std::vector<PipelineHandle> draws;
        std::uint32_t expected;
    };
    // Expected colours follow from the draws over a blue clear. Red and then the green-only mask
    // keeps red at 255 and adds green, giving 255, 255, 0, while the masked pipeline alone leaves
    // the blue.
    const Case cases[] = {
        {"a masked pipeline after an open one writes nothing", {red, green_masked}, bgra(255, 0, 0)},
        {"an open pipeline after a masked one writes", {green_masked, red}, bgra(255, 0, 0)},
        {"a culling pipeline after a plain one culls", {red, green_culled}, bgra(255, 0, 0)},
        {"a plain pipeline after a culling one draws", {green_culled, red}, bgra(255, 0, 0)},
        {"a green-only mask over red", {red, green_only}, bgra(255, 255, 0)},
        // The clear of this pass opens the masks: the pipeline left masked
        // by the previous case is masked again.
        {"the masked pipeline again, in a new pass", {green_masked}, bgra(0, 0, 255)},
        {"the same pipeline twice", {red, red}, bgra(255, 0, 0)},
    };
    // The cases share one device and one target and run in array order, so state left by one pass
    // carries into the next; reordering them changes what is tested.
    for (const Case& c : cases) {
        ColorAttachment colour;
        colour.view = target;
        colour.clear_value = {0, 0, 1, 1};
        RenderPass pass = device->begin_render_pass({.label = "switches", .color_attachments = {colour}});
        for (PipelineHandle p : c.draws) {
            pass.set_pipeline(p);
            pass.draw(3);
        }
        pass.end();
        EXPECT_EQ(device->read_texture(target).at(20, 20), c.expected) << c.what;
    }
}

// Pipelines whose stages compile from the same texts share one linked
// program; each still draws with its own state, and the program lives as
// long as any pipeline of it.
TEST_F(GpuFixture, PipelinesOfTheSameStagesShareOneProgramAndKeepTheirOwnState) {
    const auto flat = [this](int colour, std::uint8_t write_mask) {
        RenderPipelineDesc desc;
        desc.label = "flat";
        desc.fragment = ShaderStage{};
        desc.fragment->constants = {{"COLOUR", static_cast<double>(colour)}};
        desc.targets = {ColorTargetState{}};
        desc.targets[0].write_mask = write_mask;
        return pipeline(flat_shader, desc);  // a module of its own each time, of the same text
    };
    // Counts are compared with this baseline, so the test does not depend on programs linked
    // before it.
    const std::size_t programs_before = device->linked_render_program_count();
    const PipelineHandle red = flat(0, color_write_all);
    const PipelineHandle red_masked = flat(0, 0);
    const PipelineHandle green = flat(1, color_write_all);
    // The write mask is not part of the shader text, so both red pipelines can share a program,
    // whereas another COLOUR value needs a second one.
    EXPECT_EQ(device->linked_render_program_count(), programs_before + 2) << "red twice, green once";

    const TextureHandle target = colour_target();
    const auto drawn = [&](PipelineHandle p) {
        // Clearing to blue makes a masked draw visible as blue, whichever colour was in the target
        // before.
        draw_into(*device, target, p, {0, 0, 1, 1});
        return device->read_texture(target).at(20, 20);
    };
    EXPECT_EQ(drawn(red), bgra(255, 0, 0));
    EXPECT_EQ(drawn(red_masked), bgra(0, 0, 255)) << "its own write mask, not the shared program's first pipeline's";
    EXPECT_EQ(drawn(green), bgra(0, 255, 0));

    // The program now has one user left, red_masked, which must still be able to draw with it.
    device->destroy(red);
    EXPECT_EQ(device->linked_render_program_count(), programs_before + 2) << "the masked pipeline still uses it";
    EXPECT_EQ(drawn(red_masked), bgra(0, 0, 255));
    // Joins the program that red_masked kept alive after its first pipeline was destroyed.
    const PipelineHandle red_again = flat(0, color_write_all);
    EXPECT_EQ(drawn(red_again), bgra(255, 0, 0));
    device->destroy(red_masked);
    device->destroy(red_again);
    device->destroy(green);
    // A reference left over from any of the four pipelines would hold the count above the
    // baseline.
    EXPECT_EQ(device->linked_render_program_count(), programs_before);
}

// Vertex buffers stay bound in a pipeline's vertex array between draws; a
// new buffer, even one the driver gives a recycled name, is bound afresh.
TEST_F(GpuFixture, AVertexBufferChangeReachesTheDrawAlsoUnderARecycledName) {
    // Makes two triangles covering x from left to left + 1 at full height: -1 gives the left half
    // of the target and 0 the right half.
    const auto half = [this](float left) {
        const float right = left + 1.0f;
        const std::array<float, 12> corners{left, -1, right, -1, right, 1, left, -1, right, 1, left, 1};
        return device->create_buffer({"half", sizeof corners, BufferUsage::Vertex},
                                     std::as_bytes(std::span(corners)));
    };
    RenderPipelineDesc desc;
    desc.label = "placed";
    desc.buffers = {VertexBufferLayout{8, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}}}};
    desc.fragment = ShaderStage{};
    desc.targets = {ColorTargetState{}};
    const PipelineHandle placed = pipeline(R"(#version 450
#ifdef VERTEX_SHADER
layout(location = 0) in vec2 corner;
void vs_main() { gl_Position = vec4(corner, 0.5, 1.0); }
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 colour;
void fs_main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }
#endif
)",
                                           desc);
    const TextureHandle target = colour_target();
    const auto draw_with = [&](BufferHandle buffer) {
        ColorAttachment colour;
        colour.view = target;
        colour.clear_value = {0, 0, 1, 1};
        RenderPass pass = device->begin_render_pass({.label = "placed", .color_attachments = {colour}});
        pass.set_pipeline(placed);
        pass.set_vertex_buffer(0, buffer);
        pass.draw(6);
        pass.end();
        const image::ReadbackImage image = device->read_texture(target);
        // One pixel from each half on the middle row tells which half was covered.
        return std::pair{image.at(10, 32), image.at(54, 32)};
    };
    const BufferHandle left = half(-1.0f);
    EXPECT_EQ(draw_with(left), std::pair(bgra(255, 0, 0), bgra(0, 0, 255)));
    // The old buffer is destroyed before the new one is created, so that the driver may hand out
    // the same name again. A binding cache that compared names alone would then skip the rebind,
    // and the second draw would not show the right half.
    device->destroy(left);
    const BufferHandle right = half(0.0f);
    EXPECT_EQ(draw_with(right), std::pair(bgra(0, 0, 255), bgra(255, 0, 0)));
}

TEST_F(GpuFixture, MultisampledTargetsResolveAtTheEndOfThePass) {
    if (device->max_samples(TextureFormat::Rgba8Unorm) < 4) GTEST_SKIP() << "no 4x multisampling";
    const TextureHandle multisampled = colour_target(64, 64, 4);
    const TextureHandle resolved = colour_target();
    RenderPipelineDesc desc = halves_desc(0.5);
    // Matches the four samples of the attachment this pipeline draws into.
    desc.sample_count = 4;
    const PipelineHandle halves = pipeline(halves_shader, desc);
    ColorAttachment colour;
    colour.view = multisampled;
    colour.resolve_target = resolved;
    // Only the resolved texture is read afterwards, so the multisampled contents need not outlive
    // the pass.
    colour.store = StoreOp::Discard;
    RenderPass pass = device->begin_render_pass({.label = "msaa pass", .color_attachments = {colour}});
    pass.set_pipeline(halves);
    pass.draw(3);
    pass.end();
    const image::ReadbackImage image = device->read_texture(resolved);
    // Both pixels lie far from the colour change in the middle, so their four samples agree and
    // the resolve yields pure colours.
    EXPECT_EQ(image.at(3, 3), bgra(255, 0, 0));
    EXPECT_EQ(image.at(3, 60), bgra(0, 0, 255));
}

TEST_F(GpuFixture, FloatAndDepthTexturesReadBackAsTheirBits) {
    // Read-back pixels are 32-bit words, so the expected floats are turned into their bit patterns
    // for an exact comparison.
    auto bits = [](float f) {
        std::uint32_t b = 0;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    TextureDesc float_desc;
    float_desc.label = "float target";
    float_desc.width = 4;
    float_desc.height = 4;
    float_desc.format = TextureFormat::R32Float;
    float_desc.usage = TextureUsage::RenderAttachment | TextureUsage::CopySrc;
    const TextureHandle floats = device->create_texture(float_desc);
    // The copy keeps the size and usage of the float target; just the label and format change.
    TextureDesc depth_desc = float_desc;
    depth_desc.label = "depth target";
    depth_desc.format = TextureFormat::Depth32Float;
    const TextureHandle depth = device->create_texture(depth_desc);

    ColorAttachment colour;
    colour.view = floats;
    // 0.25 here and 0.75 for the depth are exact in binary, so no rounding can disturb the
    // comparison of bits.
    colour.clear_value = {0.25, 0, 0, 0};
    DepthAttachment depth_attachment;
    depth_attachment.view = depth;
    depth_attachment.clear_value = 0.75f;
    // Nothing is drawn: the clear values alone must reach both textures.
    device->begin_render_pass({.label = "clear only", .color_attachments = {colour}, .depth_attachment = depth_attachment}).end();

    EXPECT_EQ(device->read_texture(floats).at(3, 3), bits(0.25f));
    EXPECT_EQ(device->read_texture(depth).at(0, 0), bits(0.75f));
}

TEST_F(GpuFixture, ShaderErrorsAreReturnedWithTheLineOfTheFile) {
    RenderPipelineDesc desc;
    desc.label = "broken";
    // The bad statement stands on the third line of this text and the message must say 0:3, so
    // anything the device adds to the source must not shift the line numbers.
    desc.vertex.module = device->create_shader_module({"broken module", "#version 450\n\nvoid vs_main() { nonsense; }\n"});
    desc.vertex.entry_point = "vs_main";
    // Goes to the device directly, because the fixture's pipeline helper would report the failed
    // creation as a test failure.
    auto made = device->create_render_pipeline(desc);
    errors_before = debug_output::error_count();  // the driver reports the compile error too: expected here
    ASSERT_FALSE(made.ok());
    EXPECT_NE(made.error().to_string().find("broken module"), std::string::npos);
    EXPECT_NE(made.error().to_string().find("0:3"), std::string::npos) << made.error().to_string();
    // A failed program is not kept for the next pipeline of the same text.
    EXPECT_EQ(device->linked_render_program_count(), 0u);
    EXPECT_FALSE(device->create_render_pipeline(desc).ok());
    // The second attempt may report driver errors as well, so the baseline moves again before
    // TearDown compares it.
    errors_before = debug_output::error_count();
}

}  // namespace
}  // namespace tavik::gpu
