// The camera and the scene-wide values every scene-geometry shader reads
// (light/camera/scene group). Depth is already in the GPU's 0..1 range, and
// reversed with reverse-Z, in view_projection.
layout(std140, binding = 1) uniform CameraBlock {
    mat4 view;
    mat4 projection;
    mat4 view_projection;
    vec4 position;  // xyz, 1
} camera;

layout(std140, binding = 2) uniform SceneBlock {
    vec4 fog_color_density;  // rgb, density
    vec4 fog_range;          // start, end, fog on (1) or off (0), shadow max distance
    vec4 tone;               // ssao strength, reverse-Z (1 or 0), gamma (0: sRGB), exposure
    vec4 environment;        // image-based diffuse intensity, picture bound (1) or not (0), 0, 0
} scene;
