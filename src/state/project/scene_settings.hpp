#pragma once
// SceneSettings: a scene's light count and optional tone values, kept by the
// scene and read by the renderer.

#include <cstdint>
#include <optional>

#include "helper/json/record.hpp"

namespace tavik {

struct SceneSettings {
    std::uint32_t max_lights = 10;  // required in files
    std::optional<float> gamma;
    std::optional<float> exposure;
    std::optional<float> ibl_diffuse_intensity;

    bool operator==(const SceneSettings&) const = default;
};

// The stored fields, in their order.
const json::RecordForm<SceneSettings>& record_form(const SceneSettings*);

}  // namespace tavik
