#pragma once
// The GPU driver over OpenGL 4.5 core: it owns every GPU object behind a typed
// handle and turns the plain descriptions of types.hpp into driver state.
// All calls run on the thread whose GL context is current (the main thread).
//
// Work is executed as it is recorded: a render pass issues its commands at
// once, and submit() only flushes. Framebuffer rows count from the top (the
// context is created with an upper-left clip origin), so a read-back gives the
// top row first and a window shows a target through a flipped blit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "helper/image.hpp"
#include "helper/result.hpp"
#include "rendering/gpu/async_readback.hpp"
#include "rendering/gpu/framebuffer_key.hpp"
#include "rendering/gpu/gl_pipeline_state.hpp"
#include "rendering/gpu/handles.hpp"
#include "rendering/gpu/types.hpp"

namespace tavik::gpu {

struct AdapterInfo {
    std::string name;         // the renderer string
    std::string driver;       // the vendor string
    std::string driver_info;  // the version string
    bool software = false;    // a CPU rasteriser
};

struct DeviceLimits {
    std::uint32_t max_texture_dimension_2d = 0;
    std::uint32_t max_texture_array_layers = 0;
    std::uint32_t max_vertex_storage_blocks = 0;
    std::uint32_t max_uniform_block_size = 0;  // bytes
    bool compute = false;
    bool timestamps = false;
};

class Device;

// One render pass; commands go to the driver as they are called. end() (or the
// destructor) resolves multisampled attachments into their resolve targets.
class RenderPass {
public:
    RenderPass(RenderPass&& other) noexcept;
    RenderPass& operator=(RenderPass&&) = delete;
    ~RenderPass();

    void set_pipeline(PipelineHandle pipeline);
    void set_bind_group(std::uint32_t index, BindGroupHandle group, std::span<const std::uint32_t> dynamic_offsets = {});
    void set_vertex_buffer(std::uint32_t slot, BufferHandle buffer, std::uint64_t offset = 0);
    void set_index_buffer(BufferHandle buffer, IndexFormat format, std::uint64_t offset = 0);
    // y counts down from the top row of the target.
    void set_viewport(float x, float y, float width, float height, float min_depth = 0.0f, float max_depth = 1.0f);
    void draw(std::uint32_t vertex_count, std::uint32_t instance_count = 1, std::uint32_t first_vertex = 0,
              std::uint32_t first_instance = 0);
    void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count = 1, std::uint32_t first_index = 0,
                      std::int32_t base_vertex = 0, std::uint32_t first_instance = 0);
    // Arguments as four u32: vertex count, instance count, first vertex, first instance.
    void draw_indirect(BufferHandle buffer, std::uint64_t offset = 0);
    // Five values: index count, instance count, first index, base vertex (i32), first instance.
    void draw_indexed_indirect(BufferHandle buffer, std::uint64_t offset = 0);
    void end();

private:
    friend class Device;
    RenderPass(Device& device, RenderPassDesc desc, std::uint32_t framebuffer, std::uint32_t width,
               std::uint32_t height);
    void bind_vertex_buffers();

    Device* device_;
    RenderPassDesc desc_;
    std::uint32_t framebuffer_;
    std::uint32_t width_;
    std::uint32_t height_;
    PipelineHandle pipeline_;
    struct VertexBinding {
        BufferHandle buffer;
        std::uint64_t offset = 0;
    };
    std::vector<VertexBinding> vertex_buffers_;
    // Binds the index buffer to the pipeline's vertex array unless it holds it.
    void bind_index_buffer();
    BufferHandle index_buffer_;
    IndexFormat index_format_ = IndexFormat::Uint32;
    std::uint64_t index_offset_ = 0;
};

// One compute pass; a barrier at its end makes what it wrote visible to later work.
class ComputePass {
public:
    ComputePass(ComputePass&& other) noexcept;
    ComputePass& operator=(ComputePass&&) = delete;
    ~ComputePass();

    void set_pipeline(ComputePipelineHandle pipeline);
    void set_bind_group(std::uint32_t index, BindGroupHandle group, std::span<const std::uint32_t> dynamic_offsets = {});
    void dispatch_workgroups(std::uint32_t x, std::uint32_t y = 1, std::uint32_t z = 1);
    // Three u32 counts read from the buffer.
    void dispatch_workgroups_indirect(BufferHandle buffer, std::uint64_t offset = 0);
    void end();

private:
    friend class Device;
    ComputePass(Device& device, ComputePassDesc desc) : device_(&device), desc_(std::move(desc)) {}

    Device* device_;
    ComputePassDesc desc_;
    bool has_pipeline_ = false;
};

class Device final : public ReadbackCommands {
public:
    // Takes the context that is current on this thread.
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const AdapterInfo& adapter_info() const { return adapter_; }
    const DeviceLimits& limits() const { return limits_; }
    // The highest of 16, 8, 4, 2 the format can be multisampled with, else 1.
    std::uint32_t max_samples(TextureFormat format) const;

    BufferHandle create_buffer(const BufferDesc& desc, std::span<const std::byte> initial = {});
    void write_buffer(BufferHandle buffer, std::uint64_t offset, std::span<const std::byte> data);
    std::vector<std::byte> read_buffer(BufferHandle buffer, std::uint64_t offset, std::uint64_t size) const;
    const BufferDesc& buffer_desc(BufferHandle buffer) const;
    void destroy(BufferHandle buffer);

    TextureHandle create_texture(const TextureDesc& desc);
    TextureHandle create_texture_view(TextureHandle texture, const TextureViewDesc& desc);
    // Rows of `data` are packed, top row first; `layer` selects an array layer.
    void write_texture(TextureHandle texture, std::span<const std::byte> data, std::uint32_t mip_level = 0,
                       std::uint32_t layer = 0);
    const TextureDesc& texture_desc(TextureHandle texture) const;
    void destroy(TextureHandle texture);
    // The texture's own filtering and wrapping, for code that binds it by its
    // driver name without a sampler (the GUI back end); the desc's compare is ignored.
    void set_texture_sampling(TextureHandle texture, const SamplerDesc& desc);
    // The driver's name of the texture, as the GUI back end takes it.
    std::uint32_t native_name(TextureHandle texture) const;

    SamplerHandle create_sampler(const SamplerDesc& desc);
    const SamplerDesc& sampler_desc(SamplerHandle sampler) const;
    void destroy(SamplerHandle sampler);

    ShaderHandle create_shader_module(const ShaderModuleDesc& desc);
    void destroy(ShaderHandle shader);

    // Compiles and links the stages; a compile or link error is returned (and logged).
    // Pipelines whose stages compile from the same texts share one linked
    // program (the driver keeps a compiled copy of every program it links);
    // each keeps its own fixed-function state.
    Result<PipelineHandle> create_render_pipeline(const RenderPipelineDesc& desc);
    const RenderPipelineDesc& pipeline_desc(PipelineHandle pipeline) const;
    void destroy(PipelineHandle pipeline);
    std::size_t render_pipeline_count() const { return pipelines_.size(); }
    std::size_t linked_render_program_count() const { return programs_.size(); }

    Result<ComputePipelineHandle> create_compute_pipeline(const ComputePipelineDesc& desc);
    void destroy(ComputePipelineHandle pipeline);

    BindGroupHandle create_bind_group(const BindGroupDesc& desc);
    void destroy(BindGroupHandle group);

    RenderPass begin_render_pass(const RenderPassDesc& desc);
    ComputePass begin_compute_pass(const ComputePassDesc& desc = {});

    // Timestamp queries in nanoseconds.
    QuerySetHandle create_query_set(const std::string& label, std::uint32_t count);
    void destroy(QuerySetHandle set);
    // The results (u64 each) are written into the buffer by the GPU; nothing waits for them.
    void resolve_query_set(QuerySetHandle set, std::uint32_t first, std::uint32_t count, BufferHandle destination,
                           std::uint64_t destination_offset) override;
    void copy_buffer_to_buffer(BufferHandle source, std::uint64_t source_offset, BufferHandle destination,
                               std::uint64_t destination_offset, std::uint64_t size) override;

    // Read-back without waiting (async_readback.hpp): a fence marks the work a request waits for.
    void map_read_async(BufferHandle buffer, std::uint64_t offset, std::uint64_t size, MapCallback callback) override;
    void poll() override;
    std::span<const std::byte> mapped_range(BufferHandle buffer) const override;
    void unmap(BufferHandle buffer) override;

    // Copies a colour or depth texture to the CPU, top row first. Colour texels come
    // packed blue, green, red, alpha from the low byte up; R32Float and depth as the
    // bits of their float; R8 in the low byte. A multisampled texture is resolved
    // first: colour by a blit, depth by a shader that averages the samples.
    image::ReadbackImage read_texture(TextureHandle texture, std::uint32_t layer = 0);

    // Shows a colour texture in the window whose context is current, flipped so that
    // the texture's top row is the window's top row.
    void blit_to_window(TextureHandle texture, std::uint32_t window_width, std::uint32_t window_height);
    // Stretches the whole of one single-sample colour texture over the whole of
    // another, filtered, the values copied as they are (no sRGB conversion).
    void blit_texture(TextureHandle from, TextureHandle to);

    void submit();

private:
    friend class RenderPass;
    friend class ComputePass;
    struct Buffer {
        std::uint32_t name;
        BufferDesc desc;
    };
    struct Texture {
        std::uint32_t name;
        std::uint32_t target;
        TextureDesc desc;
    };
    struct Sampler {
        std::uint32_t name;
        SamplerDesc desc;
    };
    // A buffer bound to one vertex array slot, by handle: ids are never
    // reused, driver names are.
    struct BoundVertexBuffer {
        BufferHandle buffer;
        std::uint64_t offset = 0;
        friend bool operator==(const BoundVertexBuffer&, const BoundVertexBuffer&) = default;
    };
    struct Pipeline {
        std::uint32_t program;
        std::uint32_t vertex_array;
        RenderPipelineDesc desc;
        // What the pipeline's vertex array holds, so that a draw rebinds only what changed.
        std::vector<BoundVertexBuffer> bound_vertex_buffers{};
        BufferHandle bound_index_buffer{};
    };
    struct SharedProgram {
        std::uint32_t name;
        std::size_t users;  // render pipelines using it
    };
    struct ComputePipeline {
        std::uint32_t program;
        ComputePipelineDesc desc;
    };

    // A read mapping asked for (fence set) or held (data set) on one buffer.
    struct Mapping {
        void* fence = nullptr;  // the GL sync object; null once signalled
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        MapCallback callback;
        const std::byte* data = nullptr;
    };

    // A buffer whose mapping is asked for or held takes no copies: logged, answered true.
    bool refuse_while_mapped(BufferHandle destination, const char* what) const;
    void drop_mapping(std::uint32_t buffer_id);
    std::uint32_t framebuffer_for(const RenderPassDesc& desc);
    void bind_resources(BindGroupHandle group, std::span<const std::uint32_t> dynamic_offsets);
    void write_timestamp(const std::optional<PassTimestampWrites>& writes, bool beginning);
    static void attach(std::uint32_t framebuffer, std::uint32_t attachment, const Texture& t, std::uint32_t layer);
    void forget_framebuffers_of(std::uint32_t texture_id);
    void apply_pipeline_state(const Pipeline& pipeline);
    // One render pipeline less uses the program; the last one deletes it.
    void release_program(std::uint32_t program);
    // A single-sample copy of a multisampled 2D depth texture, each texel the mean of its samples.
    TextureHandle resolve_depth(TextureHandle multisampled);
    const Buffer& buffer(BufferHandle h) const;
    const Texture& texture(TextureHandle h) const;
    const Pipeline& pipeline(PipelineHandle h) const;
    Pipeline& pipeline(PipelineHandle h);
    const BindGroupDesc& bind_group(BindGroupHandle h) const;
    const Sampler& sampler(SamplerHandle h) const;

    AdapterInfo adapter_;
    DeviceLimits limits_;
    std::uint32_t next_id_ = 1;
    std::unordered_map<std::uint32_t, Buffer> buffers_;
    std::unordered_map<std::uint32_t, Texture> textures_;
    std::unordered_map<std::uint32_t, Sampler> samplers_;
    std::unordered_map<std::uint32_t, ShaderModuleDesc> shaders_;
    std::unordered_map<std::uint32_t, Pipeline> pipelines_;
    std::unordered_map<std::string, SharedProgram> programs_;  // by their stages' texts, each ended by a zero
    std::unordered_map<std::uint32_t, BindGroupDesc> bind_groups_;
    std::unordered_map<std::uint32_t, ComputePipeline> compute_pipelines_;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> query_sets_;
    std::unordered_map<std::uint32_t, Mapping> mappings_;  // by buffer id
    std::vector<MapCallback> refused_maps_;  // answered Failed by the next poll
    // Framebuffer objects by what they attach.
    std::unordered_map<FramebufferKey, std::uint32_t, FramebufferKeyHash> framebuffers_;
    std::uint32_t blit_framebuffer_ = 0;
    gl::PipelineState pipeline_state_;
};

}  // namespace tavik::gpu
