// Compute pipelines and passes, bind-group resources, texture views, timestamp
// queries and buffer copies of the device.

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "rendering/gpu/device.hpp"
#include "rendering/gpu/gl_enums.hpp"
#include "rendering/gpu/gl_program.hpp"
#include "rendering/gpu/handle_lookup.hpp"

namespace tavik::gpu {

namespace {

constexpr std::string_view log_target = "tavik::rendering::gpu";

GLenum image_access(StorageAccess access) {
    switch (access) {
        case StorageAccess::ReadOnly: return GL_READ_ONLY;
        case StorageAccess::WriteOnly: return GL_WRITE_ONLY;
        case StorageAccess::ReadWrite: return GL_READ_WRITE;
    }
    // Reached only by a value outside the enum; it gets the widest access.
    return GL_READ_WRITE;
}

}  // namespace

// Walks the entries in the group's order. Each buffer entry with a dynamic offset takes the next
// value of the span, so the caller's offsets follow the order of those entries, not their binding
// numbers. Too few offsets are fatal; surplus ones are ignored.
void Device::bind_resources(BindGroupHandle group, std::span<const std::uint32_t> dynamic_offsets) {
    std::size_t next_offset = 0;
    for (const BindGroupEntry& entry : bind_group(group).entries) {
        if (const auto* b = std::get_if<BufferBinding>(&entry.resource)) {
            const Buffer& bound = buffer(b->buffer);
            std::uint64_t offset = b->offset;
            if (b->has_dynamic_offset) {
                if (next_offset >= dynamic_offsets.size()) fatal("gpu: bind group needs more dynamic offsets");
                offset += dynamic_offsets[next_offset++];
            }
            // A size of 0 stands for the rest of the buffer after the entry's own offset: 1024
            // bytes bound from offset 256 give a range of 768.
            const std::uint64_t size = b->size != 0 ? b->size : bound.desc.size - b->offset;
            const GLenum target = b->type == BufferBindingType::Uniform ? GL_UNIFORM_BUFFER : GL_SHADER_STORAGE_BUFFER;
            glBindBufferRange(target, entry.binding, bound.name, static_cast<GLintptr>(offset),
                              static_cast<GLsizeiptr>(size));
        } else if (const auto* t = std::get_if<TextureBinding>(&entry.resource)) {
            glBindTextureUnit(entry.binding, texture(t->texture).name);
            // Name 0 unbinds the sampler object, so the texture's own filtering and wrapping
            // apply. Without it a sampler left on this unit by an earlier group would stay in
            // force.
            glBindSampler(entry.binding, t->sampler ? sampler(t->sampler).name : 0);
        } else {
            const auto& image = std::get<StorageTextureBinding>(entry.resource);
            const Texture& bound = texture(image.texture);
            // Not layered, layer 0: a shader reaches one layer of the chosen mip level, even when
            // the texture is an array.
            glBindImageTexture(entry.binding, bound.name, static_cast<GLint>(image.mip_level), GL_FALSE, 0,
                               image_access(image.access), gl::internal_format(bound.desc.format));
        }
    }
}

// A view is a second driver name over the source's storage, with an id of its own in the same
// table, so it is looked up like any other texture. The driver keeps the storage until the last
// name using it is deleted.
TextureHandle Device::create_texture_view(TextureHandle handle, const TextureViewDesc& desc) {
    const Texture& source = texture(handle);
    TextureDesc view_desc = source.desc;
    view_desc.label = desc.label;
    // The view's level 0 is the source's base level, so its size is halved once per skipped level
    // and held at 1 or more: 256 x 64 seen from level 7 is 2 x 1, as 64 >> 7 would be 0.
    view_desc.width = std::max(source.desc.width >> desc.base_mip_level, 1u);
    view_desc.height = std::max(source.desc.height >> desc.base_mip_level, 1u);
    view_desc.mip_levels = desc.mip_level_count;
    view_desc.layers = desc.array_layer_count;
    view_desc.dimension = desc.dimension.value_or(source.desc.dimension);
    const bool multisampled = view_desc.sample_count > 1;
    const bool array = view_desc.dimension == TextureDimension::D2Array;
    const GLenum target = multisampled ? (array ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE)
                                       : (array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D);
    GLuint name = 0;
    // glTextureView wants a name that has no target yet. glCreateTextures would already give it
    // one, and the call would fail.
    glGenTextures(1, &name);
    glTextureView(name, target, source.name, gl::internal_format(source.desc.format), desc.base_mip_level,
                  desc.mip_level_count, desc.base_array_layer, desc.array_layer_count);
    if (!desc.label.empty()) glObjectLabel(GL_TEXTURE, name, static_cast<GLsizei>(desc.label.size()), desc.label.data());
    const std::uint32_t id = next_id_++;
    textures_.emplace(id, Texture{name, target, view_desc});
    return TextureHandle{id};
}

// An id is taken and the table changed only once the program has linked, so a failed call leaves
// no trace in the device.
Result<ComputePipelineHandle> Device::create_compute_pipeline(const ComputePipelineDesc& desc) {
    auto shader = shaders_.find(desc.compute.module.id);
    if (shader == shaders_.end()) return Error(fmt::format("gpu: pipeline '{}' names no shader module", desc.label));
    auto compiled = gl::compile_stage(GL_COMPUTE_SHADER, gl::stage_source(GL_COMPUTE_SHADER, shader->second, desc.compute),
                                      shader->second, desc.compute, desc.label);
    if (!compiled) {
        log_error(log_target, "{}", compiled.error().to_string());
        return compiled.error();
    }
    auto linked = gl::link_program({*compiled}, desc.label);
    if (!linked) {
        log_error(log_target, "{}", linked.error().to_string());
        return linked.error();
    }
    const std::uint32_t id = next_id_++;
    compute_pipelines_.emplace(id, ComputePipeline{*linked, desc});
    return ComputePipelineHandle{id};
}

void Device::destroy(ComputePipelineHandle handle) {
    auto it = compute_pipelines_.find(handle.id);
    if (it == compute_pipelines_.end()) return;
    // Each compute pipeline links a program of its own, with no user count as in programs_, so it
    // is deleted outright. Should it still be current, the driver puts the deletion off until
    // another program is used.
    glDeleteProgram(it->second.program);
    compute_pipelines_.erase(it);
}

ComputePass Device::begin_compute_pass(const ComputePassDesc& desc) {
    // Issued before the pass object exists, so it precedes every command of the pass; the matching
    // end timestamp comes from ComputePass::end().
    write_timestamp(desc.timestamp_writes, true);
    return ComputePass(*this, desc);
}

QuerySetHandle Device::create_query_set(const std::string& label, std::uint32_t count) {
    std::vector<GLuint> queries(count);
    // glCreateQueries makes real query objects at once. Names from glGenQueries would not be
    // objects until first used, and labelling them below would be an error.
    if (count > 0) glCreateQueries(GL_TIMESTAMP, static_cast<GLsizei>(count), queries.data());
    for (GLuint q : queries)
        if (!label.empty()) glObjectLabel(GL_QUERY, q, static_cast<GLsizei>(label.size()), label.data());
    const std::uint32_t id = next_id_++;
    query_sets_.emplace(id, std::move(queries));
    return QuerySetHandle{id};
}

void Device::destroy(QuerySetHandle set) {
    auto it = query_sets_.find(set.id);
    if (it == query_sets_.end()) return;
    glDeleteQueries(static_cast<GLsizei>(it->second.size()), it->second.data());
    query_sets_.erase(it);
}

// Does nothing when the pass asks for no timestamps or leaves out this end of it. The time is
// recorded by the GPU once the commands issued before it are complete, not at the moment of the
// call.
void Device::write_timestamp(const std::optional<PassTimestampWrites>& writes, bool beginning) {
    if (!writes) return;
    const std::optional<std::uint32_t> index = beginning ? writes->beginning_index : writes->end_index;
    if (!index) return;
    const auto& queries = lookup(query_sets_, writes->query_set.id, "query set");
    if (*index >= queries.size()) fatal(fmt::format("gpu: timestamp index {} is outside its query set", *index));
    glQueryCounter(queries[*index], GL_TIMESTAMP);
}

void Device::resolve_query_set(QuerySetHandle set, std::uint32_t first, std::uint32_t count, BufferHandle destination,
                               std::uint64_t destination_offset) {
    const auto& queries = lookup(query_sets_, set.id, "query set");
    const Buffer& target = buffer(destination);
    // While the destination is being mapped or read, the results are dropped and the call returns
    // without touching the buffer.
    if (refuse_while_mapped(destination, "query results")) return;
    // Widened to 64 bits so that first + count cannot wrap around and pass the check.
    if (std::uint64_t{first} + count > queries.size()) fatal("gpu: query range outside its query set");
    if (destination_offset + std::uint64_t{count} * 8 > target.desc.size) fatal("gpu: query results overrun the buffer");
    // Results lie packed, 8 bytes each: first 2, count 3 and destination offset 16 put queries 2,
    // 3 and 4 at bytes 16, 24 and 32, so the buffer needs at least 40 bytes.
    for (std::uint32_t i = 0; i < count; ++i)
        glGetQueryBufferObjectui64v(queries[first + i], target.name, GL_QUERY_RESULT,
                                    static_cast<GLintptr>(destination_offset + std::uint64_t{i} * 8));
}

void Device::copy_buffer_to_buffer(BufferHandle source, std::uint64_t source_offset, BufferHandle destination,
                                   std::uint64_t destination_offset, std::uint64_t size) {
    const Buffer& from = buffer(source);
    const Buffer& to = buffer(destination);
    if (refuse_while_mapped(destination, "a copy")) return;
    // Ranges may end exactly at the end of a buffer: 64 bytes from offset 192 fit into 256.
    if (source_offset + size > from.desc.size || destination_offset + size > to.desc.size)
        fatal(fmt::format("gpu: copy of {} bytes overruns '{}' or '{}'", size, from.desc.label, to.desc.label));
    glCopyNamedBufferSubData(from.name, to.name, static_cast<GLintptr>(source_offset),
                             static_cast<GLintptr>(destination_offset), static_cast<GLsizeiptr>(size));
}

// ---- compute pass -------------------------------------------------------------

ComputePass::ComputePass(ComputePass&& other) noexcept
    : device_(std::exchange(other.device_, nullptr)), desc_(std::move(other.desc_)), has_pipeline_(other.has_pipeline_) {}

// A pass that was ended by hand or moved from has a null device_, so end() returns at once and
// neither barrier nor timestamp is issued twice.
ComputePass::~ComputePass() { end(); }

void ComputePass::set_pipeline(ComputePipelineHandle pipeline) {
    glUseProgram(lookup(device_->compute_pipelines_, pipeline.id, "compute pipeline").program);
    has_pipeline_ = true;
}

// The index plays no part: entries bind to the numbers they carry. Two groups used together must
// therefore not share a number for the same kind of resource, or the later one replaces the
// earlier.
void ComputePass::set_bind_group(std::uint32_t /*index*/, BindGroupHandle group,
                                 std::span<const std::uint32_t> dynamic_offsets) {
    device_->bind_resources(group, dynamic_offsets);
}

void ComputePass::dispatch_workgroups(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // Without this check the dispatch would run whatever program the context last had in use.
    if (!has_pipeline_) fatal("gpu: dispatch without a pipeline");
    glDispatchCompute(x, y, z);
}

void ComputePass::dispatch_workgroups_indirect(BufferHandle buffer, std::uint64_t offset) {
    if (!has_pipeline_) fatal("gpu: dispatch without a pipeline");
    // The driver reads the counts from the buffer bound here, and the offset below is a byte
    // position within it.
    glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, device_->buffer(buffer).name);
    glDispatchComputeIndirect(static_cast<GLintptr>(offset));
}

void ComputePass::end() {
    if (device_ == nullptr) return;
    // Clearing device_ first is what makes a second end() do nothing; the reference keeps the
    // device at hand for the timestamp.
    Device& device = *std::exchange(device_, nullptr);
    // Later passes, draws, copies and read-backs see what this pass wrote.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    device.write_timestamp(desc_.timestamp_writes, false);
}

}  // namespace tavik::gpu
