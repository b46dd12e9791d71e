#include "state/scene/camera_controller/camera_controller_json.hpp"

#include <fmt/format.h>

#include "helper/fatal.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_controller/path_controller_json.hpp"

namespace tavik {

Result<CameraControllerBase> json::Codec<CameraControllerBase>::read(const Cursor& at) {
    ObjectReader r(at, "CameraControllerBase");
    CameraControllerBase base;
    base.is_enabled = r.required<bool>("is_enabled");
    base.name = r.required<std::string>("name");
    base.icon = r.required<std::string>("icon");
    return r.finish(std::move(base));
}

json::Value json::Codec<CameraControllerBase>::write(const CameraControllerBase& base) {
    return ObjectWriter().field("is_enabled", base.is_enabled).field("name", base.name).field("icon", base.icon).finish();
}

namespace camera_controller_json {

namespace {

using Controller = std::unique_ptr<CameraController>;

template <typename T, json::Value (*Write)(const T&)>
json::Value write_as(const CameraController& controller) {
    const T* typed = dynamic_cast<const T*>(&controller);
    if (typed == nullptr) fatal(fmt::format("camera controller json: `{}` is no {}", controller.tag_name(), T::tag));
    return Write(*typed);
}

// Every camera controller this engine stores; a kind joins by adding its line.
const json::KindTable<Controller, CameraController>& kinds() {
    static const json::KindTable<Controller, CameraController> table("CameraController", {
        {PathController::tag, &read_path_controller, &write_as<PathController, &write_path_controller>},
    });
    return table;
}

}  // namespace

Result<Controller> read_camera_controller(const json::Cursor& at) { return kinds().read(at); }

bool is_stored_kind(std::string_view tag) { return kinds().find(tag) != nullptr; }

Result<json::Value> write_camera_controller(const CameraController& controller) {
    if (const auto* kind = kinds().find(controller.tag_name())) return kind->write(controller);
    return Error(fmt::format("camera controller json: no writer for controllers of kind `{}`", controller.tag_name()));
}

}  // namespace camera_controller_json
}  // namespace tavik
