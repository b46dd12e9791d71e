// Shadow receivers: how much of a light reaches a point, from the light's
// views in the shadow atlas (layers first_shadow_view .. + shadow_view_count).
#define SHADOW_VIEW_SLOTS [MAX_SHADOW_VIEWS]

layout(std140, binding = 9) uniform ShadowViewsBlock {
    mat4 views[SHADOW_VIEW_SLOTS];  // zero for layers not in use
} shadow_views;

layout(binding = 14) uniform sampler2DArrayShadow shadow_atlas;

const uint NO_SHADOW_VIEW = 0xFFFFFFFFu;

// The cube face a direction from a point light falls on: +X, -X, +Y, -Y, +Z, -Z.
uint cube_face(vec3 d) {
    const vec3 a = abs(d);
    if (a.x >= a.y && a.x >= a.z) return d.x >= 0.0 ? 0u : 1u;
    if (a.y >= a.z) return d.y >= 0.0 ? 2u : 3u;
    return d.z >= 0.0 ? 4u : 5u;
}

// Where the point lands in a layer: texture coordinates and depth; false
// outside the view (or for a zero matrix).
bool shadow_coordinates(uint layer, vec3 position, out vec3 coords) {
    const vec4 clip = shadow_views.views[layer] * vec4(position, 1.0);
    if (clip.w <= 0.0) return false;
    const vec3 ndc = clip.xyz / clip.w;
    // Texture rows count down from the top, as the framebuffer's do.
    coords = vec3(0.5 + 0.5 * ndc.x, 0.5 - 0.5 * ndc.y, ndc.z);
    return all(greaterThanEqual(coords, vec3(0.0))) && all(lessThanEqual(coords, vec3(1.0)));
}

// The lit share over 3x3 neighbouring texels, each compared in the sampler.
float filtered_lit(uint layer, vec3 coords, float bias) {
    const vec2 texel = 1.0 / vec2(textureSize(shadow_atlas, 0).xy);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(shadow_atlas, vec4(coords.xy + vec2(x, y) * texel, float(layer), coords.z - bias));
    return lit / 9.0;
}

// 1 where the light arrives unblocked, down to 1 - shadow_strength in full shadow.
float shadow_factor(LightRecord light, vec3 position, vec3 normal) {
    if (light.cast_shadow == 0u || light.first_shadow_view == NO_SHADOW_VIEW || light.shadow_view_count == 0u)
        return 1.0;
    // Pushed off the surface along its normal a little, so it does not shadow itself.
    const vec3 p = position + normal * 0.02;
    uint layer = light.first_shadow_view;
    vec3 coords;
    bool inside = false;
    if (light.light_type == LIGHT_POINT) {
        layer += min(cube_face(position - light.position), light.shadow_view_count - 1u);
        inside = shadow_coordinates(layer, p, coords);
    } else if (light.light_type == LIGHT_SPOT) {
        inside = shadow_coordinates(layer, p, coords);
    } else {
        // Cascades run from near the camera outwards: the first that holds the point.
        for (uint c = 0u; c < light.shadow_view_count && !inside; ++c) {
            layer = light.first_shadow_view + c;
            inside = shadow_coordinates(layer, p, coords);
        }
    }
    if (!inside || layer >= uint(SHADOW_VIEW_SLOTS)) return 1.0;
    const float lit = filtered_lit(layer, coords, light.shadow_bias);
    return mix(1.0, lit, clamp(light.shadow_strength, 0.0, 1.0));
}
