#version 450
// The 2D overlay: triangles in frame pixels (origin top left, y down), each vertex
// colour (premultiplied) multiplying its page's texel. The pipeline blends
// source + destination * (1 - source alpha).

#ifdef VERTEX_SHADER
layout(std140, binding = 0) uniform OverlayScreenBlock {
    vec2 size;  // pixels of the frame drawn into
} screen;

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;

layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_colour;

void vs_main() {
    v_uv = uv;
    v_colour = colour;
    // Clip space points y up: +1 is the frame's top row.
    const vec2 clip = position / screen.size * 2.0 - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
layout(binding = 0) uniform sampler2D page;

layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_colour;

layout(location = 0) out vec4 out_colour;

void fs_main() { out_colour = v_colour * texture(page, v_uv); }
#endif
