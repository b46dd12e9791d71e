#pragma once
// How a scene object is loaded (SceneObjectOptions) and the JSON form of the
// flags its node gets (NodeSettings).

#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "helper/json/record.hpp"
#include "state/project/physics_settings.hpp"
#include "state/scene/node_settings.hpp"

namespace tavik {

struct SceneObjectOptions {
    // None leaves the model file's own "reuse_materials_by_name" extra alone.
    std::optional<bool> reuse_materials_by_name;
    std::optional<glm::vec3> color;  // checked on reading, not used by the loader
    NodeSettings settings;
};

// The stored keys the converter also writes (it stores partial records whose
// other keys take their defaults).
namespace node_settings_keys {
inline constexpr std::string_view visible = "visible";
inline constexpr std::string_view pickable = "pickable";
inline constexpr std::string_view collision = "collision";
inline constexpr std::string_view camera_collision = "camera_collision";
}  // namespace node_settings_keys
namespace object_options_keys {
inline constexpr std::string_view settings = "settings";
}  // namespace object_options_keys

// The stored fields, in their order. Read settings are marked as not generated
// in code (the runtime flag).
const json::RecordForm<NodeSettings>& record_form(const NodeSettings*);
const json::RecordForm<SceneObjectOptions>& record_form(const SceneObjectOptions*);

}  // namespace tavik
