/*
 * Works out the sizes of a camera's render target and depth pyramid, creates the pyramid texture,
 * and prepares the bindings that fill and export it. The view list is the shared state:
 * create_hzb_texture puts the whole-texture handle first and one view per mip after it, and
 * create_hzb_downsample_bind_groups finds its mips by that order. Each downsample pass reads a
 * level that the mip 0 fill or an earlier pass wrote, so the passes have to run in list order. The
 * depth export binding is separate, and its holder ends it with release.
 */
#include "rendering/hzb.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tavik {

namespace {

// Negative and NaN to 0, beyond the range to its top.
std::uint32_t saturate_u32(double value) {
    // Written as a negated test because every comparison with NaN is false; `value <= 0.0` would
    // let NaN through to the cast.
    if (!(value > 0.0)) return 0;
    // Casting a double that does not fit the integer type is undefined, so the top of the range is
    // cut off before the cast.
    if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// Rounds up so that a partly covered group still runs: 8 texels need 1 group, 9 need 2.
std::uint32_t groups_of_8(std::uint32_t texels) { return (texels + 7) / 8; }

}  // namespace

RenderSize camera_render_size(std::uint32_t surface_width, std::uint32_t surface_height,
                              const CameraViewport& viewport) {
    // The product is taken in double, since a float holds whole numbers exactly only up to 2^24. A
    // width of 1281 at a share of 0.5 gives 640.5, so 641.
    const std::uint32_t w = saturate_u32(std::ceil(static_cast<double>(surface_width) * double{viewport.width}));
    const std::uint32_t h = saturate_u32(std::ceil(static_cast<double>(surface_height) * double{viewport.height}));
    return {std::max(w, 1u), std::max(h, 1u)};
}

std::uint32_t hzb_mip_count(std::uint32_t width, std::uint32_t height) {
    // The extra 1 gives a 0 x 0 size one mip instead of none.
    const std::uint32_t longest = std::max({width, height, 1u});
    // For 1920 x 1080 the longest side needs 11 bits, so there are 11 mips, 0 to 10, and the last
    // is 1 x 1.
    return static_cast<std::uint32_t>(std::bit_width(longest));
}

std::array<std::uint32_t, 3> hzb_downsample_dispatch(std::uint32_t width, std::uint32_t height, std::uint32_t mip) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the test on `mip`. A side that
    // shifts down to 0 stays at 1: 1920 x 1080 at mip 3 is 240 x 135 texels, so 30 x 17 groups.
    const std::uint32_t w = mip < 32 ? std::max(width >> mip, 1u) : 1u;
    const std::uint32_t h = mip < 32 ? std::max(height >> mip, 1u) : 1u;
    return {groups_of_8(w), groups_of_8(h), 1};
}

std::array<float, 4> depth_export_viewport(const CameraViewport& v) {
    // Turns the bottom edge into a distance from the top: y 0 with height 0.25 gives a top edge at
    // 0.75.
    return {v.x, 1.0f - v.y - v.height, v.width, v.height};
}

gpu::Texture create_hzb_texture(gpu::Device& device, std::uint32_t width, std::uint32_t height) {
    gpu::TextureDesc desc;
    desc.label = "HZB texture";
    // Clamped before the mip count is taken, and the clamped sides are also what the returned
    // texture records.
    desc.width = std::max(width, 1u);
    desc.height = std::max(height, 1u);
    desc.mip_levels = hzb_mip_count(desc.width, desc.height);
    desc.format = gpu::TextureFormat::R32Float;
    desc.usage = gpu::TextureUsage::CopySrc | gpu::TextureUsage::TextureBinding | gpu::TextureUsage::StorageBinding |
                 gpu::TextureUsage::RenderAttachment;
    gpu::Texture hzb;
    hzb.name = "HZB texture";
    hzb.texture = device.create_texture(desc);
    hzb.width = desc.width;
    hzb.height = desc.height;
    hzb.kind = gpu::TextureKind::Float;
    // Has to be pushed before the mip views, because mip m is looked up at index 1 + m.
    hzb.views.push_back(hzb.texture);
    const std::vector<gpu::TextureHandle> mips = create_mip_views(device, hzb.texture, 0, desc.mip_levels);
    hzb.views.insert(hzb.views.end(), mips.begin(), mips.end());
    return hzb;
}

std::vector<gpu::TextureHandle> create_mip_views(gpu::Device& device, gpu::TextureHandle texture,
                                                 std::uint32_t first, std::uint32_t count) {
    std::vector<gpu::TextureHandle> views;
    for (std::uint32_t level = first; level < first + count; ++level)
        views.push_back(device.create_texture_view(texture, {"HZB Mip View", level, 1, 0, 1, std::nullopt}));
    return views;
}

std::vector<HzbDownsampleStep> hzb_downsample_steps(std::uint32_t mip_count) {
    std::vector<HzbDownsampleStep> steps;
    // Steps by two because a pass writes up to two levels. A count of 4 gives {1, 2} and {3, 1}; a
    // count of 0 or 1 gives no pass, as there is nothing above mip 0.
    for (std::uint32_t level = 1; level < mip_count; level += 2)
        steps.push_back({level, std::min(2u, mip_count - level)});
    return steps;
}

std::vector<gpu::BindGroupHandle> create_hzb_downsample_bind_groups(gpu::Device& device, const gpu::Texture& hzb) {
    // views[0] is the whole texture, views[1 + m] the view of mip m.
    const auto mip_view = [&](std::uint32_t mip) { return hzb.views[1 + mip]; };
    std::vector<gpu::BindGroupHandle> groups;
    // Leaves out the default view. The list must hold at least that view, or the subtraction wraps
    // around.
    const auto mip_count = static_cast<std::uint32_t>(hzb.views.size() - 1);
    for (const HzbDownsampleStep& step : hzb_downsample_steps(mip_count)) {
        gpu::BindGroupDesc desc;
        desc.label = "hzb downsample";
        // Source and target are both binding 0 without a clash, because texture units and image
        // units are numbered separately.
        desc.entries = {{hzb_binding::source, gpu::TextureBinding{mip_view(step.first_level - 1), {}}},
                        {hzb_binding::target,
                         gpu::StorageTextureBinding{mip_view(step.first_level), 0, gpu::StorageAccess::WriteOnly}}};
        // When the last pass has a single level there is no further mip view to bind, so the
        // second target is left out.
        if (step.levels == 2)
            desc.entries.push_back({hzb_binding::second_target,
                                    gpu::StorageTextureBinding{mip_view(step.first_level + 1), 0,
                                                               gpu::StorageAccess::WriteOnly}});
        groups.push_back(device.create_bind_group(desc));
    }
    return groups;
}

// Destroys the group before the sampler and buffer it refers to, then resets the handles to their
// defaults. The depth texture is not held here and stays with its owner.
void DepthExportBinding::release(gpu::Device& device) {
    device.destroy(group);
    device.destroy(sampler);
    device.destroy(viewport);
    *this = {};
}

DepthExportBinding create_depth_export_binding(gpu::Device& device, const std::string& camera_name,
                                               gpu::TextureHandle depth, const std::array<float, 4>& viewport) {
    DepthExportBinding binding;
    binding.viewport =
        device.create_buffer({"depth_export_viewport_buffer", sizeof viewport,
                              gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst},
                             std::as_bytes(std::span(viewport)));
    gpu::SamplerDesc sampler;
    sampler.label = "depth_export_sampler";
    binding.sampler = device.create_sampler(sampler);
    gpu::BindGroupDesc desc;
    desc.label = camera_name + " depth_texture_export_bind_group";
    // Both entries use binding 0, one as a texture unit and the other as a uniform block.
    desc.entries = {{hzb_binding::source, gpu::TextureBinding{depth, binding.sampler}},
                    {hzb_binding::viewport, gpu::BufferBinding{binding.viewport, 0, 0, gpu::BufferBindingType::Uniform}}};
    binding.group = device.create_bind_group(desc);
    return binding;
}

}  // namespace tavik
