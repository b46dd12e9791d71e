#version 450
// The occlusion test of a camera: every cull object's world box is projected
// into the camera's view and its nearest depth compared with the farthest
// depth the hierarchical depth buffer holds under the box's screen rectangle,
// read at the level where the rectangle covers at most 2 x 2 texels, with a
// small margin towards visible. The
// result goes into the object's visibility entry and into the instance counts
// of its draw slots: "visible" draws everything visible now, "newly visible"
// what is visible now but was occluded in the previous frame.
#ifdef COMPUTE_SHADER
layout(local_size_x = 64) in;

struct CullObject {
    vec4 bounds_min;  // xyz, 0
    vec4 bounds_max;  // xyz, 0
    uint object_id;
    uint has_bounds;  // 0: always visible
    uint first_slot;
    uint slot_count;
};
struct Visibility {
    uint object_id;
    uint visible;
};
struct DrawSlot {
    uint cull_object;
    uint index_count;
    uint instance_count;
    uint padding;
};
struct DrawArguments {
    uint index_count;
    uint instance_count;
    uint first_index;
    int base_vertex;
    uint first_instance;
};

layout(std430, binding = 0) readonly buffer CullObjects { CullObject objects[]; };
layout(std430, binding = 1) buffer Visibilities { Visibility visibility[]; };
layout(std430, binding = 2) readonly buffer PreviousVisibilities { Visibility prev_visibility[]; };
layout(std430, binding = 3) readonly buffer DrawSlots { DrawSlot slots[]; };
layout(std430, binding = 4) buffer VisibleArguments { DrawArguments visible_args[]; };
layout(std430, binding = 5) buffer NewlyVisibleArguments { DrawArguments newly_visible_args[]; };

layout(std140, binding = 0) uniform CameraBlock {
    mat4 view;
    mat4 projection;
    mat4 view_projection;
    vec4 position;
} camera;

layout(std140, binding = 1) uniform CullParams {
    uint object_count;
    uint slot_count;
} params;

layout(binding = 0) uniform sampler2D hzb;  // every level, read with texelFetch

bool reverse_z() { return REVERSE_Z > 0.5; }
float farther(float a, float b) { return reverse_z() ? min(a, b) : max(a, b); }
float nearer(float a, float b) { return reverse_z() ? max(a, b) : min(a, b); }

bool occluded(vec3 lo, vec3 hi) {
    vec2 uv_min = vec2(1.0e30);
    vec2 uv_max = vec2(-1.0e30);
    float nearest = reverse_z() ? 0.0 : 1.0;
    for (int c = 0; c < 8; ++c) {
        const vec3 corner = vec3((c & 1) != 0 ? hi.x : lo.x, (c & 2) != 0 ? hi.y : lo.y, (c & 4) != 0 ? hi.z : lo.z);
        const vec4 clip = camera.view_projection * vec4(corner, 1.0);
        if (clip.w <= 1.0e-6) return false;  // reaches behind the camera: take it as visible
        const vec3 ndc = clip.xyz / clip.w;
        const vec2 uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);  // row 0 at the top
        uv_min = min(uv_min, uv);
        uv_max = max(uv_max, uv);
        nearest = nearer(nearest, ndc.z);
    }
    if (uv_max.x < 0.0 || uv_max.y < 0.0 || uv_min.x > 1.0 || uv_min.y > 1.0) return true;  // outside the view
    if (reverse_z() ? nearest >= 1.0 : nearest <= 0.0) return false;  // reaches past the near plane

    const ivec2 size0 = textureSize(hzb, 0);
    const ivec2 p_min = clamp(ivec2(floor(uv_min * vec2(size0))), ivec2(0), size0 - 1);
    const ivec2 p_max = clamp(ivec2(floor(uv_max * vec2(size0))), ivec2(0), size0 - 1);
    const int levels = textureQueryLevels(hzb);
    int level = 0;
    while (level < levels - 1 && (((p_max.x >> level) - (p_min.x >> level)) > 1 ||
                                  ((p_max.y >> level) - (p_min.y >> level)) > 1))
        ++level;
    const ivec2 size = textureSize(hzb, level);
    const ivec2 a = min(p_min >> level, size - 1);
    const ivec2 b = min(p_max >> level, size - 1);
    float far_depth = reverse_z() ? 1.0 : 0.0;
    for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) far_depth = farther(far_depth, texelFetch(hzb, ivec2(x, y), level).r);
    // Only clearly behind counts: the rasterised depth of the occluders differs
    // from the projected one by rounding, and a box on an occluder's surface stays visible.
    const float margin = 1.0e-6 + 1.0e-4 * abs(far_depth);
    return reverse_z() ? nearest < far_depth - margin : nearest > far_depth + margin;
}

void main() {
    const uint i = gl_GlobalInvocationID.x;
    if (i >= params.object_count || i >= uint(objects.length()) || i >= uint(visibility.length())) return;
    const CullObject object = objects[i];
    const bool visible = object.has_bounds == 0u || !occluded(object.bounds_min.xyz, object.bounds_max.xyz);
    const bool was_visible = i >= uint(prev_visibility.length()) || prev_visibility[i].visible != 0u;
    visibility[i] = Visibility(object.object_id, visible ? 1u : 0u);
    const uint end = min(object.first_slot + object.slot_count,
                         min(uint(slots.length()), min(uint(visible_args.length()), uint(newly_visible_args.length()))));
    for (uint s = object.first_slot; s < end; ++s) {
        const DrawSlot slot = slots[s];
        visible_args[s] = DrawArguments(slot.index_count, visible ? slot.instance_count : 0u, 0u, 0, 0u);
        newly_visible_args[s] =
            DrawArguments(slot.index_count, visible && !was_visible ? slot.instance_count : 0u, 0u, 0, 0u);
    }
}
#endif
