#pragma once
// dravon_lights texts as the converter writes them, for the car light tests
// and the fuzz seeds.

#include <string>

#include "helper/json/value.hpp"
#include "helper/json/write.hpp"

namespace tavik_quil::testing {

inline tavik::json::Array light_axes() {
    return tavik::json::Array{tavik::json::Array{1.0, 0.0, 0.0}, tavik::json::Array{0.0, 1.0, 0.0},
                              tavik::json::Array{0.0, 0.0, 1.0}};
}

// A red omni light of reach 10 at (0, 2, 0), a spot at (40, 2, 0) shining along
// +z in a 30° cone, and a square shadow box of half size 3 about (0, 0, 30).
inline std::string car_lights_text() {
    tavik::json::Array lights;
    lights.emplace_back(tavik::json::Object{{"axes", light_axes()},
                                            {"color", tavik::json::Array{255.0, 0.0, 0.0}},
                                            {"cone", 0.0},
                                            {"kind", 0},
                                            {"position", tavik::json::Array{0.0, 2.0, 0.0}},
                                            {"reach", 10.0}});
    lights.emplace_back(tavik::json::Object{{"axes", light_axes()},
                                            {"color", tavik::json::Array{0.0, 255.0, 0.0}},
                                            {"cone", 30.0},
                                            {"kind", 2},
                                            {"position", tavik::json::Array{40.0, 2.0, 0.0}},
                                            {"reach", 10.0}});
    lights.emplace_back(tavik::json::Object{{"axes", light_axes()},
                                            {"cone", 0.0},
                                            {"half_size", tavik::json::Array{3.0, 3.0, 3.0}},
                                            {"kind", 4},
                                            {"position", tavik::json::Array{0.0, 0.0, 30.0}},
                                            {"reach", 0.0}});
    return tavik::json::to_text(tavik::json::Value(std::move(lights)), {.pretty = false, .sort_keys = true}).value();
}

}  // namespace tavik_quil::testing
