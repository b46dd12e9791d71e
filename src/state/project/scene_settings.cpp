#include "state/project/scene_settings.hpp"

#include "helper/json/record.hpp"

namespace tavik::json {

Result<SceneSettings> Codec<SceneSettings>::read(const Cursor& at) {
    ObjectReader r(at, "SceneSettings");
    SceneSettings s{
        .max_lights = r.required<std::uint32_t>("max_lights"),
        .gamma = r.optional<float>("gamma"),
        .exposure = r.optional<float>("exposure"),
        .ibl_diffuse_intensity = r.optional<float>("ibl_diffuse_intensity"),
    };
    return r.finish(s);
}

Value Codec<SceneSettings>::write(const SceneSettings& s) {
    return ObjectWriter()
        .field("max_lights", s.max_lights)
        .field("gamma", s.gamma)
        .field("exposure", s.exposure)
        .field("ibl_diffuse_intensity", s.ibl_diffuse_intensity)
        .finish();
}

}  // namespace tavik::json
