// The scene's environment picture, an equirectangular (latitude-longitude)
// image with its mip levels (see src/rendering/environment.hpp for how it is
// used). Its group is bound in the colour pass only.
layout(binding = 17) uniform sampler2D environment_map;

const float ENVIRONMENT_PI = 3.14159265358979;

// Where direction `d` (unit) falls in the picture: the top row straight up,
// u running once round the horizon.
vec2 environment_uv(vec3 d) {
    return vec2(atan(d.z, d.x) / (2.0 * ENVIRONMENT_PI) + 0.5, acos(clamp(d.y, -1.0, 1.0)) / ENVIRONMENT_PI);
}

// Linear radiance seen along `d` at a mip level. Levels are explicit: the
// horizon's seam would give implicit derivatives a jump.
vec3 environment_radiance(vec3 d, float level) { return textureLod(environment_map, environment_uv(d), level).rgb; }

float environment_top_level() { return float(textureQueryLevels(environment_map) - 1); }
