#pragma once
// JSON form of the camera-controller header.

#include "helper/json/codec.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"

namespace tavik {

template <>
struct json::Codec<CameraControllerBase> {
    static Result<CameraControllerBase> read(const Cursor& at);
    static Value write(const CameraControllerBase& base);
};

}  // namespace tavik
