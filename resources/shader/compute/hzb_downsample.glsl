#version 450
// One level of the hierarchical depth buffer from the level below: each texel
// keeps the farthest depth of the texels it covers (the largest depth, or the
// smallest with REVERSE_Z). The last texel of a row or column also covers the
// odd texel a level of odd size leaves over, so no depth is lost.
#ifdef COMPUTE_SHADER
layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0) uniform sampler2D source_level;  // the level below, read with texelFetch
layout(r32f, binding = 0) uniform writeonly image2D target_level;

float farther(float a, float b) { return REVERSE_Z > 0.5 ? min(a, b) : max(a, b); }

void main() {
    const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    const ivec2 size = imageSize(target_level);
    if (texel.x >= size.x || texel.y >= size.y) return;
    const ivec2 source_size = textureSize(source_level, 0);
    const ivec2 first = min(texel * 2, source_size - 1);
    ivec2 last = min(texel * 2 + 1, source_size - 1);
    if (texel.x == size.x - 1) last.x = source_size.x - 1;
    if (texel.y == size.y - 1) last.y = source_size.y - 1;
    float depth = REVERSE_Z > 0.5 ? 1.0 : 0.0;  // the nearest depth: any texel is farther
    for (int y = first.y; y <= last.y; ++y)
        for (int x = first.x; x <= last.x; ++x) depth = farther(depth, texelFetch(source_level, ivec2(x, y), 0).r);
    imageStore(target_level, texel, vec4(depth, 0.0, 0.0, 0.0));
}
#endif
