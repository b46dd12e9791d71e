// Metallic-roughness shading: the glTF 2.0 reference BRDF (Lambert diffuse,
// Trowbridge-Reitz distribution, height-correlated Smith visibility and
// Schlick's Fresnel) lit by the lights buffer, in the lights' shadows.
const float PI = 3.14159265358979;

struct ShadingInput {
    vec3 position;  // world space
    vec3 normal;    // unit, facing the viewer
    vec3 view;      // unit, from the surface to the camera
    vec3 base_color;
    float metallic;
    float roughness;  // perceptual, 0..1
    float ambient_occlusion;  // 1: open; darkens light that arrives from all round
};

vec3 fresnel_schlick(vec3 f0, float v_dot_h) { return f0 + (1.0 - f0) * pow(clamp(1.0 - v_dot_h, 0.0, 1.0), 5.0); }

float distribution_ggx(float n_dot_h, float alpha) {
    const float a2 = alpha * alpha;
    const float d = n_dot_h * n_dot_h * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float visibility_smith(float n_dot_l, float n_dot_v, float alpha) {
    const float a2 = alpha * alpha;
    const float gl = n_dot_v * sqrt(n_dot_l * n_dot_l * (1.0 - a2) + a2);
    const float gv = n_dot_l * sqrt(n_dot_v * n_dot_v * (1.0 - a2) + a2);
    const float sum = gl + gv;
    return sum > 0.0 ? 0.5 / sum : 0.0;
}

// Light arriving from direction `l` (unit, towards the light) with this radiance.
vec3 brdf_light(ShadingInput s, vec3 l, vec3 radiance) {
    const float n_dot_l = clamp(dot(s.normal, l), 0.0, 1.0);
    if (n_dot_l <= 0.0) return vec3(0.0);
    const vec3 h = normalize(l + s.view);
    const float n_dot_v = clamp(dot(s.normal, s.view), 1e-4, 1.0);
    const float n_dot_h = clamp(dot(s.normal, h), 0.0, 1.0);
    const float v_dot_h = clamp(dot(s.view, h), 0.0, 1.0);
    // A perfect mirror has no highlight to sample: keep alpha above zero.
    const float alpha = max(s.roughness * s.roughness, 0.002);
    const vec3 f0 = mix(vec3(0.04), s.base_color, s.metallic);
    const vec3 f = fresnel_schlick(f0, v_dot_h);
    const vec3 diffuse = (1.0 - f) * mix(s.base_color, vec3(0.0), s.metallic) / PI;
    const vec3 specular = f * distribution_ggx(n_dot_h, alpha) * visibility_smith(n_dot_l, n_dot_v, alpha);
    return (diffuse + specular) * radiance * n_dot_l;
}

// Inverse-square falloff when the light asks for it, faded out towards its range.
float distance_falloff(LightRecord light, float d) {
    float falloff = light.distance_based_intensity != 0u ? 1.0 / max(d * d, 1e-4) : 1.0;
    if (light.range > 0.0) {
        const float r = d / light.range;
        falloff *= pow(clamp(1.0 - r * r * r * r, 0.0, 1.0), 2.0);
    }
    return falloff;
}

vec3 shade_light(ShadingInput s, LightRecord light) {
    const vec3 radiance = light.color * light.intensity;
    switch (light.light_type) {
        case LIGHT_DIRECTIONAL:
        case LIGHT_SUN:
            return brdf_light(s, -light.direction, radiance);
        case LIGHT_HEMISPHERIC: {
            const float up = 0.5 + 0.5 * dot(s.normal, light.direction);
            const vec3 albedo = mix(s.base_color, vec3(0.0), s.metallic);
            return albedo * mix(light.ground_color, light.color, up) * light.intensity * s.ambient_occlusion;
        }
        case LIGHT_POINT:
        case LIGHT_SPOT: {
            const vec3 to_light = light.position - s.position;
            const float d = length(to_light);
            if (d <= 0.0) return vec3(0.0);
            const vec3 l = to_light / d;
            float factor = distance_falloff(light, d);
            if (light.light_type == LIGHT_SPOT) {
                const float outer = cos(light.max_angle);
                const float inner = cos(light.max_angle * 0.8);
                factor *= smoothstep(outer, inner, dot(-l, light.direction));
            }
            return brdf_light(s, l, radiance * factor);
        }
    }
    return vec3(0.0);
}

// With `receive_shadow`, each light is held back by what its shadow views see.
vec3 shade_lights(ShadingInput s, bool receive_shadow) {
    vec3 sum = vec3(0.0);
    const uint count = min(lights_amount.count, uint(LIGHT_SLOTS));
    for (uint i = 0u; i < count; ++i) {
        if (lights.lights[i].enabled == 0u) continue;
        const float shadow = receive_shadow ? shadow_factor(lights.lights[i], s.position, s.normal) : 1.0;
        sum += shade_light(s, lights.lights[i]) * shadow;
    }
    return sum;
}
