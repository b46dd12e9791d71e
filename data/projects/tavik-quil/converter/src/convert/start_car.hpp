#pragma once
// The car standing at a level's start position, on the collision floor below
// it, with its vehicle controller record and the level's start grid.

#include <optional>
#include <string_view>

#include "convert/scene_file.hpp"
#include "core/report.hpp"
#include "core/settings.hpp"
#include "dravon/ncp.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter {

// None (with its line) when no start car is set, the setting names no car folder,
// the car has no parameters or the level info has no start position.
std::optional<StartCarEntry> convert_start_car(const ConvertSettings& settings, std::string_view level_folder,
                                               const tavik::json::Object& level_info,
                                               const reader::CollisionFile* collision, const Reporter& reporter);

}  // namespace dravon_converter
