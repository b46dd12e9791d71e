#pragma once
// MaterialUniform: the 624-byte uniform block the material shaders read, one
// per material, built from the material's record. The layout is the std140
// block `MaterialBlock` of resources/shader/common/material.glsl; every field
// is a 4-byte word, so the struct has no padding and is copied as it is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "state/scene/components/material.hpp"

namespace tavik {

// One texture slot's uv transform; a slot without a texture keeps scale 1, 1
// and every other word 0.
struct TextureSlotTransform {
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    float rotation = 0.0f;  // radians, counter-clockwise about the uv origin
    std::uint32_t uv_index = 0;
    std::uint32_t padding[2]{};
};
static_assert(sizeof(TextureSlotTransform) == 32);

struct MaterialUniform {
    std::array<float, 4> ambient_color{};  // rgb, then 1.0
    std::array<float, 4> base_color{};
    std::array<float, 4> specular_color{};
    std::array<float, 4> highlight_color{};
    std::array<float, 4> locked_color{};
    std::uint32_t blend_mode = 0;
    float alpha = 1.0f;
    float alpha_cutoff = 0.0f;  // 0 when the material has none
    float shininess = 0.0f;
    float reflectivity = 0.0f;
    float refraction_index = 0.0f;
    float ibl_diffuse_intensity = 0.0f;
    float normal_map_strength = 0.0f;
    std::uint32_t unlit_shading = 0;
    std::uint32_t receive_shadow = 0;
    float roughness = 0.0f;
    std::uint32_t vertex_colors = 0;
    std::array<TextureSlotTransform, texture_type::count> texture_transforms{};
    std::uint32_t texture_mask = 0;  // bit n: slot n holds an enabled, loaded texture
    std::uint32_t reflection_only = 0;
    std::uint32_t backface_culling = 0;
    std::uint32_t allow_xray = 0;
    float mapping_scale = 0.0f;
    float mapping_sharpness = 0.0f;
    float shadow_softness = 0.0f;
    std::uint32_t no_fog = 0;
    std::uint32_t smooth_shading = 0;
    std::uint32_t padding[3]{};

    std::span<const std::byte> bytes() const { return std::as_bytes(std::span(this, 1)); }
};
static_assert(sizeof(MaterialUniform) == 624);

// Whether the slot takes part in shading: enabled and holding a loaded texture.
bool slot_is_filled(const std::optional<TextureState>& slot);

// The uniform of a material, one slot look-up per texture slot.
MaterialUniform make_material_uniform(const Material& material);

}  // namespace tavik
