/*
 * Reads and writes camera controllers as JSON through the kind table of the controller family's
 * registry, so no concrete controller is named here. Reading leaves the choice of kind to the
 * table, while writing looks up the entry by the controller's own tag name.
 */
#include "state/scene/camera_controller/camera_controller_json.hpp"

#include <fmt/format.h>

#include "helper/json/record.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"

namespace tavik {

const json::RecordForm<CameraControllerBase>& record_form(const CameraControllerBase*) {
    using namespace json;
    // Built once on the first call, so the returned reference stays valid. The unnamed pointer
    // parameter only selects the overload.
    static const RecordForm<CameraControllerBase> form("CameraControllerBase", {
        required("is_enabled", &CameraControllerBase::is_enabled),
        required("name", &CameraControllerBase::name),
        required("icon", &CameraControllerBase::icon),
    });
    return form;
}

namespace camera_controller_json {

using Controller = std::unique_ptr<CameraController>;

Result<Controller> read_camera_controller(const json::Cursor& at) {
    return CameraControllerFamily::registry().json_table().read(at);
}

bool is_stored_kind(std::string_view tag) {
    return CameraControllerFamily::registry().json_table().find(tag) != nullptr;
}

Result<json::Value> write_camera_controller(const CameraController& controller) {
    // The same lookup as in is_stored_kind; a kind without an entry gives an error.
    if (const auto* kind = CameraControllerFamily::registry().json_table().find(controller.tag_name()))
        return kind->write(controller);
    return Error(fmt::format("camera controller json: no writer for controllers of kind `{}`", controller.tag_name()));
}

}  // namespace camera_controller_json
}  // namespace tavik
