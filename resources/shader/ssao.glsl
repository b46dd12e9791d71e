#version 450
// Screen-space ambient occlusion over the depth pre-pass: fs_main darkens a
// pixel by how much of a hemisphere of samples around it lies behind nearer
// geometry, with the kernel turned differently at each pixel of a 4x4 block;
// fs_blur averages each 4x4 block of pixels of similar depth, so every pixel
// gets the samples of all sixteen turns; at half resolution fs_upsample brings
// it back to full size, again keeping to pixels of similar depth. Rows count
// down from the top, as the GPU layer's do.

layout(std140, binding = 11) uniform SsaoBlock {
    mat4 proj;      // view to clip, depth 0..1 (reversed with reverse-Z)
    mat4 inv_proj;
    vec2 full_origin;  // pixels
    vec2 full_size;
    vec2 pass_origin;  // pixels of the target this pass draws into
    vec2 pass_size;
    float radius;
    float bias;
    uint samples;
    uint padding;
} ssao;

layout(binding = 18) uniform sampler2D depth_texture;
layout(binding = 19) uniform sampler2D occlusion_input;

#ifdef VERTEX_SHADER
void vs_main() {
    // One triangle over the whole viewport.
    const vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) out float out_occlusion;

const float FAR_DEPTH = REVERSE_Z > 0.5 ? 0.0 : 1.0;

float depth_at(ivec2 full_pixel) {
    const ivec2 lo = ivec2(ssao.full_origin);
    const ivec2 hi = lo + max(ivec2(ssao.full_size), ivec2(1)) - 1;
    return texelFetch(depth_texture, clamp(full_pixel, lo, hi), 0).r;
}

bool is_background(float depth) { return abs(depth - FAR_DEPTH) < 1e-7; }

// The view-space z of a depth. A camera's projection maps view z and w to clip
// z and w alone, so only those two rows of its inverse are needed.
float view_z(float depth) {
    const float z = ssao.inv_proj[2][2] * depth + ssao.inv_proj[3][2];
    const float w = ssao.inv_proj[2][3] * depth + ssao.inv_proj[3][3];
    return z / w;
}

// The view-space point seen at a full-resolution pixel centre with this depth.
vec3 view_position(vec2 full_pixel, float depth) {
    const vec2 uv = (full_pixel - ssao.full_origin) / ssao.full_size;
    const vec4 clip = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, depth, 1.0);
    const vec4 view = ssao.inv_proj * clip;
    return view.xyz / view.w;
}

// Full-resolution pixels per pixel of this pass: 1, or 2 at half resolution.
vec2 pass_scale() { return ssao.full_size / max(ssao.pass_size, vec2(1.0)); }

// The full-resolution pixel under a pixel of this pass.
ivec2 full_pixel_of(ivec2 pass_pixel) {
    return ivec2((vec2(pass_pixel) - ssao.pass_origin) * pass_scale() + ssao.full_origin);
}

// Sample i of n spread over the unit hemisphere round +z, denser near the centre.
vec3 kernel_sample(uint i, uint n) {
    const float golden = 2.39996323;
    const float t = (float(i) + 0.5) / float(n);
    const float r = sqrt(t);
    const float a = float(i) * golden;
    const vec3 dir = vec3(r * cos(a), r * sin(a), sqrt(max(1.0 - t, 0.0)));
    const float scale = mix(0.25, 1.0, t);
    return dir * scale;
}

// The kernel's turn at a pixel: sixteen turns over each 4x4 block of pixels, in
// an order that puts distant turns side by side. The blur's 4x4 window covers
// one of every turn, so the pattern leaves no trace.
float kernel_turn(ivec2 pixel) {
    const int order[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    const ivec2 cell = pixel & 3;
    return (float(order[cell.y * 4 + cell.x]) + 0.5) * (6.2831853 / 16.0);
}

void fs_main() {
    const ivec2 pass_pixel = ivec2(gl_FragCoord.xy);
    const ivec2 full = full_pixel_of(pass_pixel);
    const float depth = depth_at(full);
    if (is_background(depth)) {
        out_occlusion = 1.0;
        return;
    }
    const vec3 p = view_position(vec2(full) + 0.5, depth);
    // The surface normal from the neighbouring pixels' positions.
    const vec3 px = view_position(vec2(full + ivec2(1, 0)) + 0.5, depth_at(full + ivec2(1, 0)));
    const vec3 py = view_position(vec2(full + ivec2(0, 1)) + 0.5, depth_at(full + ivec2(0, 1)));
    const vec3 nx = view_position(vec2(full - ivec2(1, 0)) + 0.5, depth_at(full - ivec2(1, 0)));
    const vec3 ny = view_position(vec2(full - ivec2(0, 1)) + 0.5, depth_at(full - ivec2(0, 1)));
    // The nearer neighbour on each axis, so edges do not bend the normal.
    const vec3 dx = abs(px.z - p.z) < abs(nx.z - p.z) ? px - p : p - nx;
    const vec3 dy = abs(py.z - p.z) < abs(ny.z - p.z) ? py - p : p - ny;
    vec3 n = normalize(cross(dy, dx));
    if (dot(n, -p) < 0.0) n = -n;

    // An orthonormal basis round the normal (Duff et al.'s, valid for every
    // normal), turned per pixel so the samples of a block differ.
    const float side = n.z >= 0.0 ? 1.0 : -1.0;
    const float a = -1.0 / (side + n.z);
    const float b = n.x * n.y * a;
    const vec3 b1 = vec3(1.0 + side * n.x * n.x * a, side * b, -side * n.x);
    const vec3 b2 = vec3(b, side + n.y * n.y * a, -n.y);
    const float turn = kernel_turn(pass_pixel);
    const vec3 t = cos(turn) * b1 + sin(turn) * b2;
    const mat3 tbn = mat3(t, cross(n, t), n);

    // Half the uniform's count: the blur spreads each pixel's samples over its block.
    const uint count = max(ssao.samples / 2u, 1u);
    float occluded = 0.0;
    for (uint i = 0u; i < count; ++i) {
        const vec3 s = p + tbn * kernel_sample(i, count) * ssao.radius;
        const vec4 clip = ssao.proj * vec4(s, 1.0);
        if (clip.w <= 0.0) continue;
        const vec2 ndc = clip.xy / clip.w;
        const vec2 uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
        const vec2 pixel = ssao.full_origin + uv * ssao.full_size;
        const float scene_depth = depth_at(ivec2(pixel));
        if (is_background(scene_depth)) continue;
        const float scene_z = view_z(scene_depth);
        // Nearer geometry in front of the sample occludes it, fading with distance.
        const float range = smoothstep(0.0, 1.0, ssao.radius / max(abs(p.z - scene_z), 1e-4));
        occluded += (scene_z >= s.z + ssao.bias ? 1.0 : 0.0) * range;
    }
    out_occlusion = clamp(1.0 - occluded / float(count), 0.0, 1.0);
}

// How much a neighbour at view depth `other` counts next to the centre's.
float depth_weight(float centre_z, float other_z) {
    return abs(centre_z - other_z) <= 0.05 * abs(centre_z) + 0.02 ? 1.0 : 0.0;
}

void fs_blur() {
    // A 4x4 window, one of each of the kernel's turns.
    const ivec2 pixel = ivec2(gl_FragCoord.xy);
    const ivec2 lo = ivec2(ssao.pass_origin);
    const ivec2 hi = lo + max(ivec2(ssao.pass_size), ivec2(1)) - 1;
    const float centre = view_z(depth_at(full_pixel_of(pixel)));
    float sum = 0.0;
    float weight = 0.0;
    for (int y = -2; y <= 1; ++y)
        for (int x = -2; x <= 1; ++x) {
            const ivec2 at = clamp(pixel + ivec2(x, y), lo, hi);
            const float w = depth_weight(centre, view_z(depth_at(full_pixel_of(at))));
            sum += texelFetch(occlusion_input, at, 0).r * w;
            weight += w;
        }
    out_occlusion = weight > 0.0 ? sum / weight : texelFetch(occlusion_input, pixel, 0).r;
}

void fs_upsample() {
    // This pass draws at full resolution; its input is the half-size blur.
    const ivec2 full = ivec2(gl_FragCoord.xy);
    const float centre = view_z(depth_at(full));
    const vec2 half_origin = floor(ssao.full_origin / 2.0 + 0.5);
    const ivec2 lo = ivec2(half_origin);
    const ivec2 hi = max(lo + ivec2(ceil(ssao.full_size / 2.0)) - 1, lo);
    const ivec2 base = ivec2(floor(vec2(full) / 2.0));
    float sum = 0.0;
    float weight = 0.0;
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 1; ++x) {
            const ivec2 at = clamp(base + ivec2(x, y), lo, hi);
            const float w = depth_weight(centre, view_z(depth_at(at * 2)));
            sum += texelFetch(occlusion_input, at, 0).r * w;
            weight += w;
        }
    out_occlusion = weight > 0.0 ? sum / weight : texelFetch(occlusion_input, clamp(base, lo, hi), 0).r;
}
#endif
