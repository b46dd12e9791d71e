/*
 * Carries out one render pass: setters choose what to draw with, draws issue the GL calls, and end
 * closes the pass. Pipeline state, bind groups and the viewport take effect at once, while vertex
 * and index buffers are only remembered and attached to the pipeline's vertex array by the next
 * draw that needs them. Buffers may therefore be set before or after the pipeline, but a pipeline
 * must be set before drawing. What is attached to a vertex array is recorded in the device's
 * pipeline object, so it outlasts the pass.
 */
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "helper/fatal.hpp"
#include "rendering/gpu/device.hpp"
#include "rendering/gpu/gl_enums.hpp"

namespace tavik::gpu {

RenderPass::RenderPass(Device& device, RenderPassDesc desc, std::uint32_t framebuffer, std::uint32_t width,
                       std::uint32_t height)
    : device_(&device), desc_(std::move(desc)), framebuffer_(framebuffer), width_(width), height_(height) {}

// The source is left with a null device, which makes its end() do nothing, so the pass is ended
// once, by the object that now holds it.
RenderPass::RenderPass(RenderPass&& other) noexcept
    : device_(std::exchange(other.device_, nullptr)),
      desc_(std::move(other.desc_)),
      framebuffer_(other.framebuffer_),
      width_(other.width_),
      height_(other.height_),
      pipeline_(other.pipeline_),
      vertex_buffers_(std::move(other.vertex_buffers_)),
      index_buffer_(other.index_buffer_),
      index_format_(other.index_format_),
      index_offset_(other.index_offset_) {}

RenderPass::~RenderPass() { end(); }

void RenderPass::set_pipeline(PipelineHandle pipeline) {
    pipeline_ = pipeline;
    device_->apply_pipeline_state(device_->pipeline(pipeline));
}

void RenderPass::set_bind_group(std::uint32_t /*index*/, BindGroupHandle group,
                                std::span<const std::uint32_t> dynamic_offsets) {
    device_->bind_resources(group, dynamic_offsets);
}

void RenderPass::set_vertex_buffer(std::uint32_t slot, BufferHandle buffer, std::uint64_t offset) {
    // Slots may be set in any order. Setting slot 2 first grows the list to three entries, and
    // slots 0 and 1 hold empty handles until they are set; a draw whose pipeline uses them ends
    // the program.
    if (vertex_buffers_.size() <= slot) vertex_buffers_.resize(slot + 1);
    vertex_buffers_[slot] = {buffer, offset};
}

void RenderPass::set_index_buffer(BufferHandle buffer, IndexFormat format, std::uint64_t offset) {
    index_buffer_ = buffer;
    index_format_ = format;
    index_offset_ = offset;
}

void RenderPass::set_viewport(float x, float y, float width, float height, float min_depth, float max_depth) {
    glViewportIndexedf(0, x, y, width, height);
    glDepthRangef(min_depth, max_depth);
}

void RenderPass::bind_vertex_buffers() {
    // bind_index_buffer and the draw methods look up pipeline_ without a check of their own and
    // rely on this one, so this method must run first in every draw.
    if (!pipeline_) fatal("gpu: draw without a pipeline");
    Device::Pipeline& p = device_->pipeline(pipeline_);
    // Gives the record one entry for each buffer slot the pipeline describes. New entries match no
    // live buffer, so the first draw attaches them all.
    p.bound_vertex_buffers.resize(p.desc.buffers.size());
    for (std::size_t slot = 0; slot < p.desc.buffers.size(); ++slot) {
        if (slot >= vertex_buffers_.size() || !vertex_buffers_[slot].buffer)
            fatal(fmt::format("gpu: pipeline '{}' draws without vertex buffer {}", p.desc.label, slot));
        const VertexBinding& v = vertex_buffers_[slot];
        const Device::BoundVertexBuffer wanted{v.buffer, v.offset};
        // A destroyed buffer's handle names nothing live: the lookup below ends the program.
        const GLuint name = device_->buffer(v.buffer).name;
        // The vertex array keeps its attachments between draws, so an unchanged buffer and offset
        // need no call. The stride is not compared because it comes from the pipeline's own
        // description.
        if (p.bound_vertex_buffers[slot] == wanted) continue;
        glVertexArrayVertexBuffer(p.vertex_array, static_cast<GLuint>(slot), name, static_cast<GLintptr>(v.offset),
                                  static_cast<GLsizei>(p.desc.buffers[slot].stride));
        p.bound_vertex_buffers[slot] = wanted;
    }
}

void RenderPass::bind_index_buffer() {
    if (!index_buffer_) fatal("gpu: indexed draw without an index buffer");
    Device::Pipeline& p = device_->pipeline(pipeline_);
    // Looked up before the comparison, so that a destroyed buffer is noticed even when the record
    // still matches.
    const GLuint name = device_->buffer(index_buffer_).name;
    if (p.bound_index_buffer == index_buffer_) return;
    glVertexArrayElementBuffer(p.vertex_array, name);
    // The record holds no offset, because a vertex array stores only the index buffer's name;
    // draw_indexed adds the offset itself.
    p.bound_index_buffer = index_buffer_;
}

void RenderPass::draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
                      std::uint32_t first_instance) {
    bind_vertex_buffers();
    const Device::Pipeline& p = device_->pipeline(pipeline_);
    glDrawArraysInstancedBaseInstance(gl::topology(p.desc.primitive.topology), static_cast<GLint>(first_vertex),
                                      static_cast<GLsizei>(vertex_count), static_cast<GLsizei>(instance_count),
                                      first_instance);
}

void RenderPass::draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t first_index,
                              std::int32_t base_vertex, std::uint32_t first_instance) {
    bind_vertex_buffers();
    bind_index_buffer();
    const Device::Pipeline& p = device_->pipeline(pipeline_);
    const std::uint64_t index_size = index_format_ == IndexFormat::Uint16 ? 2 : 4;
    // A byte position in the index buffer, worked out in 64 bits so that a large first_index does
    // not wrap. With index_offset_ 64, first_index 6 and 16-bit indices it is 64 + 6 * 2 = 76.
    const auto offset = static_cast<std::uintptr_t>(index_offset_ + std::uint64_t{first_index} * index_size);
    glDrawElementsInstancedBaseVertexBaseInstance(
        gl::topology(p.desc.primitive.topology), static_cast<GLsizei>(index_count),
        index_format_ == IndexFormat::Uint16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(offset), static_cast<GLsizei>(instance_count), base_vertex, first_instance);
}

void RenderPass::draw_indirect(BufferHandle buffer, std::uint64_t offset) {
    bind_vertex_buffers();
    const Device::Pipeline& p = device_->pipeline(pipeline_);
    // While a buffer is bound here, GL reads the pointer argument of the draw as a byte offset
    // into it. The vertex and instance counts come from that buffer.
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, device_->buffer(buffer).name);
    glDrawArraysIndirect(gl::topology(p.desc.primitive.topology), reinterpret_cast<const void*>(offset));
}

void RenderPass::draw_indexed_indirect(BufferHandle buffer, std::uint64_t offset) {
    bind_vertex_buffers();
    bind_index_buffer();
    const Device::Pipeline& p = device_->pipeline(pipeline_);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, device_->buffer(buffer).name);
    // The index buffer's own offset is not part of the indirect arguments.
    if (index_offset_ != 0) fatal("gpu: indirect indexed draws need an index buffer bound at offset 0");
    glDrawElementsIndirect(gl::topology(p.desc.primitive.topology),
                           index_format_ == IndexFormat::Uint16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(offset));
}

// Resolves come first, then discards, then the unbinding and the timestamp. May be called more
// than once: the destructor calls it too, and only the first call on a live pass has any effect.
void RenderPass::end() {
    if (device_ == nullptr) return;
    Device& device = *std::exchange(device_, nullptr);
    // Blits obey the scissor test, so a rectangle left on would cut off part of the resolves
    // below.
    glDisable(GL_SCISSOR_TEST);
    for (std::size_t i = 0; i < desc_.color_attachments.size(); ++i) {
        const ColorAttachment& c = desc_.color_attachments[i];
        if (!c.resolve_target) continue;
        ColorAttachment into;
        into.view = c.resolve_target;
        into.load = LoadOp::Load;
        const GLuint resolve = device.framebuffer_for(RenderPassDesc{.label = "resolve", .color_attachments = {into}});
        // A blit reads from the framebuffer's one selected read buffer, so attachment i has to be
        // selected before each blit.
        glNamedFramebufferReadBuffer(framebuffer_, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i));
        // Source and destination rectangles are equal, as GL requires when resolving multisampled
        // colour.
        glBlitNamedFramebuffer(framebuffer_, resolve, 0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), 0,
                               0, static_cast<GLint>(width_), static_cast<GLint>(height_), GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
    }
    // Discarding has to wait until the resolves have read the attachments. A multisampled
    // attachment can thus be resolved and then dropped without being stored.
    std::vector<GLenum> discard;
    for (std::size_t i = 0; i < desc_.color_attachments.size(); ++i)
        if (desc_.color_attachments[i].store == StoreOp::Discard)
            discard.push_back(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i));
    if (desc_.depth_attachment && desc_.depth_attachment->store == StoreOp::Discard) discard.push_back(GL_DEPTH_ATTACHMENT);
    if (!discard.empty())
        glInvalidateNamedFramebufferData(framebuffer_, static_cast<GLsizei>(discard.size()), discard.data());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Comes last, so the timestamp stands after the resolves and discards in the command order.
    device.write_timestamp(desc_.timestamp_writes, false);
}

}  // namespace tavik::gpu
