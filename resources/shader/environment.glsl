#version 450
// The background of a scene with an environment picture: one triangle over
// the viewport, each fragment showing the picture along its view ray.
#include "common/frame.glsl"

#ifdef VERTEX_SHADER
layout(location = 0) out vec3 v_direction;

void vs_main() {
    const vec2 ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // Two points of the ray through this corner: on the near plane and halfway
    // in depth. Both planes are flat in clip space, so their difference
    // interpolates exactly; orthographic cameras work alike.
    const mat4 unproject = inverse(camera.view_projection);
    const float near_depth = scene.tone.y > 0.0 ? 1.0 : 0.0;
    const vec4 near_point = unproject * vec4(ndc, near_depth, 1.0);
    const vec4 mid_point = unproject * vec4(ndc, 0.5, 1.0);
    v_direction = mid_point.xyz / mid_point.w - near_point.xyz / near_point.w;
    gl_Position = vec4(ndc, 0.5, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
#include "common/environment.glsl"
#include "common/output.glsl"

layout(location = 0) in vec3 v_direction;
layout(location = 0) out vec4 out_color;

void fs_main() { out_color = vec4(encode_output(environment_radiance(normalize(v_direction), 0.0)), 1.0); }
#endif
