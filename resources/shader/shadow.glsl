#version 450
// Shadow casters: scene geometry placed as the other passes place it, seen
// from one shadow view. Only depth is written; the cutout variant cuts away
// masked texels as the colour pass would.
#include "common/material.glsl"

#ifdef VERTEX_SHADER
#include "common/geometry.glsl"

// The view being drawn: its slot of the caster views buffer.
layout(std140, binding = 8) uniform ShadowCasterBlock {
    mat4 view_proj;
} caster;

layout(location = 0) out vec2 v_uv0;
layout(location = 1) out vec2 v_uv1;
layout(location = 2) out vec4 v_color;
layout(location = 3) out vec4 v_instance_color;

void vs_main() {
    const WorldSurface s = world_surface();
    v_uv0 = in_uv0.xy;
    v_uv1 = in_uv1.xy;
    v_color = in_color;
    v_instance_color = in_instance_color;
    gl_Position = caster.view_proj * s.position;
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) in vec2 v_uv0;
layout(location = 1) in vec2 v_uv1;
layout(location = 2) in vec4 v_color;
layout(location = 3) in vec4 v_instance_color;

void fs_main() {
    vec4 color;
    if (!surface_color(v_uv0, v_uv1, v_color, v_instance_color, color)) discard;
}
#endif
