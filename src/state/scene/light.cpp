/*
 * Builds lights through one factory per type, each calling the private constructor for identity
 * and type and then filling in the fields that type takes. Fields a factory does not set keep the
 * defaults of the struct, so a directional light has a range of 0.
 */
#include "state/scene/light.hpp"

#include "helper/hash.hpp"
#include "state/common/id_manager.hpp"

namespace tavik {

// Every light built here draws a new id and uuid, so two lights with equal settings remain
// distinct; copying a Light copies both.
Light::Light(std::string light_name, LightType type)
    : id(id_manager::next_id(id_manager::IdKind::Light)),
      uuid(Uuid::v4().to_string()),
      name(std::move(light_name)),
      light_type(type) {}

Light Light::new_directional(std::string name, glm::vec3 pos, glm::vec3 dir, glm::vec3 color, float intensity) {
    Light light(std::move(name), LightType::Directional);
    light.pos = pos;
    light.dir = dir;
    light.color = color;
    light.intensity = intensity;
    return light;
}

Light Light::new_point(std::string name, glm::vec3 pos, glm::vec3 color, float intensity, float range) {
    Light light(std::move(name), LightType::Point);
    light.pos = pos;
    // A fixed unit vector replaces the struct's zero default, so the direction has a usable
    // length.
    light.dir = glm::vec3(0.0f, -1.0f, 0.0f);
    light.color = color;
    light.intensity = intensity;
    light.range = range;
    return light;
}

Light Light::new_spot(std::string name, glm::vec3 pos, glm::vec3 dir, glm::vec3 color, float max_angle,
                      float intensity, float range) {
    Light light(std::move(name), LightType::Spot);
    light.pos = pos;
    light.dir = dir;
    light.color = color;
    light.max_angle = max_angle;
    light.intensity = intensity;
    light.range = range;
    return light;
}

Light Light::new_hemispheric(std::string name, glm::vec3 dir, glm::vec3 color, glm::vec3 ground_color,
                             float intensity) {
    Light light(std::move(name), LightType::Hemispheric);
    light.dir = dir;
    light.color = color;
    light.ground_color = ground_color;
    light.intensity = intensity;
    // Overrides the struct's default of true; the other factories leave shadows on.
    light.cast_shadow = false;
    return light;
}

}  // namespace tavik
