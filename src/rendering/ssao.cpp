/*
 * Computes a camera's uniform block, keeps the textures and bind groups, and records the
 * full-screen passes that fill them. The pass rectangles travel inside the block: make_uniform
 * packs them as floats, CameraSsao uploads the block and keeps a copy, and render_camera_ssao
 * takes its viewports from that copy. Bind groups name the texture views that existed when they
 * were made, so a CameraSsao has to be made again after the textures are resized or switched
 * between half and full resolution.
 */
#include "rendering/ssao.hpp"

#include <cmath>
#include <cstring>

#include <glm/matrix.hpp>

#include "rendering/binding_points.hpp"
#include "rendering/frame_uniforms.hpp"

namespace tavik {

namespace {

// Double holds every 32-bit value exactly, so only the halving rounds: 5 gives 3 and -5 gives -3,
// where integer division would give 2 and -2.
std::int32_t halved(std::int32_t v) { return static_cast<std::int32_t>(std::round(static_cast<double>(v) / 2.0)); }

void put(float (&out)[2], std::int32_t a, std::int32_t b) {
    out[0] = static_cast<float>(a);
    out[1] = static_cast<float>(b);
}

// A NaN determinant compares unequal to zero, so the finite check is what turns it away, along
// with infinity.
bool invertible(const glm::mat4& m) {
    const float det = glm::determinant(m);
    return det != 0.0f && std::isfinite(det);
}

}  // namespace

// 5 gives 3 and 4 gives 2; 1 stays 1, so a half texture made from a clamped size is never empty.
std::uint32_t ssao::half_up(std::uint32_t x) { return (x + 1) >> 1; }

// Edges are halved rather than sizes, so viewports that touch still touch. Two 5 pixels wide at x
// 0 and 5 become 0..3 and 3..5, with no gap or overlap.
PixelViewport ssao::half_rect(const PixelViewport& full) {
    const std::int32_t x0 = halved(full.x);
    const std::int32_t y0 = halved(full.y);
    return {x0, y0, halved(full.x + full.width) - x0, halved(full.y + full.height) - y0};
}

SsaoUniform ssao::make_uniform(const glm::mat4& projection, bool reverse_z, const PixelViewport& full,
                               const SsaoSettings& settings) {
    SsaoUniform u;
    u.proj = gpu_projection(projection, reverse_z);
    // Taken from the converted matrix, so that it undoes exactly what proj does. Inverting a
    // singular matrix would put infinities or NaN into the block.
    u.inv_proj = invertible(u.proj) ? glm::inverse(u.proj) : glm::mat4(1.0f);
    put(u.full_origin, full.x, full.y);
    put(u.full_size, full.width, full.height);
    const PixelViewport pass = settings.half_res ? half_rect(full) : full;
    put(u.pass_origin, pass.x, pass.y);
    put(u.pass_size, pass.width, pass.height);
    u.radius = settings.radius;
    u.bias = settings.bias;
    // The half-size pass covers about a quarter of the pixels, so twice the samples is still about
    // half the work: 1920x1080 at 16 is some 33 million, 960x540 at 32 some 17 million.
    u.samples = settings.half_res ? 32 : 16;
    return u;
}

SsaoTextures::SsaoTextures(gpu::Device& device, std::uint32_t width, std::uint32_t height, bool half_res)
    : device_(device), width_(std::max(width, 1u)), height_(std::max(height, 1u)), half_res_(half_res) {
    // Needs half_res_ already set, since it decides the occlusion size. This first call also
    // releases textures that were never made.
    resize(width, height);
}

// Releasing a texture needs the device, so it is done by hand here, and the device must outlive
// this object.
SsaoTextures::~SsaoTextures() {
    occlusion_.release(device_);
    blur_half_.release(device_);
    blur_.release(device_);
}

// The pass is begun and ended without a draw: its clear is all it does. A later pass that loads
// the target then finds white instead of undefined contents.
gpu::Texture SsaoTextures::make(const char* label, std::uint32_t width, std::uint32_t height) {
    gpu::Texture texture = gpu::create_render_target(device_, label, width, height, gpu::TextureKind::Gray);
    gpu::ColorAttachment white;
    white.view = texture.view();
    white.clear_value = {1, 1, 1, 1};
    device_.begin_render_pass({.label = "ssao clear", .color_attachments = {white}}).end();
    return texture;
}

// Reads width_, height_ and half_res_, so callers update those first.
void SsaoTextures::make_occlusion() {
    occlusion_.release(device_);
    occlusion_ = half_res_ ? make("ssao texture", ssao::half_up(width_), ssao::half_up(height_))
                           : make("ssao texture", width_, height_);
}

void SsaoTextures::resize(std::uint32_t width, std::uint32_t height) {
    width_ = std::max(width, 1u);
    height_ = std::max(height, 1u);
    make_occlusion();
    blur_half_.release(device_);
    blur_.release(device_);
    // Made at full resolution too, although only the half-resolution path draws into it. That lets
    // set_half_res leave both blur textures alone, and lets the upsample group be built in either
    // mode.
    blur_half_ = make("ssao blur half texture", ssao::half_up(width_), ssao::half_up(height_));
    blur_ = make("ssao blur texture", width_, height_);
}

void SsaoTextures::set_half_res(bool half_res) {
    if (half_res == half_res_) return;
    half_res_ = half_res;
    make_occlusion();
}

gpu::BindGroupDesc ssao_group_desc(SsaoPass pass, gpu::BufferHandle uniform, gpu::TextureHandle depth,
                                   const SsaoTextures& textures) {
    // Indexed by the value of SsaoPass, so the order must follow the enum.
    static constexpr const char* labels[] = {"ssao_bind_group", "ssao_blur_bind_group", "ssao_upsample_bind_group"};
    gpu::BindGroupDesc desc{labels[static_cast<std::size_t>(pass)], {}};
    desc.entries.push_back({binding::ssao_uniform, gpu::BufferBinding{uniform}});
    desc.entries.push_back({binding::ssao_depth, gpu::TextureBinding{depth}});
    // Each later pass reads what the one before it wrote, and never the texture it draws into
    // itself. The occlusion pass has no input entry.
    if (pass == SsaoPass::Blur) desc.entries.push_back({binding::ssao_input, gpu::TextureBinding{textures.occlusion().view()}});
    if (pass == SsaoPass::Upsample)
        desc.entries.push_back({binding::ssao_input, gpu::TextureBinding{textures.blur_half().view()}});
    return desc;
}

CameraSsao::CameraSsao(gpu::Device& device, const SsaoUniform& uniform, gpu::TextureHandle depth,
                       const SsaoTextures& textures)
    : device_(device), written_(uniform) {
    buffer_ = device_.create_buffer(
        {"ssao uniform buffer", sizeof(SsaoUniform), gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst},
        uniform.bytes());
    for (const SsaoPass pass : {SsaoPass::Occlusion, SsaoPass::Blur, SsaoPass::Upsample})
        groups_[static_cast<std::size_t>(pass)] = device_.create_bind_group(ssao_group_desc(pass, buffer_, depth, textures));
}

CameraSsao::~CameraSsao() {
    // The groups go before the buffer they refer to.
    for (gpu::BindGroupHandle group : groups_) device_.destroy(group);
    device_.destroy(buffer_);
}

void CameraSsao::write(const SsaoUniform& uniform) {
    // Comparing bytes works because the struct has no hidden gaps: its tail is filled by an
    // explicit padding field. A NaN with the same bits counts as unchanged, so it is not uploaded
    // every frame.
    if (std::memcmp(&uniform, &written_, sizeof(SsaoUniform)) == 0) return;
    device_.write_buffer(buffer_, 0, uniform.bytes());
    written_ = uniform;
}

namespace {

// Undoes put. Floats hold whole numbers exactly up to 16,777,216, far beyond a viewport's size, so
// nothing is lost on the way.
PixelViewport rect_of(const float (&origin)[2], const float (&size)[2]) {
    return {static_cast<std::int32_t>(origin[0]), static_cast<std::int32_t>(origin[1]),
            static_cast<std::int32_t>(size[0]), static_cast<std::int32_t>(size[1])};
}

void full_screen_pass(gpu::Device& device, const char* label, gpu::PipelineHandle pipeline, gpu::TextureHandle target,
                      gpu::BindGroupHandle group, const PixelViewport& viewport, bool clear,
                      std::optional<gpu::PassTimestampWrites> timestamps = std::nullopt) {
    gpu::ColorAttachment colour;
    colour.view = target;
    // A clear covers the whole target, not just the viewport, so clearing for a second camera
    // would wipe the first one's result.
    colour.load = clear ? gpu::LoadOp::Clear : gpu::LoadOp::Load;
    colour.clear_value = {1, 1, 1, 1};
    gpu::RenderPass pass = device.begin_render_pass(
        {.label = label, .color_attachments = {colour}, .timestamp_writes = timestamps});
    pass.set_viewport(static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                      static_cast<float>(viewport.width), static_cast<float>(viewport.height), 0.0f, 1.0f);
    pass.set_pipeline(pipeline);
    pass.set_bind_group(0, group);
    // No vertex buffer is bound: the vertex shader has to place the three corners from their
    // index.
    pass.draw(3);
    pass.end();
}

}  // namespace

std::uint32_t ssao::render_camera_ssao(gpu::Device& device, const ScenePipelines& pipelines, const CameraSsao& camera,
                                       const SsaoTextures& textures, bool first_camera, GpuTimer* timer) {
    const gpu::PipelineHandle occlusion = pipelines.pipeline(PipelineRow::Ssao);
    const gpu::PipelineHandle blur = pipelines.pipeline(PipelineRow::SsaoBlur);
    const gpu::PipelineHandle upsample = pipelines.pipeline(PipelineRow::SsaoUpsample);
    const bool half = textures.half_res();
    if (!occlusion || !blur || (half && !upsample)) return 0;  // the shader was missing or refused, as logged
    const SsaoUniform& u = camera.uniform();
    // This rectangle was sized by the settings' half_res, while the targets below follow the
    // textures' flag. The two must agree, or a full-size rectangle would be drawn into a half-size
    // target.
    const PixelViewport pass_rect = rect_of(u.pass_origin, u.pass_size);
    // Begun only after the pipeline check, so no timer stage is opened for passes that are not
    // recorded.
    const auto queries = timer != nullptr ? timer->begin_stage(TimerKind::Ssao) : std::nullopt;
    std::optional<gpu::PassTimestampWrites> start, end;
    if (queries) {
        start = GpuTimer::start_of(timer->query_set(), queries->first);
        end = GpuTimer::end_of(timer->query_set(), queries->second);
    }
    full_screen_pass(device, "ssao pass", occlusion, textures.occlusion().view(), camera.group(SsaoPass::Occlusion),
                     pass_rect, first_camera, start);
    // At full resolution this is the last pass: it writes the full-size texture directly and
    // carries the end timestamp, which otherwise moves to the upsample.
    full_screen_pass(device, "ssao blur pass", blur, half ? textures.blur_half().view() : textures.blur().view(),
                     camera.group(SsaoPass::Blur), pass_rect, first_camera, half ? std::nullopt : end);
    if (!half) return 2;
    full_screen_pass(device, "ssao upsample pass", upsample, textures.blur().view(), camera.group(SsaoPass::Upsample),
                     rect_of(u.full_origin, u.full_size), first_camera, end);
    return 3;
}

}  // namespace tavik
