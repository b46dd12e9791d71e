#pragma once
// SceneSettings: a scene's light count and optional tone values, kept by the
// scene and read by the renderer.

#include <cstdint>
#include <optional>

#include "helper/json/codec.hpp"

namespace tavik {

struct SceneSettings {
    std::uint32_t max_lights = 10;  // required in files
    std::optional<float> gamma;
    std::optional<float> exposure;
    std::optional<float> ibl_diffuse_intensity;

    bool operator==(const SceneSettings&) const = default;
};

template <>
struct json::Codec<SceneSettings> {
    static Result<SceneSettings> read(const Cursor& at);
    static Value write(const SceneSettings& settings);
};

}  // namespace tavik
