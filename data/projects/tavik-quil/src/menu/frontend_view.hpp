#pragma once
// What the 3D front-end scene shows for the menu's current page.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "menu/menu.hpp"

namespace tavik_quil::menu {

inline constexpr std::uint8_t shot_count = 18;

struct FrontendView {
    std::optional<std::string> track;  // folder of the entry at the track cursor
    std::uint8_t page_or_car = 0;      // the page number, or on CarChosen the shown car's number
    std::optional<std::string> car_folder;  // the car shown on CarChosen
    bool car_box_shown = false;             // the car box of `car_number` is lifted
    std::uint32_t car_number = 0;
    std::uint8_t shot = 0;  // the camera station, 0 to 17
    std::uint64_t letter = 0;

    bool operator==(const FrontendView&) const = default;
};

FrontendView frontend_view(const Menu& menu, std::span<const CarInfo> cars, std::span<const LevelEntry> tracks);

}  // namespace tavik_quil::menu
