#pragma once
// LightUniform: the 112-byte record of one light in the lights buffer (the
// std140 struct `LightRecord` of resources/shader/common/lights.glsl), and the
// packing of a scene's lights into that buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/light.hpp"

namespace tavik {

struct LightUniform {
    float position[3]{};
    float range = 0.0f;
    float direction[3]{};  // unit length; straight down for a zero direction
    float intensity = 0.0f;
    float color[3]{};
    std::uint32_t light_type = 0;  // LightType
    float ground_color[3]{};
    float max_angle = 0.0f;  // half-angle of a spot's cone, radians
    float shadow_bias = 0.0f;
    float shadow_strength = 0.0f;
    std::uint32_t cast_shadow = 0;
    std::uint32_t distance_based_intensity = 0;
    std::uint32_t first_shadow_view = 0xFFFFFFFF;  // none
    std::uint32_t shadow_view_count = 0;
    std::uint32_t enabled = 0;
    std::uint32_t padding[5]{};
};
static_assert(sizeof(LightUniform) == 112);

// A sun's colour factor and intensity factor for the elevation of its direction:
// red dawn light near the horizon, none below it.
struct SunTint {
    glm::vec3 color_factor{1.0f};
    float intensity_factor = 1.0f;
};
SunTint sun_tint(glm::vec3 direction);

LightUniform make_light_uniform(const Light& light);

// The first `capacity` lights of the list; a surplus is dropped with a warning
// naming the number of lights supported.
std::vector<LightUniform> pack_lights(std::span<const LightEntry> lights, std::uint32_t capacity);

}  // namespace tavik
