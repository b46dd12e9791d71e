#include "state/project/scene_records.hpp"

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_json.hpp"
#include "state/scene/components/component_json.hpp"

namespace tavik::scene_records {

Result<Light> read_light(const json::Cursor& at) {
    json::ObjectReader r(at, "Light");
    auto id = r.required<std::uint32_t>("id");
    auto uuid = r.required<std::string>("uuid");
    auto name = r.required<std::string>("name");
    auto enabled = r.required<bool>("enabled");
    auto tags = r.required<Tags>("tags");
    auto pos = r.required<glm::vec3>("pos");
    auto dir = r.required<glm::vec3>("dir");
    auto color = r.required<glm::vec3>("color");
    auto ground_color = r.required<glm::vec3>("ground_color");
    auto intensity = r.required<float>("intensity");
    auto range = r.required<float>("range");
    auto distance_based_intensity = r.required<bool>("distance_based_intensity");
    auto max_angle = r.required<float>("max_angle");
    auto light_type = r.required<LightType>("light_type");
    auto cast_shadow = r.optional("cast_shadow", true);
    auto shadow_bias = r.optional("shadow_bias", 0.0001f);
    auto shadow_strength = r.optional("shadow_strength", 0.7f);
    if (auto s = r.finish(); !s) return s.error();
    Light light = Light::new_directional(name, pos, dir, color, intensity);
    light.id = id;
    light.uuid = std::move(uuid);
    light.enabled = enabled;
    light.tags = std::move(tags);
    light.ground_color = ground_color;
    light.range = range;
    light.distance_based_intensity = distance_based_intensity;
    light.max_angle = max_angle;
    light.light_type = light_type;
    light.cast_shadow = cast_shadow;
    light.shadow_bias = shadow_bias;
    light.shadow_strength = shadow_strength;
    return light;
}

Result<CameraRecord> read_camera(const json::Cursor& at) {
    json::ObjectReader r(at, "Camera");
    auto id = r.required<std::uint32_t>("id");
    auto uuid = r.required<std::string>("uuid");
    auto name = r.required<std::string>("name");
    auto enabled = r.required<bool>("enabled");
    auto data = r.required<CameraData>("data");
    auto tags = r.required<Tags>("tags");
    auto controller = r.optional<json::Value>("controller");
    auto node = r.required<std::optional<std::string>>("node");
    if (auto s = r.finish(); !s) return s.error();
    CameraRecord record{Camera(name), std::move(controller)};
    record.camera.id = id;
    record.camera.uuid = std::move(uuid);
    record.camera.enabled = enabled;
    record.camera.data = data;
    record.camera.tags = std::move(tags);
    if (node) record.camera.node = RefOrValue<NodeItem>::id(*node);
    return record;
}

}  // namespace tavik::scene_records
