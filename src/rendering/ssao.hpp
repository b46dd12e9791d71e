#pragma once
// Screen-space ambient occlusion of one camera: an occlusion pass over the
// single-sample depth, a depth-aware blur, and at half resolution an upsample
// back to full size. The colour pass reads the full-size "ssao blur texture".

#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>

#include "rendering/camera_viewport.hpp"
#include "rendering/gpu_timer.hpp"
#include "rendering/gpu/device.hpp"
#include "rendering/gpu/texture.hpp"
#include "rendering/scene_pipelines.hpp"

namespace tavik {

// std140, as resources/shader/ssao.glsl declares it.
struct SsaoUniform {
    glm::mat4 proj{1.0f};      // the camera's projection with depth 0..1 (reversed with reverse-Z)
    glm::mat4 inv_proj{1.0f};  // its inverse, or the identity when it has none
    float full_origin[2]{};    // the camera's viewport in full-resolution pixels
    float full_size[2]{};
    float pass_origin[2]{};    // the occlusion pass's viewport (halved at half resolution)
    float pass_size[2]{};
    float radius = 0.0f;
    float bias = 0.0f;
    std::uint32_t samples = 16;  // 16 at full resolution, 32 at half
    std::uint32_t padding = 0;

    std::span<const std::byte> bytes() const { return std::as_bytes(std::span(this, 1)); }
};
static_assert(sizeof(SsaoUniform) == 176);

struct SsaoSettings {
    float radius = 0.5f;
    float bias = 0.025f;
    bool half_res = false;
};

namespace ssao {

// ⌈x / 2⌉.
std::uint32_t half_up(std::uint32_t x);
// The half-resolution rectangle of a full one: each edge halved and rounded, halves away from zero.
PixelViewport half_rect(const PixelViewport& full);
// `projection` gives depth -1..1, as cameras keep it.
SsaoUniform make_uniform(const glm::mat4& projection, bool reverse_z, const PixelViewport& full,
                         const SsaoSettings& settings);

}  // namespace ssao

// "ssao texture" (half size at half resolution), "ssao blur half texture" and
// "ssao blur texture", each cleared to white (no occlusion) when made.
class SsaoTextures {
public:
    SsaoTextures(gpu::Device& device, std::uint32_t width, std::uint32_t height, bool half_res);
    ~SsaoTextures();
    SsaoTextures(const SsaoTextures&) = delete;
    SsaoTextures& operator=(const SsaoTextures&) = delete;

    void resize(std::uint32_t width, std::uint32_t height);
    // Remakes only "ssao texture".
    void set_half_res(bool half_res);

    const gpu::Texture& occlusion() const { return occlusion_; }
    const gpu::Texture& blur_half() const { return blur_half_; }
    const gpu::Texture& blur() const { return blur_; }
    bool half_res() const { return half_res_; }

private:
    gpu::Texture make(const char* label, std::uint32_t width, std::uint32_t height);
    void make_occlusion();

    gpu::Device& device_;
    std::uint32_t width_;
    std::uint32_t height_;
    bool half_res_;
    gpu::Texture occlusion_;
    gpu::Texture blur_half_;
    gpu::Texture blur_;
};

enum class SsaoPass : std::uint8_t { Occlusion, Blur, Upsample };

// What each pass reads: the camera's uniform and the depth always, the
// occlusion (blur) or the half-size blur (upsample) besides.
gpu::BindGroupDesc ssao_group_desc(SsaoPass pass, gpu::BufferHandle uniform, gpu::TextureHandle depth,
                                   const SsaoTextures& textures);

// A camera's SSAO uniform and the groups of its three passes.
class CameraSsao {
public:
    CameraSsao(gpu::Device& device, const SsaoUniform& uniform, gpu::TextureHandle depth, const SsaoTextures& textures);
    ~CameraSsao();
    CameraSsao(const CameraSsao&) = delete;
    CameraSsao& operator=(const CameraSsao&) = delete;

    // Written only when it differs from what the buffer holds.
    void write(const SsaoUniform& uniform);
    gpu::BindGroupHandle group(SsaoPass pass) const { return groups_[static_cast<std::size_t>(pass)]; }
    const SsaoUniform& uniform() const { return written_; }

private:
    gpu::Device& device_;
    gpu::BufferHandle buffer_;
    std::array<gpu::BindGroupHandle, 3> groups_{};
    SsaoUniform written_;
};

namespace ssao {

// The camera's passes into the SSAO targets: the first camera of the frame
// clears them to white, later ones keep what earlier cameras drew. With a
// timer the passes are one stage, from the start of the occlusion pass to the
// end of the last. Answers the passes recorded (2 at full resolution, 3 at
// half; 0 without pipelines).
std::uint32_t render_camera_ssao(gpu::Device& device, const ScenePipelines& pipelines, const CameraSsao& camera,
                                 const SsaoTextures& textures, bool first_camera, GpuTimer* timer = nullptr);

}  // namespace ssao
}  // namespace tavik
