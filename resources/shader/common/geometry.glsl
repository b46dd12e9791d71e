// The vertex side of scene geometry: the vertex and instance inputs, morph
// targets and skinning, and the world-space surface they give.
// Written as limit values, never as an array index: "[NAME]" is what the limits replace.
#define JOINT_SLOTS [MAX_JOINTS]
#define MORPH_TARGET_SLOTS [MAX_MORPH_TARGETS]

// The depth pass and the colour pass place every vertex bit for bit alike: the
// colour pass tests the depth pass's depth for equality.
invariant gl_Position;

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec4 in_color;
layout(location = 2) in vec4 in_tangent;
layout(location = 3) in vec3 in_normal;
layout(location = 4) in vec3 in_uv0;
layout(location = 5) in vec3 in_uv1;
layout(location = 6) in uvec4 in_joints;
layout(location = 7) in vec4 in_weights;
layout(location = 8) in vec4 in_custom;
layout(location = 9) in vec4 in_world0;
layout(location = 10) in vec4 in_world1;
layout(location = 11) in vec4 in_world2;
layout(location = 12) in vec4 in_world3;
layout(location = 13) in vec4 in_instance_color;  // rgb, alpha
layout(location = 14) in float in_highlight;
layout(location = 15) in float in_locked;

// The joint matrices only: joint indices are bounded by the slot count, so the
// block stays within the smallest uniform-block size.
layout(std140, binding = 6) uniform SkeletonBlock {
    mat4 joints[JOINT_SLOTS];
} skeleton;

layout(std140, binding = 7) uniform MorphWeightsBlock {
    vec4 weights[MORPH_TARGET_SLOTS];  // weight i in weights[i].x
    uint count;
} morph;

// Four texels per vertex and target layer: position, normal and tangent offsets, then one unused.
layout(binding = 16) uniform sampler2DArray morph_targets;

struct WorldSurface {
    vec4 position;  // world space, w 1
    vec3 normal;
    vec4 tangent;   // xyz world space, w the bitangent's sign
};

vec4 morph_texel(int vertex, int part, int layer, int width) {
    const int texel = vertex * 4 + part;
    return texelFetch(morph_targets, ivec3(texel % width, texel / width, layer), 0);
}

WorldSurface world_surface() {
    vec3 position = in_position;
    vec3 normal = in_normal;
    vec3 tangent = in_tangent.xyz;

    // Never more layers than the texture has, nor more than the weights block holds.
    const ivec3 morph_size = textureSize(morph_targets, 0);
    const uint layers = min(min(morph.count, uint(morph_size.z)), uint(MORPH_TARGET_SLOTS));
    for (uint i = 0u; i < layers; ++i) {
        const float w = morph.weights[i].x;
        if (w == 0.0) continue;
        position += w * morph_texel(gl_VertexID, 0, int(i), morph_size.x).xyz;
        normal += w * morph_texel(gl_VertexID, 1, int(i), morph_size.x).xyz;
        tangent += w * morph_texel(gl_VertexID, 2, int(i), morph_size.x).xyz;
    }

    mat4 skin = mat4(1.0);
    if (dot(in_weights, vec4(1.0)) > 0.0) {
        skin = mat4(0.0);
        for (int j = 0; j < 4; ++j) skin += in_weights[j] * skeleton.joints[min(in_joints[j], uint(JOINT_SLOTS - 1))];
    }

    const mat4 model = mat4(in_world0, in_world1, in_world2, in_world3) * skin;
    const mat3 normal_matrix = transpose(inverse(mat3(model)));
    WorldSurface s;
    s.position = model * vec4(position, 1.0);
    s.normal = normalize(normal_matrix * normal);
    s.tangent = vec4(normalize(mat3(model) * tangent), in_tangent.w);
    return s;
}
