/*
 * Builds the JSON text of a 32-key keyboard from a handful of shared constants, so that a test can
 * work out points over the keys from the same numbers the text holds. The keys run along x from x0
 * and reach from z0 towards smaller z. Mirroring negates x0 and turns the run towards negative x,
 * leaving y, z and the black keys' boundaries as they are.
 */
#pragma once
// dravon_piano texts as the converter lays the keyboard out, for the piano
// tests and the fuzz seeds.

#include <string>

#include "helper/json/value.hpp"
#include "helper/json/write.hpp"

namespace tavik_quil::testing {

// The refusal tests spell some of these values out as text, such as the key width and the depth,
// so a change here has to be made there too.
inline constexpr double piano_x0 = 10.4;
inline constexpr double piano_z0 = 65.25;
inline constexpr double piano_key_width = 0.7140625;
inline constexpr double piano_depth = 2.5;
inline constexpr double piano_black_from = 1.125;

// One trigger box over the whole keyboard, mirrored or not.
inline std::string piano_text(bool mirrored) {
    const double x0 = mirrored ? -piano_x0 : piano_x0;
    const double width = 32 * piano_key_width;
    // x0 is the edge where key 0 starts, so the centre lies half a width of 22.85 further along
    // the run: 10.4 + 11.425 = 21.825, or -21.825 mirrored.
    const double centre_x = mirrored ? x0 - width / 2 : x0 + width / 2;
    tavik::json::Array black;
    // A value b is the line between white keys b - 1 and b. Lines missing here, such as 4 and 7,
    // have no black key.
    for (const int b : {1, 2, 3, 5, 6, 8, 9, 10, 12, 13, 15, 16, 17, 19, 20, 22, 23, 24, 26, 27, 29, 30, 31})
        black.emplace_back(b);
    // Covers exactly the keys in x and z, from 62.75 to 65.25 in z, and 2 above and below y =
    // 3.425.
    tavik::json::Object trigger{
        {"center", tavik::json::Array{centre_x, 3.425, piano_z0 - piano_depth / 2}},
        {"axes", tavik::json::Array{tavik::json::Array{1.0, 0.0, 0.0}, tavik::json::Array{0.0, 1.0, 0.0},
                                    tavik::json::Array{0.0, 0.0, 1.0}}},
        {"half_size", tavik::json::Array{width / 2, 2.0, piano_depth / 2}},
    };
    tavik::json::Object piano{{"x0", x0},
                              {"y", 3.425},
                              {"z0", piano_z0},
                              {"key_width", piano_key_width},
                              {"depth", piano_depth},
                              {"black_from", piano_black_from},
                              {"white_keys", 32},
                              {"black", std::move(black)},
                              {"triggers", tavik::json::Array{std::move(trigger)}},
                              {"mirrored", mirrored}};
    // The compact form matters: tests look for pieces such as "depth":2.5 with no space in them.
    return tavik::json::to_text(tavik::json::Value(std::move(piano)), {.pretty = false, .sort_keys = true}).value();
}

}  // namespace tavik_quil::testing
