#pragma once
// The cars the menus offer, in the legacy game's order: the first 28 regular
// cars, then seven special ones. The folders are our choice, to be checked
// against the legacy data.

#include <array>
#include <string_view>

#include "core/legacy_content.hpp"

namespace tavik_quil::content {

inline constexpr std::size_t regular_car_count = 28;

inline constexpr std::array<std::string_view, 35> car_list = {
    "rc_sedan", "minivan",   "beetle",   "dumper",  "tractor", "trolley", "scooter", "milkvan", "rally",
    "hatch",    "jeep",      "coupe",    "roadster", "stockcar", "muscle", "truck",  "dragster", "sprint",
    "formula",  "prototype", "gtcar",    dravon_converter::legacy_content::saucer_car_folder,
    "rocket",   "jetcar",    "hyper",    "turbo",   "minibus", "digger",
    // The special cars.
    dravon_converter::legacy_content::clockwork_car_folder, "tinduck", "tinbot", "tincar", "sledge", "chopper",
    "hotrod",
};

}  // namespace tavik_quil::content
