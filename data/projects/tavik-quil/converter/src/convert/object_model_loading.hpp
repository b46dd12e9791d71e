#pragma once
// Loading the legacy models of a level's game objects: each named model file is
// read once per level (a failure too is remembered, so it is reported once),
// its texture pages shifted as the game shifts them for some object families.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/objects.hpp"
#include "core/report.hpp"
#include "dravon/fob.hpp"

namespace dravon_converter::objects {

// Per model path: its index in the level's model list, or none when it could
// not be loaded.
using ModelCache = std::map<std::string, std::optional<std::size_t>>;

// For each model path (relative to `models_root`, found in any letter case):
// its index in `level.models`, loading it into `level` on first use. A missing
// or unreadable file is a warning and gives none. A `page_offset` other than 0
// is added to the textured, not animated pages of a freshly loaded model.
std::vector<std::optional<std::size_t>> load_object_models(std::span<const std::string> model_paths,
                                                           std::int32_t page_offset, ModelCache& cache,
                                                           const std::filesystem::path& models_root,
                                                           LevelObjects& level, const Reporter& reporter);

// The level's `.fob` objects with the models of their types loaded from the
// legacy game folder, each model once.
LevelObjects object_models(std::vector<reader::ObjectRecord> objects, std::string_view level_name,
                           const std::filesystem::path& game_dir, const Reporter& reporter);

}  // namespace dravon_converter::objects
