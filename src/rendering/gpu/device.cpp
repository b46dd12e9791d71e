/*
 * Turns handles into OpenGL objects: a create function makes or records an object, files it under
 * an id from the shared counter next_id_, and returns that id as the handle later calls look up.
 * Shader text is merely stored until a pipeline is built from it; programs and framebuffers are
 * cached and shared between equal requests. begin_render_pass finds or builds the framebuffer,
 * resets leftover state, clears, and hands over to RenderPass. Destroying a texture also drops the
 * cached framebuffers that attach it. A GL context has to be current from construction to
 * destruction.
 */
#include "rendering/gpu/device.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "rendering/gpu/gl_enums.hpp"
#include "rendering/gpu/gl_program.hpp"
#include "rendering/gpu/handle_lookup.hpp"
#include "rendering/gpu/shader_text.hpp"

namespace tavik::gpu {

namespace {

constexpr std::string_view log_target = "tavik::rendering::gpu";

// glGetString returns null on an error, and a std::string must not be built from null, so that
// case becomes an empty string.
std::string gl_string(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Passes the length explicitly, so GL does not look for a terminating zero. An empty label leaves
// the object unnamed.
void label(GLenum kind, GLuint name, const std::string& text) {
    if (!text.empty()) glObjectLabel(kind, name, static_cast<GLsizei>(text.size()), text.data());
}

}  // namespace

// ---- device ---------------------------------------------------------------

Device::Device() {
    adapter_.name = gl_string(GL_RENDERER);
    adapter_.driver = gl_string(GL_VENDOR);
    adapter_.driver_info = gl_string(GL_VERSION);
    // A software renderer is recognised by a piece of its name, so extra text around it, such as a
    // version, does not matter.
    for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (adapter_.name.find(software) != std::string::npos) adapter_.software = true;

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    limits_.max_texture_dimension_2d = static_cast<std::uint32_t>(value);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &value);
    limits_.max_texture_array_layers = static_cast<std::uint32_t>(value);
    glGetIntegerv(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, &value);
    limits_.max_vertex_storage_blocks = static_cast<std::uint32_t>(value);
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &value);
    limits_.max_uniform_block_size = static_cast<std::uint32_t>(value);
    // epoxy_gl_version() gives major * 10 + minor, so 43 is OpenGL 4.3, where compute shaders
    // became core.
    limits_.compute = epoxy_gl_version() >= 43;
    // A driver may accept timestamp queries and still report a counter of 0 bits, which means it
    // has no usable clock.
    GLint timestamp_bits = 0;
    glGetQueryiv(GL_TIMESTAMP, GL_QUERY_COUNTER_BITS, &timestamp_bits);
    limits_.timestamps = timestamp_bits > 0;

    glCreateFramebuffers(1, &blit_framebuffer_);
    // GL pads rows to 4 bytes by default. The texture uploads and reads here use tightly packed
    // rows: a 5-pixel R8 row is 5 bytes, not 8.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Cube-map seams and sRGB writes behave as in the APIs the renderer is written for.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // blit_to_window and blit_texture turn this off for their copy and must turn it on again,
    // since passes do not set it themselves.
    glEnable(GL_FRAMEBUFFER_SRGB);
}

// Mappings are dropped first, while their buffers still exist. That loop takes the first entry
// each time, so it ends only because drop_mapping removes the entry.
Device::~Device() {
    while (!mappings_.empty()) drop_mapping(mappings_.begin()->first);
    for (auto& [id, b] : buffers_) glDeleteBuffers(1, &b.name);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    for (auto& [id, s] : samplers_) glDeleteSamplers(1, &s.name);
    for (auto& [id, p] : pipelines_) glDeleteVertexArrays(1, &p.vertex_array);
    // Render programs are deleted through programs_, which holds each shared one once; going
    // through pipelines_ would delete a shared name repeatedly. A compute pipeline's program is
    // deleted with its own entry.
    for (auto& [sources, program] : programs_) glDeleteProgram(program.name);
    for (auto& [id, p] : compute_pipelines_) glDeleteProgram(p.program);
    for (auto& [id, q] : query_sets_) glDeleteQueries(static_cast<GLsizei>(q.size()), q.data());
    for (auto& [key, f] : framebuffers_) glDeleteFramebuffers(1, &f);
    glDeleteFramebuffers(1, &blit_framebuffer_);
}

// Asks for the number of supported counts, then for the counts themselves, and returns the largest
// of 16, 8, 4 and 2 among them. A list of 8, 4, 2 gives 8; a format without multisampling gives 1.
std::uint32_t Device::max_samples(TextureFormat format) const {
    GLint count = 0;
    const GLenum internal = gl::internal_format(format);
    glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, internal, GL_NUM_SAMPLE_COUNTS, 1, &count);
    if (count <= 0) return 1;
    std::vector<GLint> samples(static_cast<std::size_t>(count));
    glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, internal, GL_SAMPLES, count, samples.data());
    for (GLint wanted : {16, 8, 4, 2})
        if (std::find(samples.begin(), samples.end(), wanted) != samples.end()) return static_cast<std::uint32_t>(wanted);
    return 1;
}

// ---- buffers --------------------------------------------------------------

BufferHandle Device::create_buffer(const BufferDesc& desc, std::span<const std::byte> initial) {
    GLuint name = 0;
    glCreateBuffers(1, &name);
    // Storage made by glNamedBufferStorage is immutable in size, and without this flag
    // glNamedBufferSubData in write_buffer would be refused.
    GLbitfield flags = GL_DYNAMIC_STORAGE_BIT;
    if (has_flag(desc.usage, BufferUsage::MapRead)) flags |= GL_MAP_READ_BIT;
    // GL rejects storage of 0 bytes, so an empty buffer gets one byte, while its desc keeps size 0
    // for the range checks. The vector starts zeroed: 10 initial bytes for a 16-byte buffer leave
    // 6 zero bytes, and surplus initial data is cut off.
    std::vector<std::byte> contents(static_cast<std::size_t>(std::max<std::uint64_t>(desc.size, 1)));
    std::copy_n(initial.begin(), std::min(initial.size(), contents.size()), contents.begin());
    glNamedBufferStorage(name, static_cast<GLsizeiptr>(contents.size()), contents.data(), flags);
    label(GL_BUFFER, name, desc.label);
    // One counter serves all kinds of object, so a buffer and a texture do not get the same id.
    const std::uint32_t id = next_id_++;
    buffers_.emplace(id, Buffer{name, desc});
    return BufferHandle{id};
}

void Device::write_buffer(BufferHandle handle, std::uint64_t offset, std::span<const std::byte> data) {
    const Buffer& b = buffer(handle);
    // The end may touch the size but not pass it: 8 bytes at offset 8 fit a 16-byte buffer, 9
    // bytes do not.
    if (offset + data.size() > b.desc.size)
        fatal(fmt::format("gpu: write of {} bytes at {} overruns buffer '{}' of {} bytes", data.size(), offset,
                          b.desc.label, b.desc.size));
    if (!data.empty())
        glNamedBufferSubData(b.name, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(data.size()), data.data());
}

// Reads synchronously: GL has to finish the earlier commands that write this buffer before it can
// return the bytes, so this can stall, unlike a mapping through map_read_async.
std::vector<std::byte> Device::read_buffer(BufferHandle handle, std::uint64_t offset, std::uint64_t size) const {
    const Buffer& b = buffer(handle);
    if (offset + size > b.desc.size) fatal(fmt::format("gpu: read past the end of buffer '{}'", b.desc.label));
    std::vector<std::byte> out(static_cast<std::size_t>(size));
    if (size > 0) glGetNamedBufferSubData(b.name, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), out.data());
    return out;
}

const BufferDesc& Device::buffer_desc(BufferHandle handle) const { return buffer(handle).desc; }

void Device::destroy(BufferHandle handle) {
    // An unknown or already destroyed handle is ignored, so destroying twice does no harm.
    auto it = buffers_.find(handle.id);
    if (it == buffers_.end()) return;
    // Has to come before the delete, while the buffer name and its entry still exist.
    drop_mapping(handle.id);
    glDeleteBuffers(1, &it->second.name);
    buffers_.erase(it);
}

// ---- textures -------------------------------------------------------------

TextureHandle Device::create_texture(const TextureDesc& desc) {
    // The target is fixed when the name is created and decides which storage call is valid below,
    // so both must follow the same two flags.
    const bool multisampled = desc.sample_count > 1;
    const bool array = desc.dimension == TextureDimension::D2Array;
    const GLenum target = multisampled ? (array ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE)
                                       : (array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D);
    GLuint name = 0;
    glCreateTextures(target, 1, &name);
    const GLenum internal = gl::internal_format(desc.format);
    // GL refuses sizes of 0, so they are raised to 1 here. The stored desc keeps the numbers as
    // they were given.
    const auto width = static_cast<GLsizei>(std::max(desc.width, 1u));
    const auto height = static_cast<GLsizei>(std::max(desc.height, 1u));
    const auto layers = static_cast<GLsizei>(std::max(desc.layers, 1u));
    if (multisampled) {
        // Multisampled textures have a single level, so mip_levels plays no part here. The final
        // GL_TRUE asks for fixed sample locations, on which all attachments of one framebuffer
        // must agree.
        const auto samples = static_cast<GLsizei>(desc.sample_count);
        if (array) glTextureStorage3DMultisample(name, samples, internal, width, height, layers, GL_TRUE);
        else glTextureStorage2DMultisample(name, samples, internal, width, height, GL_TRUE);
    } else {
        const auto levels = static_cast<GLsizei>(std::max(desc.mip_levels, 1u));
        if (array) glTextureStorage3D(name, levels, internal, width, height, layers);
        else glTextureStorage2D(name, levels, internal, width, height);
        // Levels count from 0, so a texture with 4 levels ends at level 3.
        glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    label(GL_TEXTURE, name, desc.label);
    const std::uint32_t id = next_id_++;
    textures_.emplace(id, Texture{name, target, desc});
    return TextureHandle{id};
}

// Replaces one whole mip level of one layer. The data must be tightly packed rows; bytes beyond
// the level's size are ignored, and layer matters only for array textures.
void Device::write_texture(TextureHandle handle, std::span<const std::byte> data, std::uint32_t mip_level,
                           std::uint32_t layer) {
    const Texture& t = texture(handle);
    // Each level halves the size, rounding down but not below 1: a 5x3 texture is 2x1 at level 1
    // and 1x1 at level 2.
    const std::uint32_t width = std::max(t.desc.width >> mip_level, 1u);
    const std::uint32_t height = std::max(t.desc.height >> mip_level, 1u);
    const std::size_t needed = std::size_t{width} * height * bytes_per_texel(t.desc.format);
    if (data.size() < needed)
        fatal(fmt::format("gpu: {} bytes given for a {}x{} level of texture '{}' that needs {}", data.size(), width,
                          height, t.desc.label, needed));
    const gl::PixelTransfer transfer = gl::upload_layout(t.desc.format);
    if (t.desc.dimension == TextureDimension::D2Array)
        glTextureSubImage3D(t.name, static_cast<GLint>(mip_level), 0, 0, static_cast<GLint>(layer),
                            static_cast<GLsizei>(width), static_cast<GLsizei>(height), 1, transfer.format,
                            transfer.type, data.data());
    else
        glTextureSubImage2D(t.name, static_cast<GLint>(mip_level), 0, 0, static_cast<GLsizei>(width),
                            static_cast<GLsizei>(height), transfer.format, transfer.type, data.data());
}

const TextureDesc& Device::texture_desc(TextureHandle handle) const { return texture(handle).desc; }

void Device::destroy(TextureHandle handle) {
    auto it = textures_.find(handle.id);
    if (it == textures_.end()) return;
    // The cached framebuffers go first, as they still refer to this texture's name.
    forget_framebuffers_of(handle.id);
    glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
}

// ---- samplers, shaders, bind groups ---------------------------------------

namespace {

// GL folds both filters into one value, the first word for filtering within a level and the last
// for filtering between levels: Linear with a Nearest mipmap filter becomes
// GL_LINEAR_MIPMAP_NEAREST.
GLint min_filter_of(const SamplerDesc& desc) {
    const bool min_linear = desc.min_filter == FilterMode::Linear;
    const bool mip_linear = desc.mipmap_filter == FilterMode::Linear;
    return min_linear ? (mip_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                      : (mip_linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
}

GLint mag_filter_of(const SamplerDesc& desc) { return desc.mag_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST; }

}  // namespace

// Sets the parameters on the texture object itself, which GL uses wherever no sampler object is
// bound to the texture's unit.
void Device::set_texture_sampling(TextureHandle handle, const SamplerDesc& desc) {
    const GLuint name = texture(handle).name;
    glTextureParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(gl::address_mode(desc.address_u)));
    glTextureParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(gl::address_mode(desc.address_v)));
    glTextureParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(gl::address_mode(desc.address_w)));
    glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, mag_filter_of(desc));
    glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, min_filter_of(desc));
}

std::uint32_t Device::native_name(TextureHandle handle) const { return texture(handle).name; }

SamplerHandle Device::create_sampler(const SamplerDesc& desc) {
    GLuint name = 0;
    glCreateSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(gl::address_mode(desc.address_u)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(gl::address_mode(desc.address_v)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(gl::address_mode(desc.address_w)));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, mag_filter_of(desc));
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, min_filter_of(desc));
    // With a compare function set, a lookup returns the outcome of comparing the shader's
    // reference value with the stored depth, not the depth itself.
    if (desc.compare) {
        glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(gl::compare_function(*desc.compare)));
    }
    label(GL_SAMPLER, name, desc.label);
    const std::uint32_t id = next_id_++;
    samplers_.emplace(id, Sampler{name, desc});
    return SamplerHandle{id};
}

const SamplerDesc& Device::sampler_desc(SamplerHandle handle) const { return sampler(handle).desc; }

void Device::destroy(SamplerHandle handle) {
    auto it = samplers_.find(handle.id);
    if (it == samplers_.end()) return;
    glDeleteSamplers(1, &it->second.name);
    samplers_.erase(it);
}

// Only records the text. Nothing is compiled here, so a mistake in a shader shows up when a
// pipeline is created from it.
ShaderHandle Device::create_shader_module(const ShaderModuleDesc& desc) {
    const std::uint32_t id = next_id_++;
    shaders_.emplace(id, desc);
    return ShaderHandle{id};
}

void Device::destroy(ShaderHandle handle) { shaders_.erase(handle.id); }

BindGroupHandle Device::create_bind_group(const BindGroupDesc& desc) {
    // The lookups are made for their check alone and the results dropped, so a bad handle is met
    // here and not at a later draw.
    for (const BindGroupEntry& entry : desc.entries) {
        if (const auto* b = std::get_if<BufferBinding>(&entry.resource)) (void)buffer(b->buffer);
        if (const auto* t = std::get_if<TextureBinding>(&entry.resource)) {
            (void)texture(t->texture);
            // A texture binding may come without a sampler, as in the depth resolve, whose shader
            // uses texelFetch.
            if (t->sampler) (void)sampler(t->sampler);
        }
        if (const auto* t = std::get_if<StorageTextureBinding>(&entry.resource)) (void)texture(t->texture);
    }
    const std::uint32_t id = next_id_++;
    // The group stores handles, not GL names, and owns none of the resources it lists; destroying
    // it therefore frees nothing in GL.
    bind_groups_.emplace(id, desc);
    return BindGroupHandle{id};
}

void Device::destroy(BindGroupHandle handle) { bind_groups_.erase(handle.id); }

// ---- pipelines ------------------------------------------------------------

Result<PipelineHandle> Device::create_render_pipeline(const RenderPipelineDesc& desc) {
    // The pointers reach into desc and shaders_ and live only as long as this call; neither is
    // changed in the meantime.
    struct Stage {
        GLenum kind;
        const ShaderStage* stage;
        const ShaderModuleDesc* module = nullptr;
        std::string source{};
    };
    std::vector<Stage> stages{{GL_VERTEX_SHADER, &desc.vertex}};
    if (desc.fragment) stages.push_back({GL_FRAGMENT_SHADER, &*desc.fragment});
    // The joined text of the stages is the key into programs_. The vertex stage always comes
    // first, so the order needs no mark of its own.
    std::string sources;
    for (Stage& s : stages) {
        auto shader = shaders_.find(s.stage->module.id);
        // Found before any GL object has been made, so this return has nothing to clean up.
        if (shader == shaders_.end()) {
            Error missing(fmt::format("gpu: pipeline '{}' names no shader module", desc.label));
            log_error(log_target, "{}", missing.to_string());
            return missing;
        }
        s.module = &shader->second;
        s.source = gl::stage_source(s.kind, shader->second, *s.stage);
        sources += s.source;
        sources += '\0';  // no GLSL text holds one, so a stage's end is never taken for another's
    }

    GLuint program = 0;
    // Pipelines with equal stage text share one program even if their blending, depth or vertex
    // layout differ. A second such pipeline raises users from 1 to 2 and skips compiling.
    if (auto shared = programs_.find(sources); shared != programs_.end()) {
        ++shared->second.users;
        program = shared->second.name;
    } else {
        std::vector<GLuint> compiled;
        for (const Stage& s : stages) {
            auto made = gl::compile_stage(s.kind, s.source, *s.module, *s.stage, desc.label);
            if (!made) {
                // If the fragment stage fails, the vertex stage is already compiled and would
                // otherwise be left behind.
                for (GLuint c : compiled) glDeleteShader(c);
                log_error(log_target, "{}", made.error().to_string());
                return made.error();
            }
            compiled.push_back(*made);
        }
        auto linked = gl::link_program(compiled, desc.label);
        if (!linked) {
            log_error(log_target, "{}", linked.error().to_string());
            return linked.error();
        }
        program = *linked;
        // The pipeline being built is the first user. The key is moved into the map, so sources
        // must not be read after this.
        programs_.emplace(std::move(sources), SharedProgram{program, 1});
    }

    GLuint vertex_array = 0;
    glCreateVertexArrays(1, &vertex_array);
    // A layout's position in desc.buffers is its binding index. The vertex array records just
    // formats and step rates here; no buffer is attached yet.
    for (std::size_t b = 0; b < desc.buffers.size(); ++b) {
        const VertexBufferLayout& layout = desc.buffers[b];
        const auto binding = static_cast<GLuint>(b);
        // A divisor of 1 moves to the next element once per instance, 0 once per vertex.
        glVertexArrayBindingDivisor(vertex_array, binding, layout.step_mode == VertexStepMode::Instance ? 1 : 0);
        for (const VertexAttribute& a : layout.attributes) {
            const gl::AttributeFormat f = gl::attribute_format(a.format);
            glEnableVertexArrayAttrib(vertex_array, a.location);
            if (f.integer) glVertexArrayAttribIFormat(vertex_array, a.location, f.components, f.type, a.offset);
            else glVertexArrayAttribFormat(vertex_array, a.location, f.components, f.type, f.normalized, a.offset);
            glVertexArrayAttribBinding(vertex_array, a.location, binding);
        }
    }
    label(GL_VERTEX_ARRAY, vertex_array, desc.label);
    const std::uint32_t id = next_id_++;
    pipelines_.emplace(id, Pipeline{program, vertex_array, desc, {}, {}});
    return PipelineHandle{id};
}

const RenderPipelineDesc& Device::pipeline_desc(PipelineHandle handle) const { return pipeline(handle).desc; }

void Device::destroy(PipelineHandle handle) {
    auto it = pipelines_.find(handle.id);
    if (it == pipelines_.end()) return;
    // Gives up this pipeline's share of the program, which may live on in other pipelines. The
    // vertex array belongs to this pipeline alone and is deleted outright.
    release_program(it->second.program);
    glDeleteVertexArrays(1, &it->second.vertex_array);
    pipelines_.erase(it);
    // The names may come back for another pipeline.
    pipeline_state_.forget();
}

// Searches by GL name, since the map is keyed by source text. Of two users the first release
// lowers the count to 1 and returns; the second reaches 0, deletes the program and drops its
// entry, so the same text is compiled anew next time.
void Device::release_program(std::uint32_t program) {
    const auto shared = std::find_if(programs_.begin(), programs_.end(),
                                     [&](const auto& entry) { return entry.second.name == program; });
    // The order of the tests matters: the count is lowered only once an entry is known to exist.
    if (shared == programs_.end() || --shared->second.users > 0) return;
    glDeleteProgram(program);
    programs_.erase(shared);
}

void Device::apply_pipeline_state(const Pipeline& p) { pipeline_state_.apply(p.program, p.vertex_array, p.desc); }

// ---- framebuffers and passes ---------------------------------------------

void Device::attach(std::uint32_t framebuffer, std::uint32_t attachment, const Texture& t, std::uint32_t layer) {
    // Attaches mip level 0 in both cases. The layer is used for array textures and ignored for
    // plain ones.
    if (t.desc.dimension == TextureDimension::D2Array)
        glNamedFramebufferTextureLayer(framebuffer, attachment, t.name, 0, static_cast<GLint>(layer));
    else
        glNamedFramebufferTexture(framebuffer, attachment, t.name, 0);
}

// Returns the cached framebuffer for this set of attachments or builds it. Load operations and
// clear values are not part of the key, so passes that differ in those alone share one
// framebuffer.
std::uint32_t Device::framebuffer_for(const RenderPassDesc& desc) {
    // Must precede the filling of the key, whose colour slots are limited to this number.
    if (desc.color_attachments.size() > FramebufferKey::max_colour_attachments)
        fatal(fmt::format("gpu: render pass '{}' has {} colour attachments, at most {} are allowed", desc.label,
                          desc.color_attachments.size(), FramebufferKey::max_colour_attachments));
    FramebufferKey key;
    // Slots are filled in attachment order, so the same textures in another order make another
    // key.
    for (const ColorAttachment& c : desc.color_attachments) key.colour[key.colour_count++] = {c.view.id, c.layer};
    if (desc.depth_attachment) key.depth = {desc.depth_attachment->view.id, desc.depth_attachment->layer};
    auto found = framebuffers_.find(key);
    if (found != framebuffers_.end()) return found->second;

    GLuint framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    std::vector<GLenum> draw_buffers;
    for (std::size_t i = 0; i < desc.color_attachments.size(); ++i) {
        const ColorAttachment& c = desc.color_attachments[i];
        const auto attachment = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
        attach(framebuffer, attachment, texture(c.view), c.layer);
        // Fragment output i goes to colour attachment i: two attachments give the list
        // GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1.
        draw_buffers.push_back(attachment);
    }
    if (desc.depth_attachment)
        attach(framebuffer, GL_DEPTH_ATTACHMENT, texture(desc.depth_attachment->view), desc.depth_attachment->layer);
    // A new framebuffer draws to colour attachment 0 by default, so a depth-only pass has to
    // switch colour output off explicitly.
    if (draw_buffers.empty()) glNamedFramebufferDrawBuffer(framebuffer, GL_NONE);
    else glNamedFramebufferDrawBuffers(framebuffer, static_cast<GLsizei>(draw_buffers.size()), draw_buffers.data());
    // Completeness is checked once, when the framebuffer is built; later passes that find it in
    // the cache skip the check.
    const GLenum status = glCheckNamedFramebufferStatus(framebuffer, GL_DRAW_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        fatal(fmt::format("gpu: render pass '{}' has incomplete attachments (0x{:x})", desc.label, status));
    framebuffers_.emplace(key, framebuffer);
    return framebuffer;
}

// Ids count upwards, so entries for a destroyed texture would not be asked for again and would
// only pile up.
void Device::forget_framebuffers_of(std::uint32_t texture_id) {
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        if (it->first.attaches(texture_id)) {
            glDeleteFramebuffers(1, &it->second);
            // erase returns the next entry, so the iterator advances in the other branch alone.
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
}

RenderPass Device::begin_render_pass(const RenderPassDesc& desc) {
    const GLuint framebuffer = framebuffer_for(desc);
    // The pass takes its size from the first colour attachment, else from the depth attachment;
    // with neither it is 1x1.
    std::uint32_t width = 1, height = 1;
    if (!desc.color_attachments.empty()) {
        const TextureDesc& t = texture(desc.color_attachments.front().view).desc;
        width = t.width;
        height = t.height;
    } else if (desc.depth_attachment) {
        const TextureDesc& t = texture(desc.depth_attachment->view).desc;
        width = t.width;
        height = t.height;
    }
    // Comes before the clears, so they fall after the timestamp.
    write_timestamp(desc.timestamp_writes, true);
    // Work between passes may have set the pipeline state by other means.
    pipeline_state_.forget();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glDepthRangef(0.0f, 1.0f);
    // Clears also obey the scissor box, so one left from earlier work would limit them to its
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
    // Clears obey the write masks: open them all first.
    for (std::size_t i = 0; i < desc.color_attachments.size(); ++i) {
        const ColorAttachment& c = desc.color_attachments[i];
        // Attachments that are not cleared keep their contents, and their colour masks are not
        // touched here.
        if (c.load != LoadOp::Clear) continue;
        glColorMaski(static_cast<GLuint>(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const float value[4] = {static_cast<float>(c.clear_value.r), static_cast<float>(c.clear_value.g),
                                static_cast<float>(c.clear_value.b), static_cast<float>(c.clear_value.a)};
        glClearNamedFramebufferfv(framebuffer, GL_COLOR, static_cast<GLint>(i), value);
    }
    if (desc.depth_attachment && desc.depth_attachment->load == LoadOp::Clear) {
        glDepthMask(GL_TRUE);
        glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &desc.depth_attachment->clear_value);
    }
    return RenderPass(*this, desc, framebuffer, width, height);
}

// Returns one 32-bit value per pixel: the raw float bits for R32Float and Depth32Float, 0 to 255
// for R8Unorm, and packed colour for the rest. It waits for the GPU to finish the texture.
image::ReadbackImage Device::read_texture(TextureHandle handle, std::uint32_t layer) {
    // A copy, because resolve_depth adds entries to textures_ while t is still needed.
    const Texture t = texture(handle);
    const std::uint32_t width = t.desc.width;
    const std::uint32_t height = t.desc.height;
    image::ReadbackImage out{width, height, std::vector<std::uint32_t>(std::size_t{width} * height, 0)};

    GLuint source = t.name;
    GLuint resolved = 0;
    TextureHandle resolved_depth;
    // GL cannot read a multisampled texture back directly, so both multisampled cases first make a
    // single-sample texture and read that.
    if (t.desc.sample_count > 1 && is_depth_format(t.desc.format)) {
        resolved_depth = resolve_depth(handle);
        source = texture(resolved_depth).name;
        // The resolved texture has one layer, whichever layer was asked for.
        layer = 0;
    } else if (t.desc.sample_count > 1) {
        glCreateTextures(GL_TEXTURE_2D, 1, &resolved);
        glTextureStorage2D(resolved, 1, gl::internal_format(t.desc.format), static_cast<GLsizei>(width),
                           static_cast<GLsizei>(height));
        GLuint from = 0, to = 0;
        glCreateFramebuffers(1, &from);
        glCreateFramebuffers(1, &to);
        if (t.desc.dimension == TextureDimension::D2Array)
            glNamedFramebufferTextureLayer(from, GL_COLOR_ATTACHMENT0, t.name, 0, static_cast<GLint>(layer));
        else
            glNamedFramebufferTexture(from, GL_COLOR_ATTACHMENT0, t.name, 0);
        glNamedFramebufferTexture(to, GL_COLOR_ATTACHMENT0, resolved, 0);
        glDisable(GL_SCISSOR_TEST);
        // Blitting from a multisampled to a single-sample framebuffer resolves the samples. Such a
        // blit must not scale, so both rectangles are the same size.
        glBlitNamedFramebuffer(from, to, 0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0,
                               static_cast<GLint>(width), static_cast<GLint>(height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glDeleteFramebuffers(1, &from);
        glDeleteFramebuffers(1, &to);
        source = resolved;
        layer = 0;
    }

    const auto size = static_cast<GLsizei>(out.pixels.size() * sizeof(std::uint32_t));
    const auto w = static_cast<GLsizei>(width);
    const auto h = static_cast<GLsizei>(height);
    const auto z = static_cast<GLint>(layer);
    switch (t.desc.format) {
        case TextureFormat::R32Float:
            glGetTextureSubImage(source, 0, 0, 0, z, w, h, 1, GL_RED, GL_FLOAT, size, out.pixels.data());
            break;
        case TextureFormat::Depth32Float:
            glGetTextureSubImage(source, 0, 0, 0, z, w, h, 1, GL_DEPTH_COMPONENT, GL_FLOAT, size, out.pixels.data());
            break;
        case TextureFormat::R8Unorm: {
            // One byte per pixel is read into its own buffer and then widened, so a byte of 200
            // becomes the value 200. The buffer has no room for row padding and relies on the pack
            // alignment of 1 set in the constructor.
            std::vector<std::uint8_t> bytes(out.pixels.size());
            glGetTextureSubImage(source, 0, 0, 0, z, w, h, 1, GL_RED, GL_UNSIGNED_BYTE,
                                 static_cast<GLsizei>(bytes.size()), bytes.data());
            std::copy(bytes.begin(), bytes.end(), out.pixels.begin());
            break;
        }
        default:
            // This layout puts blue in the lowest byte and alpha in the highest, so opaque red
            // reads as 0xFFFF0000.
            glGetTextureSubImage(source, 0, 0, 0, z, w, h, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, size,
                                 out.pixels.data());
            break;
    }
    // At most one of the two temporaries exists; the handle or name of the other is still empty.
    if (resolved != 0) glDeleteTextures(1, &resolved);
    if (resolved_depth) destroy(resolved_depth);
    return out;
}

void Device::blit_to_window(TextureHandle handle, std::uint32_t window_width, std::uint32_t window_height) {
    const Texture& t = texture(handle);
    glNamedFramebufferTexture(blit_framebuffer_, GL_COLOR_ATTACHMENT0, t.name, 0);
    glDisable(GL_SCISSOR_TEST);
    // Off during the copy, so that the blit does not convert between sRGB and linear values.
    glDisable(GL_FRAMEBUFFER_SRGB);
    const auto w = static_cast<GLint>(t.desc.width);
    const auto h = static_cast<GLint>(t.desc.height);
    const auto ww = static_cast<GLint>(window_width);
    // For a window 600 rows high the destination runs from y = 600 down to 0, so the texture's row
    // 0 lands at the top. Equal sizes copy pixel for pixel; others are scaled with linear
    // filtering.
    const auto wh = static_cast<GLint>(window_height);
    // The window's row 0 is its bottom row: flip by swapping the destination's y bounds.
    glBlitNamedFramebuffer(blit_framebuffer_, 0, 0, 0, w, h, 0, wh, ww, 0, GL_COLOR_BUFFER_BIT,
                           (w == ww && h == wh) ? GL_NEAREST : GL_LINEAR);
    glEnable(GL_FRAMEBUFFER_SRGB);
}

// Copies level 0 of one colour texture over the whole of another, scaling if the sizes differ. The
// two framebuffers exist for this call alone and bypass the cache of framebuffer_for.
void Device::blit_texture(TextureHandle from_handle, TextureHandle to_handle) {
    const Texture& from = texture(from_handle);
    const Texture& to = texture(to_handle);
    GLuint framebuffers[2] = {0, 0};
    glCreateFramebuffers(2, framebuffers);
    glNamedFramebufferTexture(framebuffers[0], GL_COLOR_ATTACHMENT0, from.name, 0);
    glNamedFramebufferTexture(framebuffers[1], GL_COLOR_ATTACHMENT0, to.name, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    const bool same_size = from.desc.width == to.desc.width && from.desc.height == to.desc.height;
    glBlitNamedFramebuffer(framebuffers[0], framebuffers[1], 0, 0, static_cast<GLint>(from.desc.width),
                           static_cast<GLint>(from.desc.height), 0, 0, static_cast<GLint>(to.desc.width),
                           static_cast<GLint>(to.desc.height), GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glDeleteFramebuffers(2, framebuffers);
}

// Hands the recorded commands to the driver without waiting for them to finish.
void Device::submit() { glFlush(); }

// These accessors take a handle that must name a live object. The destroy functions search the
// maps themselves instead, because there a missing entry is allowed.
const Device::Buffer& Device::buffer(BufferHandle h) const { return lookup(buffers_, h.id, "buffer"); }
const Device::Texture& Device::texture(TextureHandle h) const { return lookup(textures_, h.id, "texture"); }
const Device::Pipeline& Device::pipeline(PipelineHandle h) const { return lookup(pipelines_, h.id, "pipeline"); }
Device::Pipeline& Device::pipeline(PipelineHandle h) { return lookup(pipelines_, h.id, "pipeline"); }
const BindGroupDesc& Device::bind_group(BindGroupHandle h) const { return lookup(bind_groups_, h.id, "bind group"); }
const Device::Sampler& Device::sampler(SamplerHandle h) const { return lookup(samplers_, h.id, "sampler"); }

}  // namespace tavik::gpu
