// The material group: the material uniform and one texture per slot. A slot's
// texture is read only when its bit in texture_mask is set.
struct TextureSlotTransform {
    vec2 offset;
    vec2 scale;
    float rotation;  // radians, counter-clockwise
    uint uv_index;   // 0 or 1
};

layout(std140, binding = 0) uniform MaterialBlock {
    vec4 ambient_color;  // the emissive colour
    vec4 base_color;
    vec4 specular_color;
    vec4 highlight_color;
    vec4 locked_color;
    uint blend_mode;  // 0 opaque, 1 mask, 2 blend, 3 additive
    float alpha;
    float alpha_cutoff;
    float shininess;
    float reflectivity;  // the metallic factor
    float refraction_index;
    float ibl_diffuse_intensity;
    float normal_map_strength;
    uint unlit_shading;
    uint receive_shadow;
    float roughness;
    uint vertex_colors;
    TextureSlotTransform transforms[14];
    uint texture_mask;
    uint reflection_only;
    uint backface_culling;
    uint allow_xray;
    float mapping_scale;
    float mapping_sharpness;
    float shadow_softness;
    uint no_fog;
    uint smooth_shading;
} material;

const uint SLOT_EMISSIVE = 0u;
const uint SLOT_BASE = 1u;
const uint SLOT_SPECULAR = 2u;
const uint SLOT_NORMAL = 3u;
const uint SLOT_ALPHA = 4u;
const uint SLOT_ROUGHNESS = 5u;
const uint SLOT_OCCLUSION = 6u;
const uint SLOT_METALLIC = 7u;
const uint SLOT_ENVIRONMENT = 9u;

layout(binding = 0) uniform sampler2D slot_textures[14];

bool has_slot(uint slot) { return (material.texture_mask & (1u << slot)) != 0u; }

vec2 slot_uv(uint slot, vec2 uv0, vec2 uv1) {
    const TextureSlotTransform t = material.transforms[slot];
    const vec2 uv = (t.uv_index == 1u ? uv1 : uv0) * t.scale;
    const float c = cos(t.rotation);
    const float s = sin(t.rotation);
    return vec2(c * uv.x - s * uv.y, s * uv.x + c * uv.y) + t.offset;
}

// The slot's texel, or `fallback` when the slot is empty. Slot indices are
// constant at every call, as sampler arrays require.
#define SLOT_SAMPLE(slot, uv0, uv1, fallback) \
    (has_slot(slot) ? texture(slot_textures[slot], slot_uv(slot, uv0, uv1)) : (fallback))

// Base colour and alpha, with the slots, the vertex and the instance colour;
// false when a masked texel is cut away.
bool surface_color(vec2 uv0, vec2 uv1, vec4 vertex_color, vec4 instance_color, out vec4 color) {
    color = vec4(material.base_color.rgb, material.alpha) * SLOT_SAMPLE(SLOT_BASE, uv0, uv1, vec4(1.0));
    if (has_slot(SLOT_ALPHA)) color.a *= SLOT_SAMPLE(SLOT_ALPHA, uv0, uv1, vec4(1.0)).r;
    if (material.vertex_colors != 0u) color *= vertex_color;
    color *= instance_color;
    if (material.blend_mode == 0u) color.a = 1.0;
    return !(material.blend_mode == 1u && color.a < material.alpha_cutoff);
}
