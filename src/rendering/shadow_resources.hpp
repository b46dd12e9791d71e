#pragma once
// ShadowResources: the GPU side of shadows a scene renderer keeps: the caster
// views buffer (one 256-byte slot per view, bound with a dynamic offset while
// casters are drawn), the shadow views buffer the colour pass reads, the
// comparison sampler, and the atlas: a depth texture array with one layer per
// shadow view, its array view and one 2D view per layer.

#include <cstdint>
#include <span>
#include <vector>

#include "rendering/gpu/device.hpp"
#include "rendering/shadow_views.hpp"

namespace tavik {

inline constexpr std::uint64_t shadow_caster_slot_size = 256;

struct ShadowAtlas {
    gpu::TextureHandle texture;
    gpu::TextureHandle array_view;  // every layer, sampled by the colour pass
    std::vector<gpu::TextureHandle> layer_views;  // one per layer, drawn into by the shadow pass
    std::uint32_t layers = 1;
    std::uint32_t side = 16;
};

namespace shadow {
// The 2D views of layers first .. end-1; an empty range gives none.
std::vector<gpu::TextureHandle> atlas_layer_views(gpu::Device& device, gpu::TextureHandle texture, std::uint32_t first,
                                                  std::uint32_t end);
}  // namespace shadow

class ShadowResources {
public:
    // Both buffers, the sampler, the caster group and an atlas of one layer.
    ShadowResources(gpu::Device& device, std::uint32_t shadow_map_resolution);
    ~ShadowResources();
    ShadowResources(const ShadowResources&) = delete;
    ShadowResources& operator=(const ShadowResources&) = delete;

    // Remakes the atlas when the layer count the lights ask for (one with
    // shadows off) or the layer side changed; answers whether it did, and the
    // caller then rebuilds every group that holds the atlas view.
    bool update_atlas(std::span<const LightEntry> lights, std::uint32_t max_lights,
                      std::uint32_t shadow_map_resolution, bool shadows_on);

    // Writes each view's matrix into its caster slot and the whole table of
    // layers (zero where unused) into the shadow views buffer.
    void write_views(std::span<const ShadowView> views);

    const ShadowAtlas& atlas() const { return atlas_; }
    gpu::BufferHandle views_buffer() const { return views_; }
    gpu::SamplerHandle comparison_sampler() const { return sampler_; }
    gpu::BindGroupHandle caster_view_group() const { return caster_group_; }

private:
    void make_atlas(std::uint32_t layers, std::uint32_t side);
    void release_atlas();

    gpu::Device& device_;
    gpu::BufferHandle caster_views_;
    gpu::BufferHandle views_;
    gpu::SamplerHandle sampler_;
    gpu::BindGroupHandle caster_group_;
    ShadowAtlas atlas_;
};

}  // namespace tavik
