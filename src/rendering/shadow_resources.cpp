/*
 * Creates, resizes and fills the GPU objects that shadows are drawn into and read from. The
 * buffers, sampler and caster group last as long as the object, while the atlas is replaced when
 * its layer count or side changes. In a frame update_atlas comes first, then write_views, then the
 * passes that draw with the caster group. Handles taken from the atlas are valid only until it is
 * next remade.
 */
#include "rendering/shadow_resources.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <fmt/format.h>

#include "rendering/binding_points.hpp"

namespace tavik {

namespace {

constexpr auto uniform_usage = gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst;
// Sixteen 4-byte floats, the size of one glm::mat4.
constexpr std::uint64_t matrix_size = 64;

}  // namespace

std::vector<gpu::TextureHandle> shadow::atlas_layer_views(gpu::Device& device, gpu::TextureHandle texture,
                                                          std::uint32_t first, std::uint32_t end) {
    std::vector<gpu::TextureHandle> views;
    for (std::uint32_t layer = first; layer < end; ++layer) {
        gpu::TextureViewDesc desc;
        desc.label = "shadow atlas layer view";
        desc.base_array_layer = layer;
        desc.array_layer_count = 1;
        desc.dimension = gpu::TextureDimension::D2;
        views.push_back(device.create_texture_view(texture, desc));
    }
    return views;
}

ShadowResources::ShadowResources(gpu::Device& device, std::uint32_t shadow_map_resolution) : device_(device) {
    caster_views_ = device_.create_buffer(
        {"shadow caster views buffer", shadow_caster_slot_size * max_shadow_views, uniform_usage});
    views_ = device_.create_buffer({"shadow views buffer", matrix_size * max_shadow_views, uniform_usage});
    gpu::SamplerDesc sampler;
    sampler.label = "shadow comparison sampler";
    sampler.mag_filter = gpu::FilterMode::Linear;
    sampler.min_filter = gpu::FilterMode::Linear;
    sampler.mipmap_filter = gpu::FilterMode::Nearest;
    sampler.compare = gpu::CompareFunction::LessEqual;
    sampler_ = device_.create_sampler(sampler);
    // The binding covers a single matrix and has a dynamic offset, so one group serves every view
    // by moving from slot to slot.
    gpu::BufferBinding caster{caster_views_, 0, matrix_size, gpu::BufferBindingType::Uniform, true};
    caster_group_ = device_.create_bind_group({"shadow_view_bind_group", {{binding::shadow_caster_view, caster}}});
    make_atlas(1, shadow::atlas_side(shadow_map_resolution));
}

ShadowResources::~ShadowResources() {
    release_atlas();
    // The group goes before the buffer it binds.
    device_.destroy(caster_group_);
    device_.destroy(sampler_);
    device_.destroy(views_);
    device_.destroy(caster_views_);
}

void ShadowResources::release_atlas() {
    // Views are destroyed ahead of the texture they look into.
    for (gpu::TextureHandle view : atlas_.layer_views) device_.destroy(view);
    atlas_.layer_views.clear();
    device_.destroy(atlas_.array_view);
    device_.destroy(atlas_.texture);
}

void ShadowResources::make_atlas(std::uint32_t layers, std::uint32_t side) {
    // The old atlas goes before the new one is made, so bind groups holding its view are stale
    // from here on.
    release_atlas();
    gpu::TextureDesc desc;
    desc.label = "shadow atlas texture";
    desc.width = side;
    desc.height = side;
    desc.layers = layers;
    desc.dimension = gpu::TextureDimension::D2Array;
    desc.format = gpu::TextureFormat::Depth32Float;
    desc.usage = gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding;
    atlas_.texture = device_.create_texture(desc);
    gpu::TextureViewDesc array;
    array.label = "shadow atlas view";
    array.array_layer_count = layers;
    array.dimension = gpu::TextureDimension::D2Array;
    atlas_.array_view = device_.create_texture_view(atlas_.texture, array);
    atlas_.layer_views = shadow::atlas_layer_views(device_, atlas_.texture, 0, layers);
    atlas_.layers = layers;
    atlas_.side = side;
}

bool ShadowResources::update_atlas(std::span<const LightEntry> lights, std::uint32_t max_lights,
                                   std::uint32_t shadow_map_resolution, bool shadows_on) {
    std::uint32_t layers = 1;
    if (shadows_on) {
        std::uint32_t total = 0;
        // Adds up the same slots build_views uses, so layer numbers and atlas size agree. A point
        // light and a sun ask for 6 + 3 = 9 layers.
        for (const ShadowViewSlot& slot : shadow::allocate_view_slots(lights, max_lights)) total += slot.view_count;
        // With no caster the total is 0, and one layer is kept so that there is still an atlas to
        // bind.
        layers = std::clamp(total, 1u, max_shadow_views);
    }
    const std::uint32_t side = shadow::atlas_side(shadow_map_resolution);
    if (layers == atlas_.layers && side == atlas_.side) return false;
    make_atlas(layers, side);
    return true;
}

void ShadowResources::write_views(std::span<const ShadowView> views) {
    // Starts as zeros, so layers without a view this frame do not keep an older matrix in the
    // shadow views buffer.
    std::array<std::byte, matrix_size * max_shadow_views> table{};
    for (const ShadowView& view : views) {
        // A layer beyond the limit would be copied past the end of the table.
        if (view.layer >= max_shadow_views) continue;
        const auto matrix = std::as_bytes(std::span(&view.view_proj, 1));
        // The two buffers have different strides: view 2 goes to byte 128 of the packed table and
        // to byte 512 of the caster buffer.
        std::memcpy(table.data() + view.layer * matrix_size, matrix.data(), matrix_size);
        device_.write_buffer(caster_views_, view.layer * shadow_caster_slot_size, matrix);
    }
    device_.write_buffer(views_, 0, table);
}

}  // namespace tavik
