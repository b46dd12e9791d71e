#include "state/scene/scene_controller/scene_controller_json.hpp"

#include <fmt/format.h>

#include "helper/json/record.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"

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

namespace scene_controller_json {

Result<std::unique_ptr<SceneController>> read_scene_controller(const json::Cursor& at) {
    return scene_controller_registry::registry().json_table().read(at);
}

Result<json::Value> write_scene_controller(const SceneController& controller) {
    if (const auto* kind = scene_controller_registry::registry().json_table().find(controller.tag_name()))
        return kind->write(controller);
    return Error(fmt::format("scene controller json: no writer for controllers of kind `{}`", controller.tag_name()));
}

}  // namespace scene_controller_json
}  // namespace tavik
