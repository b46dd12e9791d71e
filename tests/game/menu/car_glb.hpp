#pragma once
// The glb of a converted car as the car list reads it: a "model" node whose
// extras carry the car's values.

#include <string>

#include "game/race/glb_bytes.hpp"

namespace tavik_quil::testing {

// `extras` is the JSON text of the model's extras object.
inline std::string car_document(const std::string& extras) {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [1]}],
              "nodes": [{"name": "body"}, {"name": "model", "children": [0], "extras": )" +
           extras + "}]}";
}

inline const std::string sedan_extras = R"({"dravon_name": "Red Sedan", "dravon_class": 1, "dravon_rating": 3,
    "dravon_topspeed": 42.5, "dravon_acc": 7.25, "dravon_weight": 1.5, "dravon_trans": 2})";

inline std::vector<std::uint8_t> car_glb_bytes(const std::string& extras = sedan_extras) {
    GlbSpec spec;
    spec.text = car_document(extras);
    return glb_bytes(spec);
}

}  // namespace tavik_quil::testing
