#version 450
// The depth pre-pass: scene geometry placed as the colour pass places it;
// fragments of masked materials that the colour pass would cut away are cut
// here too, so both passes agree on what is solid.
#include "common/frame.glsl"
#include "common/material.glsl"

#ifdef VERTEX_SHADER
#include "common/geometry.glsl"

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
    gl_Position = camera.view_projection * s.position;
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) in vec2 v_uv0;
layout(location = 1) in vec2 v_uv1;
layout(location = 2) in vec4 v_color;
layout(location = 3) in vec4 v_instance_color;

layout(location = 0) out vec4 out_color;

void fs_main() {
    vec4 color;
    if (!surface_color(v_uv0, v_uv1, v_color, v_instance_color, color)) discard;
    out_color = vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
