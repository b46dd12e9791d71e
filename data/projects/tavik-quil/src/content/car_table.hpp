#pragma once
// The legacy cars in rating order, for the choice of opponents and the engine
// sound of a car without a class of its own: each car's folder, rating class
// (8 cars of class 0, 5 of class 1, 5 of class 2, 4 of class 3, 4 of class 4)
// and whether it has a combustion engine. The folders are our choice, to be
// checked against the legacy data; the sample's rc_sedan and trolley and the
// converter's hover car are among them.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/legacy_content.hpp"

namespace tavik_quil::content {

struct CarRow {
    std::string_view folder;
    std::uint32_t rating = 0;
    bool petrol = false;
};

inline constexpr std::array<CarRow, 26> car_table = {{
    {"rc_sedan", 0, false}, {"minivan", 0, false}, {"beetle", 0, false}, {"dumper", 0, false},
    {"tractor", 0, true},   {"trolley", 0, false}, {"scooter", 0, false}, {"milkvan", 0, false},
    {"rally", 1, true},     {"hatch", 1, true},    {"jeep", 1, true},     {"coupe", 1, true},
    {"roadster", 1, true},  {"stockcar", 2, true}, {"muscle", 2, true},   {"truck", 2, true},
    {"dragster", 2, true},  {"sprint", 2, true},   {"formula", 3, true},  {"prototype", 3, true},
    {"gtcar", 3, true},     {dravon_converter::legacy_content::saucer_car_folder, 3, false},
    {"rocket", 4, true},    {"jetcar", 4, true},   {"hyper", 4, true},    {"turbo", 4, true},
}};

// The seven-letter car that drives with the clockwork car's engine sound.
inline constexpr std::string_view clockwork_sound_car_folder = "tinduck";

}  // namespace tavik_quil::content
