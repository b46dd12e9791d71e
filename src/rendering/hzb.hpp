#pragma once
// The hierarchical depth buffer (HZB) of a camera: an R32Float texture of the
// camera's render size whose mip 0 takes the camera's depth and each higher
// mip the farthest depth of the texels under it, with the bind groups of the
// downsample passes. The sizes and dispatch counts are plain functions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rendering/gpu/device.hpp"
#include "rendering/gpu/texture.hpp"
#include "state/scene/camera.hpp"

namespace tavik {

// Binding points of the HZB shaders (resources/shader/depth_export.glsl and
// compute/hzb_downsample.glsl): one texture unit, two image units, one block.
namespace hzb_binding {
inline constexpr std::uint32_t source = 0;         // texture unit: the level or depth read
inline constexpr std::uint32_t target = 0;         // image unit: the level written
inline constexpr std::uint32_t second_target = 1;  // image unit: the level above it, in a two-level pass
inline constexpr std::uint32_t viewport = 0;  // uniform block of the depth export
}  // namespace hzb_binding

struct RenderSize {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    bool operator==(const RenderSize&) const = default;
};

// The camera's share of the surface, each side rounded up and at least 1.
RenderSize camera_render_size(std::uint32_t surface_width, std::uint32_t surface_height,
                              const CameraViewport& viewport);
// floor(log2(max(width, height))) + 1.
std::uint32_t hzb_mip_count(std::uint32_t width, std::uint32_t height);
// Workgroups (8 x 8 texels each) of the downsample pass that writes `mip`.
std::array<std::uint32_t, 3> hzb_downsample_dispatch(std::uint32_t width, std::uint32_t height, std::uint32_t mip);
// What the depth export reads: x, the top edge measured from the top, width and
// height, as fractions of the depth texture.
std::array<float, 4> depth_export_viewport(const CameraViewport& viewport);

// "HZB texture" with one "HZB Mip View" per level, in level order after the default view.
gpu::Texture create_hzb_texture(gpu::Device& device, std::uint32_t width, std::uint32_t height);
// One "HZB Mip View" per level from `first`, in level order.
std::vector<gpu::TextureHandle> create_mip_views(gpu::Device& device, gpu::TextureHandle texture,
                                                 std::uint32_t first, std::uint32_t count);
// One downsample pass: it reads level `first_level - 1` and writes `levels` (1 or 2) levels from `first_level`.
struct HzbDownsampleStep {
    std::uint32_t first_level = 1;
    std::uint32_t levels = 1;
    bool operator==(const HzbDownsampleStep&) const = default;
};
// The passes that fill the levels above mip 0: two levels a pass, an odd last level alone.
std::vector<HzbDownsampleStep> hzb_downsample_steps(std::uint32_t mip_count);
// One group a step of `hzb_downsample_steps`, in its order ("hzb downsample").
std::vector<gpu::BindGroupHandle> create_hzb_downsample_bind_groups(gpu::Device& device, const gpu::Texture& hzb);

// The depth export's viewport buffer and bind group of one camera.
struct DepthExportBinding {
    gpu::BufferHandle viewport;  // "depth_export_viewport_buffer", four f32
    gpu::SamplerHandle sampler;  // "depth_export_sampler"
    gpu::BindGroupHandle group;

    void release(gpu::Device& device);
};
DepthExportBinding create_depth_export_binding(gpu::Device& device, const std::string& camera_name,
                                               gpu::TextureHandle depth, const std::array<float, 4>& viewport);

}  // namespace tavik
