#version 450
// The colour pass: metallic-roughness shading of scene geometry over the
// material's texture slots, lit by the lights and the environment picture,
// fog, exposure, and sRGB encoding for the linear surface the frame is drawn
// into.
#include "common/frame.glsl"
#include "common/material.glsl"
#include "common/lights.glsl"
#include "common/shadows.glsl"
#include "common/brdf.glsl"

#ifdef VERTEX_SHADER
#include "common/geometry.glsl"

layout(location = 0) out vec3 v_position;
layout(location = 1) out vec3 v_normal;
layout(location = 2) out vec4 v_tangent;
layout(location = 3) out vec2 v_uv0;
layout(location = 4) out vec2 v_uv1;
layout(location = 5) out vec4 v_color;
layout(location = 6) out vec4 v_instance_color;
layout(location = 7) flat out vec2 v_marks;  // highlight, locked

void vs_main() {
    const WorldSurface s = world_surface();
    v_position = s.position.xyz;
    v_normal = s.normal;
    v_tangent = s.tangent;
    v_uv0 = in_uv0.xy;
    v_uv1 = in_uv1.xy;
    v_color = in_color;
    v_instance_color = in_instance_color;
    v_marks = vec2(in_highlight, in_locked);
    gl_Position = camera.view_projection * s.position;
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) in vec3 v_position;
layout(location = 1) in vec3 v_normal;
layout(location = 2) in vec4 v_tangent;
layout(location = 3) in vec2 v_uv0;
layout(location = 4) in vec2 v_uv1;
layout(location = 5) in vec4 v_color;
layout(location = 6) in vec4 v_instance_color;
layout(location = 7) flat in vec2 v_marks;

layout(location = 0) out vec4 out_color;

// The blurred screen-space occlusion, one texel per target pixel.
layout(binding = 15) uniform sampler2D ssao_texture;

// Screen-space occlusion at this pixel, weighted by the scene's SSAO strength (0 when off).
float screen_space_occlusion() {
    const float strength = scene.tone.x;
    if (strength <= 0.0) return 1.0;
    const float occlusion = texelFetch(ssao_texture, ivec2(gl_FragCoord.xy), 0).r;
    return mix(1.0, occlusion, clamp(strength, 0.0, 1.0));
}

#include "common/environment.glsl"
#include "common/output.glsl"

// What a surface reflects along `d`: its material's own environment picture
// when it has one (a reflection map of the same latitude-longitude layout),
// else the scene's, blurred more as the surface gets rougher.
vec3 reflected_radiance(vec3 d, float roughness) {
    if (has_slot(SLOT_ENVIRONMENT)) {
        const float top = float(textureQueryLevels(slot_textures[SLOT_ENVIRONMENT]) - 1);
        return textureLod(slot_textures[SLOT_ENVIRONMENT], environment_uv(d), roughness * top).rgb;
    }
    return environment_radiance(d, roughness * max(environment_top_level() - 3.0, 0.0));
}

// Image-based light: diffuse from a level a few steps above the top (the
// picture averaged over a wide cone), specular along the reflected view at a
// level growing with roughness, weighted by the analytic fit of the split-sum
// environment BRDF from "Physically Based Shading on Mobile" (Karis, 2014).
// Without a scene picture only a material's own picture is reflected.
vec3 shade_environment(ShadingInput s) {
    vec3 diffuse = vec3(0.0);
    if (scene.environment.y > 0.0) {
        const float diffuse_level = max(environment_top_level() - 3.0, 0.0);
        const vec3 albedo = mix(s.base_color, vec3(0.0), s.metallic);
        diffuse = albedo * environment_radiance(s.normal, diffuse_level) * scene.environment.x *
                  material.ibl_diffuse_intensity;
    }

    const float n_dot_v = clamp(dot(s.normal, s.view), 1e-4, 1.0);
    const vec4 r = s.roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    const float a004 = min(r.x * r.x, exp2(-9.28 * n_dot_v)) * r.x + r.y;
    const vec2 scale_bias = vec2(-1.04, 1.04) * a004 + r.zw;
    const vec3 f0 = mix(vec3(0.04), s.base_color, s.metallic);
    const vec3 reflected = reflected_radiance(reflect(-s.view, s.normal), s.roughness);
    return diffuse + reflected * (f0 * scale_bias.x + scale_bias.y);
}

vec3 surface_normal(vec3 view) {
    vec3 n = normalize(v_normal);
    if (has_slot(SLOT_NORMAL) && length(v_tangent.xyz) > 0.0) {
        const vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
        const vec3 b = cross(n, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
        vec3 texel = SLOT_SAMPLE(SLOT_NORMAL, v_uv0, v_uv1, vec4(0.5, 0.5, 1.0, 1.0)).xyz * 2.0 - 1.0;
        texel.xy *= material.normal_map_strength;
        n = normalize(mat3(t, b, n) * texel);
    }
    // Both faces are lit as seen: the back of a face turns its normal round.
    return gl_FrontFacing ? n : -n;
}

void fs_main() {
    vec4 color;
    if (!surface_color(v_uv0, v_uv1, v_color, v_instance_color, color)) discard;

    vec3 shaded;
    const vec3 view = normalize(camera.position.xyz - v_position);
    if (material.unlit_shading != 0u) {
        shaded = color.rgb;
    } else {
        ShadingInput s;
        s.position = v_position;
        s.normal = surface_normal(view);
        s.view = view;
        s.base_color = color.rgb;
        s.metallic = clamp(material.reflectivity * SLOT_SAMPLE(SLOT_METALLIC, v_uv0, v_uv1, vec4(1.0)).b, 0.0, 1.0);
        s.roughness = clamp(material.roughness * SLOT_SAMPLE(SLOT_ROUGHNESS, v_uv0, v_uv1, vec4(1.0)).g, 0.0, 1.0);
        s.ambient_occlusion = screen_space_occlusion();
        vec3 light = shade_lights(s, material.receive_shadow != 0u);
        if (scene.environment.y > 0.0 || has_slot(SLOT_ENVIRONMENT)) light += shade_environment(s) * s.ambient_occlusion;
        shaded = light * SLOT_SAMPLE(SLOT_OCCLUSION, v_uv0, v_uv1, vec4(1.0)).r;
    }
    shaded += material.ambient_color.rgb * SLOT_SAMPLE(SLOT_EMISSIVE, v_uv0, v_uv1, vec4(1.0)).rgb;

    if (v_marks.x > 0.0) shaded = mix(shaded, material.highlight_color.rgb, 0.5);
    if (v_marks.y > 0.0) shaded = mix(shaded, material.locked_color.rgb, 0.5);

    if (scene.fog_range.z > 0.0 && material.no_fog == 0u) {
        const float d = length(camera.position.xyz - v_position);
        const float density = scene.fog_color_density.w;
        // Exponential fog, held back before the start and complete past a set end.
        float fog = 1.0 - exp(-density * max(d - scene.fog_range.x, 0.0));
        if (scene.fog_range.y > scene.fog_range.x && d >= scene.fog_range.y) fog = 1.0;
        shaded = mix(shaded, scene.fog_color_density.rgb, clamp(fog, 0.0, 1.0));
    }

    out_color = vec4(encode_output(shaded), color.a);
}
#endif
