#pragma once
// The cars and levels the menus offer, as the App passes them every frame.

#include <cstdint>
#include <optional>
#include <string>

namespace tavik_quil::menu {

struct CarInfo {
    std::string folder;
    std::string name;  // display name
    std::int64_t car_class = 0;  // 0 electric, 1 glow, else special
    std::int64_t rating = 0;     // 0 to 4
    std::int64_t trans = 0;      // 0 4WD, 1 FWD, 2 RWD
    std::optional<std::uint32_t> number;  // place in the fixed car list, for the regular cars
    float top_speed = 0.0f;
    float acc = 0.0f;
    float weight = 0.0f;
};

struct LevelEntry {
    std::string folder;
    std::string name;  // display name
    std::optional<std::uint32_t> reversed;  // scene ids of the other variants
    std::optional<std::uint32_t> mirrored;
    std::optional<std::uint32_t> reversed_mirrored;
    std::uint32_t scene = 0;  // the normal variant's scene
    float length = 0.0f;      // metres
};

}  // namespace tavik_quil::menu
