#version 450
#extension GL_ARB_shader_draw_parameters : require
// Debug volumes: each vertex entry point makes its shape's lines from one
// instance record, six vertices (two triangles) a line, widened across the
// screen to a few pixels. Lines behind scene geometry draw in the hidden pass,
// fainter.
#include "common/frame.glsl"

#ifdef VERTEX_SHADER
const float PI = 3.14159265358979;

layout(std430, binding = 0) readonly buffer DebugVolumeBlock {
    float values[];  // 24 per instance; the layout is in debug_volume_lists.hpp
} volumes;

layout(std140, binding = 10) uniform DebugViewBlock {
    vec2 viewport_size;  // pixels
    float line_half_width;  // pixels
} debug_view;

layout(location = 0) out vec4 v_color;

uint record_base() { return uint(gl_BaseInstanceARB + gl_InstanceID) * 24u; }
float value(uint i) { return volumes.values[record_base() + i]; }
vec3 vector_at(uint i) { return vec3(value(i), value(i + 1u), value(i + 2u)); }

// The shape's local axes; zero axes are the world's.
mat3 local_axes() {
    vec3 x = vector_at(6u);
    vec3 y = vector_at(9u);
    if (dot(x, x) == 0.0 || dot(y, y) == 0.0) return mat3(1.0);
    x = normalize(x);
    y = normalize(y - x * dot(x, y));
    return mat3(x, y, cross(x, y));
}

// Two unit vectors at right angles to `axis` and to each other.
void perpendiculars(vec3 axis, out vec3 p, out vec3 q) {
    const vec3 helper = abs(axis.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    p = normalize(cross(axis, helper));
    q = cross(axis, p);
}

vec3 unit_or(vec3 v, vec3 fallback) { return dot(v, v) > 1e-12 ? normalize(v) : fallback; }

// One corner of the screen-space band from a to b: corners 0, 1, 2 and 3, 4, 5
// are its two triangles.
void emit_line(vec3 a, vec3 b, uint corner) {
    vec4 ca = camera.view_projection * vec4(a, 1.0);
    vec4 cb = camera.view_projection * vec4(b, 1.0);
    const float near_w = 1e-4;
    if (ca.w < near_w && cb.w < near_w) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);  // wholly behind the eye: outside the clip volume
        return;
    }
    // A line through the eye's plane is cut where it crosses it.
    if (ca.w < near_w) ca = mix(ca, cb, (near_w - ca.w) / (cb.w - ca.w));
    if (cb.w < near_w) cb = mix(cb, ca, (near_w - cb.w) / (ca.w - cb.w));
    const vec2 pa = ca.xy / ca.w * debug_view.viewport_size;
    const vec2 pb = cb.xy / cb.w * debug_view.viewport_size;
    const vec2 along = unit_or(vec3(pb - pa, 0.0), vec3(1.0, 0.0, 0.0)).xy;
    const vec2 across = vec2(-along.y, along.x) * debug_view.line_half_width * 2.0 / debug_view.viewport_size;
    const bool at_b = corner == 1u || corner == 2u || corner == 4u;
    const float side = (corner == 2u || corner == 4u || corner == 5u) ? 1.0 : -1.0;
    vec4 c = at_b ? cb : ca;
    c.xy += across * side * c.w;
    gl_Position = c;
    v_color = vec4(value(20u), value(21u), value(22u), value(23u));
}

uint line_index() { return uint(gl_VertexID) / 6u; }
uint line_corner() { return uint(gl_VertexID) % 6u; }

vec3 ring_point(uint plane, float angle) {
    const float c = cos(angle), s = sin(angle);
    return plane == 0u ? vec3(c, s, 0.0) : plane == 1u ? vec3(c, 0.0, s) : vec3(0.0, c, s);
}

void vs_box() {
    // Edge e runs along axis e / 4 between corners that differ in that axis only.
    const uint e = line_index();
    const uint axis = e / 4u;
    const uint others = e % 4u;
    vec3 a = vec3(-1.0);
    const uint u = (axis + 1u) % 3u, w = (axis + 2u) % 3u;
    a[u] = (others & 1u) != 0u ? 1.0 : -1.0;
    a[w] = (others & 2u) != 0u ? 1.0 : -1.0;
    vec3 b = a;
    b[axis] = 1.0;
    const mat3 axes = local_axes();
    const vec3 centre = vector_at(0u), half_extents = vector_at(3u);
    emit_line(centre + axes * (a * half_extents), centre + axes * (b * half_extents), line_corner());
}

void vs_sphere() {
    // Three rings of 48 lines.
    const uint i = line_index();
    const uint plane = i / 48u, step = i % 48u;
    const float delta = 2.0 * PI / 48.0;
    const mat3 axes = local_axes();
    const vec3 centre = vector_at(0u);
    const float radius = value(3u);
    emit_line(centre + axes * ring_point(plane, float(step) * delta) * radius,
              centre + axes * ring_point(plane, float(step + 1u) * delta) * radius, line_corner());
}

void vs_capsule() {
    // Rings of 32 at both ends, four sides, and four half rings of 16 closing the ends.
    const uint i = line_index();
    const vec3 a = vector_at(0u), b = vector_at(3u);
    const float r = value(12u);
    const vec3 axis = unit_or(b - a, local_axes()[1]);
    vec3 p, q;
    perpendiculars(axis, p, q);
    vec3 from, to;
    if (i < 64u) {
        const vec3 end = i < 32u ? a : b;
        const float delta = 2.0 * PI / 32.0;
        const float t0 = float(i % 32u) * delta, t1 = float(i % 32u + 1u) * delta;
        from = end + (p * cos(t0) + q * sin(t0)) * r;
        to = end + (p * cos(t1) + q * sin(t1)) * r;
    } else if (i < 68u) {
        const float t = float(i - 64u) * PI * 0.5;
        const vec3 out_dir = p * cos(t) + q * sin(t);
        from = a + out_dir * r;
        to = b + out_dir * r;
    } else {
        const uint arc = (i - 68u) / 16u, step = (i - 68u) % 16u;
        const vec3 end = arc < 2u ? a : b;
        const vec3 away = arc < 2u ? -axis : axis;
        const vec3 side = (arc % 2u) == 0u ? p : q;
        const float delta = PI / 16.0;
        const float t0 = float(step) * delta, t1 = float(step + 1u) * delta;
        from = end + (side * cos(t0) + away * sin(t0)) * r;
        to = end + (side * cos(t1) + away * sin(t1)) * r;
    }
    emit_line(from, to, line_corner());
}

void vs_light() {
    // A small ball of three rings of 24, an arrow along the light's direction
    // (shaft, four head lines, the head's square and one diagonal), and for a
    // spot four lines along its cone.
    const uint i = line_index();
    const vec3 position = vector_at(0u);
    const vec3 dir = unit_or(vector_at(3u), vec3(0.0, -1.0, 0.0));
    const float size = value(12u);
    const float cone = value(13u);
    vec3 p, q;
    perpendiculars(dir, p, q);
    const vec3 head[4] = vec3[4](p, q, -p, -q);
    const vec3 tip = position + dir * size;
    const vec3 head_base = position + dir * size * 0.8;
    vec3 from = position, to = position;
    if (i < 72u) {
        const float delta = 2.0 * PI / 24.0;
        const uint plane = i / 24u, step = i % 24u;
        from = position + ring_point(plane, float(step) * delta) * size * 0.25;
        to = position + ring_point(plane, float(step + 1u) * delta) * size * 0.25;
    } else if (i == 72u) {
        to = tip;
    } else if (i < 77u) {
        from = tip;
        to = head_base + head[i - 73u] * size * 0.1;
    } else if (i < 81u) {
        if (cone > 0.0) to = position + (dir * cos(cone) + head[i - 77u] * sin(cone)) * size * 2.0;
        else {
            from = head_base + head[i - 77u] * size * 0.1;
            to = head_base + head[(i - 76u) % 4u] * size * 0.1;
        }
    } else {
        from = head_base + head[0] * size * 0.1;
        to = head_base + head[2] * size * 0.1;
    }
    emit_line(from, to, line_corner());
}

void vs_camera() {
    // Four lines from the eye to the corners of the far frame, the far and the
    // near frames, and a triangle on top showing which way is up.
    const uint i = line_index();
    const vec3 eye = vector_at(0u);
    const vec3 forward = unit_or(vector_at(3u), vec3(0.0, 0.0, -1.0));
    const vec3 right = unit_or(cross(forward, unit_or(vector_at(6u), vec3(0.0, 1.0, 0.0))), vec3(1.0, 0.0, 0.0));
    const vec3 up = cross(right, forward);
    const float length = value(14u);
    const float half_h = length * tan(clamp(value(12u), 0.01, 3.0) * 0.5);
    const float half_w = half_h * max(value(13u), 0.01);
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
    const vec3 far_centre = eye + forward * length;
    vec3 from, to;
    if (i < 4u) {
        from = eye;
        to = far_centre + right * corners[i].x * half_w + up * corners[i].y * half_h;
    } else if (i < 12u) {
        const float scale = i < 8u ? 1.0 : 0.2;
        const vec3 centre = eye + forward * length * scale;
        const uint k = i % 4u;
        from = centre + (right * corners[k].x * half_w + up * corners[k].y * half_h) * scale;
        to = centre + (right * corners[(k + 1u) % 4u].x * half_w + up * corners[(k + 1u) % 4u].y * half_h) * scale;
    } else {
        const vec3 left_foot = far_centre + up * half_h * 1.1 - right * half_w * 0.5;
        const vec3 right_foot = far_centre + up * half_h * 1.1 + right * half_w * 0.5;
        const vec3 top = far_centre + up * half_h * 1.6;
        from = i == 12u ? left_foot : i == 13u ? top : right_foot;
        to = i == 12u ? top : i == 13u ? right_foot : left_foot;
    }
    emit_line(from, to, line_corner());
}

void vs_segment() { emit_line(vector_at(0u), vector_at(3u), line_corner()); }
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) in vec4 v_color;
layout(location = 0) out vec4 out_color;

void fs_main() {
    // Behind scene geometry a line shows at a third of its strength.
    out_color = HIDDEN_PASS > 0.5 ? vec4(v_color.rgb, v_color.a * 0.35) : v_color;
}
#endif
