/*
 * Uploads an overlay list and draws it over a target texture with one pipeline per target format.
 * The constructor makes what does not depend on the list, while pipelines and geometry buffers are
 * made when draw first needs them. draw walks the batches twice, first to pack their data into the
 * shared buffers and then to issue the draws. Both walks must skip the same batches and advance by
 * the same counts, or a draw would read another batch's data.
 */
#include "rendering/overlay/overlay_pass.hpp"

#include <array>
#include <cstddef>
#include <vector>

#include "helper/console_log.hpp"
#include "rendering/gpu/shader_text.hpp"

namespace tavik::overlay {

namespace {

constexpr std::string_view log_target = "tavik::rendering::overlay";

// The overlay's group is the only one its pass binds, so it takes the first binding
// point of each space.
constexpr std::uint32_t screen_binding = 0;
constexpr std::uint32_t page_binding = 0;

// Two vec2 of 8 bytes and 4 colour bytes, with no padding between. A new field in OverlayVertex
// has to be reflected in vertex_layout too.
static_assert(sizeof(OverlayVertex) == 20, "the vertex layout below reads 20-byte vertices");

// The padding brings the block to 16 bytes. The buffer's size and the range bound in draw both
// come from this struct's sizeof.
struct ScreenUniform {
    float size[2]{};
    float padding[2]{};
};

// Unorm8x4 hands the colour bytes to the shader as 0 to 1, so a byte of 128 arrives as about
// 0.502.
gpu::VertexBufferLayout vertex_layout() {
    return {sizeof(OverlayVertex),
            gpu::VertexStepMode::Vertex,
            {{gpu::VertexFormat::Float32x2, offsetof(OverlayVertex, pos), 0},
             {gpu::VertexFormat::Float32x2, offsetof(OverlayVertex, uv), 1},
             {gpu::VertexFormat::Unorm8x4, offsetof(OverlayVertex, rgba), 2}}};
}

template <typename T>
std::span<const std::byte> bytes_of(std::span<const T> values) {
    return std::as_bytes(values);
}

}  // namespace

OverlayPass::OverlayPass(gpu::Device& device) : device_(device) {
    auto read = gpu::shader_text::load(overlay_shader_path);
    if (read) {
        shader_text_ = std::move(read).value();
        // If the text can't be read, module_ stays empty; pipeline_for then yields an empty
        // pipeline and draw returns 0.
        module_ = device_.create_shader_module({"overlay", *shader_text_});
    } else {
        log_warning(log_target, "{}; the overlay is not drawn", read.error().to_string());
    }
    // The resources from here on are made even without a shader, which is why the destructor
    // destroys them without a test.
    gpu::TextureDesc white;
    white.label = "overlay white texel";
    white.usage = gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst;
    white_ = device_.create_texture(white);
    // White leaves the vertex colour unchanged when the two are multiplied, so flat shapes can use
    // the same shader as textured meshes.
    const std::array<std::uint8_t, 4> texel{255, 255, 255, 255};
    device_.write_texture(white_, std::as_bytes(std::span(texel)));
    gpu::SamplerDesc sampler;
    sampler.label = "overlay page sampler";
    sampler.mag_filter = sampler.min_filter = gpu::FilterMode::Linear;
    linear_clamp_ = device_.create_sampler(sampler);
    screen_ = device_.create_buffer(
        {"overlay screen", sizeof(ScreenUniform), gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst});
}

// The pipelines, the module and the two geometry buffers may never have been made, hence the
// tests. The device is held by reference and has to outlive the pass.
OverlayPass::~OverlayPass() {
    for (auto& [format, pipeline] : pipelines_)
        if (pipeline) device_.destroy(pipeline);
    if (module_) device_.destroy(module_);
    if (vertices_) device_.destroy(vertices_);
    if (indices_) device_.destroy(indices_);
    device_.destroy(screen_);
    device_.destroy(linear_clamp_);
    device_.destroy(white_);
}

// The target's format is part of a pipeline's description, so each format gets its own, made at
// first use. The result may be an empty handle, which the caller has to check.
gpu::PipelineHandle OverlayPass::pipeline_for(gpu::TextureFormat format) {
    const auto key = static_cast<std::uint8_t>(format);
    if (auto found = pipelines_.find(key); found != pipelines_.end()) return found->second;
    gpu::PipelineHandle pipeline;
    if (module_) {
        gpu::RenderPipelineDesc desc;
        desc.label = "overlay";
        desc.vertex = {module_, "vs_main", {}};
        desc.buffers = {vertex_layout()};
        desc.fragment = gpu::ShaderStage{module_, "fs_main", {}};
        desc.targets = {gpu::ColorTargetState{format, gpu::BlendState::premultiplied_alpha_blending()}};
        auto made = device_.create_render_pipeline(desc);
        if (made) pipeline = *made;  // a refusal is logged by the device
    }
    // A refused pipeline is not asked for again every frame.
    pipelines_[key] = pipeline;
    return pipeline;
}

// The old contents are not carried over when the buffer is replaced, so the caller must write
// everything again afterwards, as draw does. The buffer never shrinks.
void OverlayPass::reserve(gpu::BufferHandle& buffer, std::uint64_t& capacity, std::uint64_t bytes,
                          gpu::BufferUsage usage, const char* label) {
    if (buffer && capacity >= bytes) return;
    // Starts at 4096 bytes or the present capacity: a first request for 10000 bytes goes through
    // 8192 to 16384.
    std::uint64_t grown = std::max<std::uint64_t>(capacity, 4096);
    while (grown < bytes) grown *= 2;
    if (buffer) device_.destroy(buffer);
    buffer = device_.create_buffer({label, grown, usage | gpu::BufferUsage::CopyDst});
    capacity = grown;
}

std::uint32_t OverlayPass::draw(const OverlayList& list, gpu::TextureHandle target) {
    std::uint64_t vertex_count = 0, index_count = 0;
    for (const OverlayBatch& batch : list.batches()) {
        vertex_count += batch.vertices.size();
        index_count += batch.indices.size();
    }
    // Leaves before a pipeline or buffer is made, so an empty overlay costs no GPU work.
    if (index_count == 0) return 0;
    const gpu::TextureDesc& target_desc = device_.texture_desc(target);
    const gpu::PipelineHandle pipeline = pipeline_for(target_desc.format);
    if (!pipeline) return 0;

    // Sized for the sum of the batches, because they share one vertex and one index buffer;
    // growing between batches would lose those already written.
    reserve(vertices_, vertex_capacity_, vertex_count * sizeof(OverlayVertex), gpu::BufferUsage::Vertex,
            "overlay vertices");
    reserve(indices_, index_capacity_, index_count * sizeof(std::uint32_t), gpu::BufferUsage::Index, "overlay indices");
    // Written on each draw, so targets of different sizes can follow one another.
    const ScreenUniform screen{{static_cast<float>(target_desc.width), static_cast<float>(target_desc.height)}, {}};
    device_.write_buffer(screen_, 0, std::as_bytes(std::span(&screen, 1)));
    std::uint64_t vertex_offset = 0, index_offset = 0;
    // Packs the batches end to end, with offsets counted in elements and turned into bytes at the
    // write. After a batch of 4 vertices and 6 indices, the next starts at vertex byte 80 and
    // index byte 24.
    for (const OverlayBatch& batch : list.batches()) {
        if (batch.indices.empty()) continue;
        device_.write_buffer(vertices_, vertex_offset * sizeof(OverlayVertex), bytes_of(std::span(batch.vertices)));
        device_.write_buffer(indices_, index_offset * sizeof(std::uint32_t), bytes_of(std::span(batch.indices)));
        vertex_offset += batch.vertices.size();
        index_offset += batch.indices.size();
    }

    std::vector<gpu::BindGroupHandle> groups;
    gpu::ColorAttachment over;
    over.view = target;
    // Load keeps the picture already in the target; clearing would wipe out the scene below the
    // overlay.
    over.load = gpu::LoadOp::Load;
    gpu::RenderPass pass = device_.begin_render_pass({.label = "overlay pass", .color_attachments = {over}});
    pass.set_pipeline(pipeline);
    pass.set_vertex_buffer(0, vertices_);
    pass.set_index_buffer(indices_, gpu::IndexFormat::Uint32);
    std::uint32_t draws = 0;
    std::uint32_t first_index = 0;
    std::int32_t base_vertex = 0;
    for (const OverlayBatch& batch : list.batches()) {
        if (batch.indices.empty()) continue;
        // Texture and sampler fall back separately, so a mesh may name its own texture and still
        // use the default sampler.
        const gpu::TextureHandle texture = batch.texture.texture ? batch.texture.texture : white_;
        const gpu::SamplerHandle sampler = batch.texture.sampler ? batch.texture.sampler : linear_clamp_;
        groups.push_back(device_.create_bind_group(
            {"overlay batch",
             {{screen_binding, gpu::BufferBinding{screen_, 0, sizeof(ScreenUniform)}},
              {page_binding, gpu::TextureBinding{texture, sampler}}}}));
        pass.set_bind_group(0, groups.back());
        const auto count = static_cast<std::uint32_t>(batch.indices.size());
        // The base vertex is added to each index by the GPU, so the indices can stay relative to
        // their batch. In the example of 4 vertices and 6 indices, the second draw has first_index
        // 6 and base_vertex 4.
        pass.draw_indexed(count, 1, first_index, base_vertex);
        ++draws;
        first_index += count;
        base_vertex += static_cast<std::int32_t>(batch.vertices.size());
    }
    pass.end();
    // The groups are kept until the pass has ended, since its recorded draws refer to them.
    for (gpu::BindGroupHandle group : groups) device_.destroy(group);
    return draws;
}

}  // namespace tavik::overlay
