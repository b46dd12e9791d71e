// The last step of every colour written to the frame: exposure, then the
// scene's gamma or, without one, sRGB encoding for the linear surface.
vec3 srgb_encode(vec3 linear) {
    const vec3 c = clamp(linear, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

vec3 encode_output(vec3 linear) {
    const float exposure = scene.tone.w > 0.0 ? scene.tone.w : 1.0;
    const vec3 exposed = linear * exposure;
    const float gamma = scene.tone.z;
    return gamma > 0.0 ? pow(clamp(exposed, 0.0, 1.0), vec3(1.0 / gamma)) : srgb_encode(exposed);
}
