#include "state/scene/camera_controller/camera_controller_json.hpp"

#include "helper/json/record.hpp"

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

}  // namespace tavik
