#pragma once
// The playable piano of a level: recognised by its key-zone triggers in the
// level's .tri file, written as one flat, invisible shape per key in
// objects/piano.glb, with a scene entry whose extras carry the keyboard's
// layout, its trigger boxes and its sound.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "glb/glb_builder.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::effects {

// Piano-local metres: x along the keyboard, z from the front edge (0) back.
struct KeyRectangle {
    float x_min = 0.0f;
    float x_max = 0.0f;
    float z_min = 0.0f;
    float z_max = 0.0f;
};

// The key's material, mesh and node (centred on its rectangles, facing up); the node's index.
std::uint32_t add_piano_key(glb::GlbBuilder& glb, std::string_view name, std::span<const KeyRectangle> rectangles,
                            std::uint32_t rgb, bool mirrored);

}  // namespace dravon_converter::effects

namespace dravon_converter {

// The piano's scene entry; none (nothing written or reported) for a level
// without a .tri file or without key-zone triggers.
tavik::Result<std::optional<tavik::json::Object>> convert_piano(const std::filesystem::path& level_folder,
                                                                std::string_view level_name,
                                                                const std::optional<std::string>& piano_sound,
                                                                const ConvertSettings& settings,
                                                                const Reporter& reporter);

}  // namespace dravon_converter
