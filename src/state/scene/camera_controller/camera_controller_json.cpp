#include "state/scene/camera_controller/camera_controller_json.hpp"

#include <array>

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

struct Kind {
    std::string_view tag;
    Result<Controller> (*read)(const json::Cursor&);
    json::Value (*write)(const CameraController&);
};

template <typename T, json::Value (*Write)(const T&)>
json::Value write_as(const CameraController& controller) {
    const T* typed = dynamic_cast<const T*>(&controller);
    if (typed == nullptr) fatal(fmt::format("camera controller json: `{}` is no {}", controller.tag_name(), T::tag));
    return Write(*typed);
}

// Every camera controller this engine stores; a kind joins by adding its line.
const std::array<Kind, 1> kinds = {{
    {PathController::tag, &read_path_controller, &write_as<PathController, &write_path_controller>},
}};

const json::TagRegistry<Controller>& registry() {
    static json::TagRegistry<Controller> registry("CameraController");
    static const bool filled = [] {
        for (const Kind& kind : kinds) registry.add(std::string(kind.tag), kind.read);
        return true;
    }();
    (void)filled;
    return registry;
}

}  // namespace

Result<Controller> read_camera_controller(const json::Cursor& at) { return registry().read(at); }

Result<json::Value> write_camera_controller(const CameraController& controller) {
    for (const Kind& kind : kinds) {
        if (kind.tag == controller.tag_name()) return kind.write(controller);
    }
    return Error(fmt::format("camera controller json: no writer for controllers of kind `{}`", controller.tag_name()));
}

}  // namespace camera_controller_json
}  // namespace tavik
