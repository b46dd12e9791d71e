#pragma once
// dravon_track_throws texts as the converter writes them, for the thrower
// tests and the fuzz seeds.

#include <cstdint>
#include <string>
#include <vector>

#include "helper/json/value.hpp"
#include "helper/json/write.hpp"

namespace tavik_quil::testing {

struct ThrowBox {
    double x = 0.0, y = 0.0, z = 0.0;  // centre
    double half = 1.0;                 // half size on each axis
    std::int64_t id = 0;
};

inline std::string throw_triggers_text(const std::vector<ThrowBox>& boxes) {
    tavik::json::Array list;
    for (const ThrowBox& box : boxes)
        list.emplace_back(tavik::json::Object{
            {"axes", tavik::json::Array{tavik::json::Array{1.0, 0.0, 0.0}, tavik::json::Array{0.0, 1.0, 0.0},
                                        tavik::json::Array{0.0, 0.0, 1.0}}},
            {"center", tavik::json::Array{box.x, box.y, box.z}},
            {"half_size", tavik::json::Array{box.half, box.half, box.half}},
            {"id", box.id}});
    return tavik::json::to_text(tavik::json::Value(std::move(list)), {.pretty = false, .sort_keys = true}).value();
}

}  // namespace tavik_quil::testing
