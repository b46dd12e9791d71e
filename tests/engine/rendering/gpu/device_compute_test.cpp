/*
 * Runs compute passes, storage image writes and timestamp queries on the fixture's device and
 * checks them by reading buffers and textures back. The first test chains its work: one shader
 * writes the arguments that a later dispatch and a draw take from buffers. The second writes a
 * single mip level and reads it through a view, and the third times a render pass.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "gpu_fixture.hpp"

namespace tavik::gpu {
namespace {

using testing::bgra;
using testing::GpuFixture;

// Copies sizeof out bytes whatever the vector's length, so the caller must read back at least N *
// sizeof(T) bytes, 16 for four 32-bit words.
template <typename T, std::size_t N>
std::array<T, N> values_of(const std::vector<std::byte>& bytes) {
    std::array<T, N> out{};
    std::memcpy(out.data(), bytes.data(), sizeof out);
    return out;
}

// A compute pass fills the indirect arguments of a draw and a dispatch-size buffer;
// the draw then runs with them.
TEST_F(GpuFixture, ComputeWrittenArgumentsDriveIndirectDrawsAndDispatches) {
    const BufferHandle args = device->create_buffer(
        {"draw args", 16, BufferUsage::Storage | BufferUsage::Indirect | BufferUsage::CopySrc});
    const BufferHandle counts = device->create_buffer({"dispatch counts", 12, BufferUsage::Storage | BufferUsage::Indirect});
    // The exact count expected below relies on this counter starting at zero.
    const BufferHandle hits = device->create_buffer({"hits", 4, BufferUsage::Storage | BufferUsage::CopySrc});
    // Both entry points use a local size of one, so the number of invocations equals the number of
    // workgroups.
    const ShaderHandle module = device->create_shader_module({"fill", R"(#version 450
#ifdef COMPUTE_SHADER
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer Args { uint draw[4]; };
layout(std430, binding = 1) buffer Counts { uint groups[3]; };
layout(std430, binding = 2) buffer Hits { uint hits; };
void fill() {
    draw[0] = 3u; draw[1] = 1u; draw[2] = 0u; draw[3] = 0u;
    groups[0] = 4u; groups[1] = 2u; groups[2] = 1u;
}
void count() { atomicAdd(hits, 1u); }
#endif
)"});
    auto fill = device->create_compute_pipeline({"fill", {module, "fill", {}}});
    auto count = device->create_compute_pipeline({"count", {module, "count", {}}});
    ASSERT_TRUE(fill.ok() && count.ok());
    const BindGroupHandle group = device->create_bind_group(
        {"fill", {{0, BufferBinding{args, 0, 0, BufferBindingType::Storage}},
                  {1, BufferBinding{counts, 0, 0, BufferBindingType::Storage}},
                  {2, BufferBinding{hits, 0, 0, BufferBindingType::Storage}}}});
    {
        ComputePass pass = device->begin_compute_pass({"fill pass"});
        pass.set_pipeline(*fill);
        pass.set_bind_group(0, group);
        pass.dispatch_workgroups(1);
        // The bind group set for the first pipeline is not set again and must survive the switch.
        // The indirect dispatch also depends on the group counts written earlier in this same
        // pass.
        pass.set_pipeline(*count);
        pass.dispatch_workgroups_indirect(counts);
    }
    EXPECT_EQ((values_of<std::uint32_t, 4>(device->read_buffer(args, 0, 16))), (std::array<std::uint32_t, 4>{3, 1, 0, 0}));
    // 4 * 2 * 1 workgroups with one invocation each add up to 8.
    EXPECT_EQ((values_of<std::uint32_t, 1>(device->read_buffer(hits, 0, 4)))[0], 8u);

    RenderPipelineDesc desc;
    desc.label = "red";
    desc.fragment = ShaderStage{};
    desc.targets = {ColorTargetState{}};
    const PipelineHandle red = pipeline(R"(#version 450
#ifdef VERTEX_SHADER
void vs_main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); }
#endif
#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 colour;
void fs_main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }
#endif
)",
                                        desc);
    const TextureHandle target = colour_target(8, 8);
    ColorAttachment colour;
    colour.view = target;
    RenderPass pass = device->begin_render_pass({.label = "indirect", .color_attachments = {colour}});
    pass.set_pipeline(red);
    // The buffer holds 3, 1, 0, 0: three vertices, one instance, both starting at 0, which is one
    // full-screen triangle.
    pass.draw_indirect(args);
    pass.end();
    EXPECT_EQ(device->read_texture(target).at(4, 4), bgra(255, 0, 0));
}

TEST_F(GpuFixture, StorageTexturesWriteOneMipLevelThatAViewReadsBack) {
    TextureDesc desc;
    desc.label = "pyramid";
    desc.width = 8;
    desc.height = 8;
    desc.mip_levels = 2;
    desc.format = TextureFormat::R32Float;
    desc.usage = TextureUsage::StorageBinding | TextureUsage::TextureBinding | TextureUsage::CopySrc;
    const TextureHandle pyramid = device->create_texture(desc);
    const TextureHandle level1 = device->create_texture_view(pyramid, {"pyramid level 1", 1, 1, 0, 1});
    // The view reports the size of its own level: 8 halved once is 4.
    EXPECT_EQ(device->texture_desc(level1).width, 4u);

    // One 4x4 workgroup covers the whole 4x4 level, and each texel stores its own index, y * 4 +
    // x.
    const ShaderHandle module = device->create_shader_module({"write level", R"(#version 450
#ifdef COMPUTE_SHADER
layout(local_size_x = 4, local_size_y = 4) in;
layout(r32f, binding = 0) uniform writeonly image2D level;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(level, p, vec4(float(p.y * 4 + p.x), 0.0, 0.0, 0.0));
}
#endif
)"});
    auto write = device->create_compute_pipeline({"write level", {module, "main", {}}});
    ASSERT_TRUE(write.ok());
    const BindGroupHandle group =
        device->create_bind_group({"level", {{0, StorageTextureBinding{pyramid, 1, StorageAccess::WriteOnly}}}});
    {
        ComputePass pass = device->begin_compute_pass();
        pass.set_pipeline(*write);
        pass.set_bind_group(0, group);
        pass.dispatch_workgroups(1, 1);
    }
    const image::ReadbackImage values = device->read_texture(level1);
    ASSERT_EQ(values.width, 4u);
    float at_2_3 = 0.0f;
    const std::uint32_t bits = values.at(2, 3);
    // The pixel comes back as the raw bits of the float. Column 2, row 3 holds 3 * 4 + 2 = 14;
    // swapped axes would give 2 * 4 + 3 = 11.
    std::memcpy(&at_2_3, &bits, sizeof at_2_3);
    EXPECT_FLOAT_EQ(at_2_3, 14.0f);
}

TEST_F(GpuFixture, PassTimestampsResolveIntoABufferInOrder) {
    if (!device->limits().timestamps) GTEST_SKIP() << "no timestamp queries";
    const QuerySetHandle queries = device->create_query_set("pass times", 2);
    // Two 64-bit timestamps need 16 bytes.
    const BufferHandle results = device->create_buffer({"pass times", 16, BufferUsage::QueryResolve | BufferUsage::CopySrc});
    const TextureHandle target = colour_target(8, 8);
    ColorAttachment colour;
    colour.view = target;
    RenderPassDesc desc{"timed", {colour}, std::nullopt, PassTimestampWrites{queries, 0, 1}};
    device->begin_render_pass(desc).end();
    device->resolve_query_set(queries, 0, 2, results, 0);
    const auto times = values_of<std::uint64_t, 2>(device->read_buffer(results, 0, 16));
    EXPECT_GT(times[0], 0u);
    // Equal times are accepted, since a pass that merely clears may finish within one tick of the
    // timer.
    EXPECT_GE(times[1], times[0]);
}

}  // namespace
}  // namespace tavik::gpu
