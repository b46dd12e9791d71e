#version 450
// Levels of the hierarchical depth buffer from the level below: each texel
// keeps the farthest depth of the texels it covers (the largest depth, or the
// smallest with REVERSE_Z). The last texel of a row or column also covers the
// odd texel a level of odd size leaves over, so no depth is lost.
// With LEVELS 2 one dispatch writes two levels: each invocation makes the
// texels of the first level that its texel of the second covers, and folds
// them into that texel, which halves the passes (each pass costs a barrier).
#ifdef COMPUTE_SHADER
layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0) uniform sampler2D source_level;  // the level below, read with texelFetch
layout(r32f, binding = 0) uniform writeonly image2D target_level;
layout(r32f, binding = 1) uniform writeonly image2D second_level;  // written with LEVELS 2

float farther(float a, float b) { return REVERSE_Z > 0.5 ? min(a, b) : max(a, b); }

// The texels [first, last] of a level of `below` texels that `texel` of the level of `size` texels covers.
void covered(ivec2 texel, ivec2 size, ivec2 below, out ivec2 first, out ivec2 last) {
    first = min(texel * 2, below - 1);
    last = min(texel * 2 + 1, below - 1);
    if (texel.x == size.x - 1) last.x = below.x - 1;
    if (texel.y == size.y - 1) last.y = below.y - 1;
}

float farthest_under(ivec2 texel, ivec2 size, ivec2 source_size) {
    ivec2 first, last;
    covered(texel, size, source_size, first, last);
    float depth = REVERSE_Z > 0.5 ? 1.0 : 0.0;  // the nearest depth: any texel is farther
    for (int y = first.y; y <= last.y; ++y)
        for (int x = first.x; x <= last.x; ++x) depth = farther(depth, texelFetch(source_level, ivec2(x, y), 0).r);
    return depth;
}

void main() {
    const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    const ivec2 source_size = textureSize(source_level, 0);
    const ivec2 size = imageSize(target_level);
    if (LEVELS < 1.5) {
        if (texel.x >= size.x || texel.y >= size.y) return;
        imageStore(target_level, texel, vec4(farthest_under(texel, size, source_size), 0.0, 0.0, 0.0));
        return;
    }
    const ivec2 second_size = imageSize(second_level);
    if (texel.x >= second_size.x || texel.y >= second_size.y) return;
    ivec2 first, last;
    covered(texel, second_size, size, first, last);
    float depth = REVERSE_Z > 0.5 ? 1.0 : 0.0;
    for (int y = first.y; y <= last.y; ++y) {
        for (int x = first.x; x <= last.x; ++x) {
            const float below = farthest_under(ivec2(x, y), size, source_size);
            imageStore(target_level, ivec2(x, y), vec4(below, 0.0, 0.0, 0.0));
            depth = farther(depth, below);
        }
    }
    imageStore(second_level, texel, vec4(depth, 0.0, 0.0, 0.0));
}
#endif
