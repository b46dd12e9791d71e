#version 450
// Depth export: every texel of mip 0 of a camera's hierarchical depth buffer
// takes the depth the depth pass left at the point of the camera's viewport it
// stands for. One full-screen triangle; the target is the R32Float mip 0.

// x, the top edge measured from the top, width and height, as fractions of the depth texture.
layout(std140, binding = 0) uniform ViewportBlock {
    vec4 rect;
} export_viewport;

layout(binding = 0) uniform sampler2D depth_texture;

#ifdef VERTEX_SHADER
layout(location = 0) out vec2 v_uv;

void vs_main() {
    // Clip y +1 is the top row, where uv.y is 0.
    const vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    gl_Position = vec4(p, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_depth;

void fs_main() {
    const vec2 uv = export_viewport.rect.xy + v_uv * export_viewport.rect.zw;
    out_depth = vec4(textureLod(depth_texture, uv, 0.0).r, 0.0, 0.0, 1.0);
}
#endif
