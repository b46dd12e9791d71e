/*
 * Converts scene controllers to and from JSON by passing each one to the registered kind its tag
 * names, so no concrete controller type appears here. The header shared by the kinds has its own
 * record form, and a scene's list is built by writing its controllers one at a time.
 */
#include "state/scene/scene_controller/scene_controller_json.hpp"

#include <fmt/format.h>

#include "helper/json/record.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"

namespace tavik {

const json::RecordForm<SceneControllerBase>& record_form(const SceneControllerBase*) {
    using namespace json;
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const RecordForm<SceneControllerBase> form("SceneControllerBase", {
        required("is_enabled", &SceneControllerBase::is_enabled),
        required("name", &SceneControllerBase::name),
        with_default("phase", &SceneControllerBase::phase),  // none: before physics
    });
    return form;
}

namespace scene_controller_json {

Result<std::unique_ptr<SceneController>> read_scene_controller(const json::Cursor& at) {
    return SceneControllerFamily::registry().json_table().read(at);
}

Result<json::Value> write_scene_controller(const SceneController& controller) {
    if (const auto* kind = SceneControllerFamily::registry().json_table().find(controller.tag_name()))
        return kind->write(controller);
    return Error(fmt::format("scene controller json: no writer for controllers of kind `{}`", controller.tag_name()));
}

Result<json::Array> write_scene_controllers(const Scene& scene) {
    json::Array list;
    for (const auto& controller : scene.controllers) {
        auto value = write_scene_controller(*controller);
        // One failure gives up the whole list rather than returning it with a controller left out.
        if (!value) return value.error();
        list.push_back(std::move(*value));
    }
    // Unread entries move to the end: A, unreadable X, B is written as A, B, X.
    list.insert(list.end(), scene.unread_controllers.begin(), scene.unread_controllers.end());
    return list;
}

}  // namespace scene_controller_json
}  // namespace tavik
