#pragma once
// The light and camera records of scene files. Both get fresh ids when a
// scene is built; the stored ids are never used.

#include <array>
#include <optional>
#include <string_view>

#include "helper/json/cursor.hpp"
#include "helper/json/record.hpp"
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

// The stored keys, which the converter writes too.
namespace light_keys {
inline constexpr std::string_view id = "id";
inline constexpr std::string_view uuid = "uuid";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view enabled = "enabled";
inline constexpr std::string_view tags = "tags";
inline constexpr std::string_view pos = "pos";
inline constexpr std::string_view dir = "dir";
inline constexpr std::string_view color = "color";
inline constexpr std::string_view ground_color = "ground_color";
inline constexpr std::string_view intensity = "intensity";
inline constexpr std::string_view range = "range";
inline constexpr std::string_view distance_based_intensity = "distance_based_intensity";
inline constexpr std::string_view max_angle = "max_angle";
inline constexpr std::string_view light_type = "light_type";
inline constexpr std::string_view cast_shadow = "cast_shadow";
inline constexpr std::string_view shadow_bias = "shadow_bias";
inline constexpr std::string_view shadow_strength = "shadow_strength";
}  // namespace light_keys
namespace camera_keys {
inline constexpr std::string_view id = "id";
inline constexpr std::string_view uuid = "uuid";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view enabled = "enabled";
inline constexpr std::string_view data = "data";
inline constexpr std::string_view tags = "tags";
inline constexpr std::string_view controller = "controller";
inline constexpr std::string_view node = "node";
}  // namespace camera_keys

// The stored fields of a light, in their order.
const json::RecordForm<Light>& record_form(const Light*);

namespace scene_records {

Result<Light> read_light(const json::Cursor& at);

// A camera and its stored controller value (none when missing or null); the
// node stays an unresolved uuid text until the scene links it.
struct CameraRecord {
    Camera camera;
    std::optional<json::Value> controller;
};
Result<CameraRecord> read_camera(const json::Cursor& at);

// The stored fields of a camera, in their order.
const json::RecordForm<CameraRecord>& record_form(const CameraRecord*);

}  // namespace scene_records

}  // namespace tavik
