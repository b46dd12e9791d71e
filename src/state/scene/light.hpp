#pragma once
// Light: a scene light, owned by its scene (not a node). One constructor per
// light type sets the defaults every new light gets: enabled, shadow bias
// 0.0001, shadow strength 0.7, no distance-based intensity.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "state/common/tag_data.hpp"

namespace tavik {

enum class LightType : std::uint8_t { Directional = 0, Point = 1, Spot = 2, Hemispheric = 3, Sun = 4 };

struct Light {
    std::uint32_t id = 0;
    std::string uuid;
    std::string name;
    bool enabled = true;
    Tags tags;
    glm::vec3 pos{0.0f};
    glm::vec3 dir{0.0f};
    glm::vec3 color{0.0f};
    glm::vec3 ground_color{0.0f};
    float intensity = 0.0f;
    float range = 0.0f;
    bool distance_based_intensity = false;
    float max_angle = 0.0f;
    LightType light_type = LightType::Directional;
    bool cast_shadow = true;
    float shadow_bias = 0.0001f;
    float shadow_strength = 0.7f;

    static Light new_directional(std::string name, glm::vec3 pos, glm::vec3 dir, glm::vec3 color, float intensity);
    // Points straight down, whatever the caller wants.
    static Light new_point(std::string name, glm::vec3 pos, glm::vec3 color, float intensity, float range);
    static Light new_spot(std::string name, glm::vec3 pos, glm::vec3 dir, glm::vec3 color, float max_angle,
                          float intensity, float range);
    // Sits at the origin and casts no shadow.
    static Light new_hemispheric(std::string name, glm::vec3 dir, glm::vec3 color, glm::vec3 ground_color,
                                 float intensity);

private:
    Light(std::string name, LightType type);
};

// A scene's entry for one light; the renderer owns the meaning of the flag.
struct LightEntry {
    Light light;
    std::uint8_t flag = 0;
};

}  // namespace tavik
