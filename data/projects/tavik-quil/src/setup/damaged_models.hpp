#pragma once
// The converted models a race needs that are gone or damaged: each converted
// level's model and the start car every level places. A scene file alone is
// no race: without them choosing the level ends back in the menu.

#include <filesystem>
#include <string>
#include <vector>

#include "setup/convert_info.hpp"

namespace tavik_quil::setup {

// The models' paths under `assets_folder`, in the record's order, that are no
// whole binary glTF file (missing, cut short, or not glTF at all).
std::vector<std::string> damaged_models(const std::filesystem::path& assets_folder, const assets::ConvertInfo& info);

// "<n> converted models are missing or damaged (a, b, c, ...)": three names at most.
std::string damaged_models_reason(const std::vector<std::string>& paths);

}  // namespace tavik_quil::setup
