#pragma once
// Countdown model files as the converter writes them (models/countdown.json):
// each model a list of triangles of three [x, y, z, r, g, b] vertices. The
// tests and the fuzz seeds build their files here.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helper/json/value.hpp"
#include "helper/json/write.hpp"

namespace tavik_quil::testing {

using CountdownFileVertex = std::array<double, 6>;
using CountdownFileTriangle = std::array<CountdownFileVertex, 3>;

inline tavik::json::Value countdown_triangles(const std::vector<CountdownFileTriangle>& triangles) {
    tavik::json::Array list;
    for (const CountdownFileTriangle& triangle : triangles) {
        tavik::json::Array corners;
        for (const CountdownFileVertex& v : triangle) corners.push_back(tavik::json::Array(v.begin(), v.end()));
        list.push_back(std::move(corners));
    }
    return list;
}

// A file of the named models; a value given as it stands goes in unchanged (for broken ones).
inline std::string countdown_file(const std::vector<std::pair<std::string, tavik::json::Value>>& models) {
    tavik::json::Object document;
    for (const auto& [name, value] : models) document.set(name, value);
    return tavik::json::to_text(tavik::json::Value(std::move(document))).value();
}

// A small upright square of two triangles facing the viewer, `size` across, in one colour.
inline std::vector<CountdownFileTriangle> countdown_square(double size, double r, double g, double b) {
    const double h = size / 2.0;
    const CountdownFileVertex tl{-h, 32 - h, 0, r, g, b}, tr{h, 32 - h, 0, r, g, b}, bl{-h, 32 + h, 0, r, g, b},
        br{h, 32 + h, 0, r, g, b};
    return {{tl, tr, bl}, {bl, tr, br}};
}

// The four models of a sample file: a square of each model's own size and colour.
inline std::string sample_countdown_file() {
    return countdown_file({{"gogo", countdown_triangles(countdown_square(64, 0, 255, 0))},
                           {"go1", countdown_triangles(countdown_square(48, 255, 255, 0))},
                           {"go2", countdown_triangles(countdown_square(48, 255, 128, 0))},
                           {"go3", countdown_triangles(countdown_square(48, 255, 0, 0))}});
}

}  // namespace tavik_quil::testing
