#pragma once
// How a scene object is loaded (SceneObjectOptions) and the JSON form of the
// flags its node gets (NodeSettings).

#include <optional>

#include <glm/vec3.hpp>

#include "helper/json/codec.hpp"
#include "state/project/physics_settings.hpp"
#include "state/scene/node_settings.hpp"

namespace tavik {

struct SceneObjectOptions {
    // None leaves the model file's own "reuse_materials_by_name" extra alone.
    std::optional<bool> reuse_materials_by_name;
    std::optional<glm::vec3> color;  // checked on reading, not used by the loader
    NodeSettings settings;
};

// Read settings are marked as not generated in code (the runtime flag).
template <>
struct json::Codec<NodeSettings> {
    static Result<NodeSettings> read(const Cursor& at);
    static Value write(const NodeSettings& settings);
};

template <>
struct json::Codec<SceneObjectOptions> {
    static Result<SceneObjectOptions> read(const Cursor& at);
    static Value write(const SceneObjectOptions& options);
};

}  // namespace tavik
