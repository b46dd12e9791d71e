/*
 * Flattens a material into the uniform block its shaders read: colours gain a fourth component,
 * booleans become 0 or 1, and each filled texture slot sets a mask bit and a uv transform.
 * slot_is_filled alone decides whether a slot counts, so the mask and the transforms agree.
 */
#include "rendering/material_uniform.hpp"

namespace tavik {

namespace {

std::array<float, 4> colour(glm::vec3 c) { return {c.r, c.g, c.b, 1.0f}; }
std::uint32_t flag(bool b) { return b ? 1u : 0u; }

}  // namespace

bool slot_is_filled(const std::optional<TextureState>& slot) {
    // The optional is tested first, since the later terms dereference it.
    return slot && slot->enabled && slot->item.is_value();
}

MaterialUniform make_material_uniform(const Material& material) {
    const MaterialData& d = material.data;
    MaterialUniform u;
    u.ambient_color = colour(d.ambient_color);
    u.base_color = colour(d.base_color);
    u.specular_color = colour(d.specular_color);
    u.highlight_color = colour(d.highlight_color);
    u.locked_color = colour(d.locked_color);
    u.blend_mode = static_cast<std::uint32_t>(d.blend_mode);
    u.alpha = d.alpha;
    u.alpha_cutoff = d.alpha_cutoff.value_or(0.0f);
    u.shininess = d.shininess;
    u.reflectivity = d.reflectivity;
    u.refraction_index = d.refraction_index;
    u.ibl_diffuse_intensity = d.ibl_diffuse_intensity;
    u.normal_map_strength = d.normal_map_strength;
    u.unlit_shading = flag(d.unlit_shading);
    u.receive_shadow = flag(d.receive_shadow);
    u.roughness = d.roughness;
    u.vertex_colors = flag(d.vertex_colors);
    for (std::size_t i = 0; i < texture_type::count; ++i) {
        const std::optional<TextureState> slot = material.texture_slot(static_cast<TextureType>(i));
        // A skipped slot keeps its mask bit clear and its default transform.
        if (!slot_is_filled(slot)) continue;
        // Slots 0 and 3 filled give 1 + 8 = 9. The asserted block size of 624 bytes leaves room
        // for 14 slots, well within the 32 bits.
        u.texture_mask |= 1u << i;
        const TextureTransform& t = slot->transform;
        // The values are positional and must follow the member order of TextureSlotTransform; the
        // last {} zeroes the padding.
        u.texture_transforms[i] = {t.offset.x, t.offset.y, t.scale.x, t.scale.y, t.rotation, t.uv_index, {}};
    }
    u.reflection_only = flag(d.reflection_only);
    u.backface_culling = flag(d.backface_culling);
    u.allow_xray = flag(d.allow_xray);
    u.mapping_scale = d.mapping_scale;
    u.mapping_sharpness = d.mapping_sharpness;
    u.shadow_softness = d.shadow_softness;
    u.no_fog = flag(d.no_fog);
    u.smooth_shading = flag(d.smooth_shading);
    return u;
}

}  // namespace tavik
