#include "state/scene/scene_controller/scene_controller_json.hpp"

#include "helper/json/record.hpp"

namespace tavik {

Result<SceneControllerBase> json::Codec<SceneControllerBase>::read(const Cursor& at) {
    ObjectReader r(at, "SceneControllerBase");
    SceneControllerBase base;
    base.is_enabled = r.required<bool>("is_enabled");
    base.name = r.required<std::string>("name");
    base.phase = r.optional("phase", ControllerPhase::Pre);
    return r.finish(std::move(base));
}

json::Value json::Codec<SceneControllerBase>::write(const SceneControllerBase& base) {
    return ObjectWriter().field("is_enabled", base.is_enabled).field("name", base.name).field("phase", base.phase).finish();
}

}  // namespace tavik
