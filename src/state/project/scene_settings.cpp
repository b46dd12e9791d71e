/*
 * Ties the SceneSettings members to their stored keys: max_lights must be in the file, while
 * gamma, exposure and the diffuse intensity may be left out.
 */
#include "state/project/scene_settings.hpp"

namespace tavik {

const json::RecordForm<SceneSettings>& record_form(const SceneSettings*) {
    using namespace json;
    static const RecordForm<SceneSettings> form("SceneSettings", {
        required("max_lights", &SceneSettings::max_lights),
        with_default("gamma", &SceneSettings::gamma),
        with_default("exposure", &SceneSettings::exposure),
        with_default("ibl_diffuse_intensity", &SceneSettings::ibl_diffuse_intensity),
    });
    return form;
}

}  // namespace tavik
