#pragma once
// Where a converted car lies; the car conversion writes it and the start car
// of a level points at it.

#include <filesystem>
#include <string_view>

namespace dravon_converter::cars {

// <assets>/cars/<key>/<key>.glb, the key being the car folder name lower-cased.
std::filesystem::path car_glb_path(const std::filesystem::path& assets_dir, std::string_view car_folder);

}  // namespace dravon_converter::cars
