#pragma once
// The cars the menus offer: the converted glb of each folder of the fixed car
// list, read only as far as its JSON chunk, with the car's values from the
// extras of its "model" node.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_lists.hpp"

namespace tavik_quil::menu {

// The car of one glb file; none (logged) when the file cannot be read, is no
// glb or has no "model" node. A value that is not a finite number reads as 0,
// with one warning for the car.
std::optional<CarInfo> read_car_info(std::string_view folder, const std::filesystem::path& glb_path);

// Every car of the fixed list that reads, found under `<project_folder>/assets/cars/`, in
// the list's order; their display names become this thread's labels.
std::vector<CarInfo> load_cars(const std::string& project_folder);

}  // namespace tavik_quil::menu
