#pragma once
// The light and camera records of scene files. Both get fresh ids when a
// scene is built; the stored ids are never used.

#include <array>
#include <optional>
#include <string_view>

#include "helper/json/codec.hpp"
#include "helper/json/cursor.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/light.hpp"

namespace tavik {

template <>
struct json::EnumNames<LightType> {
    static constexpr std::string_view type = "LightType";
    static constexpr std::array<std::string_view, 5> names{"Directional", "Point", "Spot", "Hemispheric", "Sun"};
};

namespace scene_records {

Result<Light> read_light(const json::Cursor& at);

// A camera and its stored controller value (none when missing or null); the
// node stays an unresolved uuid text until the scene links it.
struct CameraRecord {
    Camera camera;
    std::optional<json::Value> controller;
};
Result<CameraRecord> read_camera(const json::Cursor& at);

}  // namespace scene_records

}  // namespace tavik
