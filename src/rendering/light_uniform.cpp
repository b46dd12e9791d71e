/*
 * Turns scene lights into the fixed records the shaders read. pack_lights cuts the list to the
 * buffer's capacity and passes each remaining light to make_light_uniform, which normalises the
 * direction and, for a sun, first scales colour and intensity by sun_tint. No state is kept
 * between calls.
 */
#include "rendering/light_uniform.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::light_uniform";

glm::vec3 unit_direction(glm::vec3 direction) {
    const float length = glm::length(direction);
    // The negated test also catches NaN; dividing by a zero or infinite length would put unusable
    // values in the record.
    if (!(length > 0.0f) || !std::isfinite(length)) return {0.0f, -1.0f, 0.0f};
    return direction / length;
}

void put(float (&out)[3], glm::vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

SunTint sun_tint(glm::vec3 direction) {
    const glm::vec3 d = unit_direction(direction);
    // The direction points away from the sun, so -d.y is the sine of its elevation: 1 overhead, 0
    // at the horizon and below.
    const float e = std::clamp(-d.y, 0.0f, 1.0f);
    SunTint tint;
    // The pieces meet at their limits, so the colour does not jump: both sides give 0.65 and 0.35
    // at 0.15, and 0.98 and 0.93 at 0.45.
    if (e < 0.15f) {
        const float s = e / 0.15f;
        tint.color_factor = {1.0f, 0.35f + 0.3f * s, 0.1f + 0.25f * s};
    } else if (e < 0.45f) {
        const float s = (e - 0.15f) / 0.3f;
        tint.color_factor = {1.0f, 0.65f + 0.33f * s, 0.35f + 0.58f * s};
    } else {
        tint.color_factor = {1.0f, 0.98f, 0.93f};
    }
    // Uses d.y itself, not the clamped e, so the fade runs on below the horizon: full at d.y =
    // -0.05, half at 0, none from 0.05.
    tint.intensity_factor = std::clamp((0.05f - d.y) / 0.1f, 0.0f, 1.0f);
    return tint;
}

LightUniform make_light_uniform(const Light& light) {
    // The shadow view fields are not set here and keep their "none" defaults.
    LightUniform u;
    glm::vec3 color = light.color;
    float intensity = light.intensity;
    if (light.light_type == LightType::Sun) {
        const SunTint tint = sun_tint(light.dir);
        color *= tint.color_factor;
        intensity *= tint.intensity_factor;
    }
    put(u.position, light.pos);
    u.range = light.range;
    put(u.direction, unit_direction(light.dir));
    u.intensity = intensity;
    put(u.color, color);
    u.light_type = static_cast<std::uint32_t>(light.light_type);
    put(u.ground_color, light.ground_color);
    u.max_angle = light.max_angle;
    u.shadow_bias = light.shadow_bias;
    u.shadow_strength = light.shadow_strength;
    u.cast_shadow = light.cast_shadow ? 1u : 0u;
    u.distance_based_intensity = light.distance_based_intensity ? 1u : 0u;
    u.enabled = light.enabled ? 1u : 0u;
    return u;
}

std::vector<LightUniform> pack_lights(std::span<const LightEntry> lights, std::uint32_t capacity) {
    if (lights.size() > capacity)
        log_warning(log_target, "lights: {} lights, {} supported; the others are not drawn", lights.size(), capacity);
    const std::size_t count = std::min<std::size_t>(lights.size(), capacity);
    std::vector<LightUniform> out;
    out.reserve(count);
    // Disabled lights are packed too, with `enabled` at 0, so record i still belongs to light i of
    // the list.
    for (std::size_t i = 0; i < count; ++i) out.push_back(make_light_uniform(lights[i].light));
    return out;
}

}  // namespace tavik
