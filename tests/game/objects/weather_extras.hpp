#pragma once
// The weather's extras as the converter writes them into the level (glTF
// extras objects), read the way the loader reads them, for the weather tests
// and the fuzz seeds.

#include <string>

#include "core/extras_keys.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/value.hpp"
#include "helper/json/write.hpp"
#include "state/common/extras.hpp"
#include "state/scene/loader/gltf.hpp"

namespace tavik_quil::testing {

// The level node's fog values: FOGCOLOR 128 grey in linear light, FOGSTART 2 m, FARCLIP 60 m.
inline std::string level_fog_extras() {
    return tavik::json::to_text(tavik::json::Value(tavik::json::Object{{dravon_extras::level, "garden1"},
                                                                             {dravon_extras::scale, 0.01},
                                                                             {"fog_color_r", 0.2158605},
                                                                             {"fog_color_g", 0.2158605},
                                                                             {"fog_color_b", 0.2158605},
                                                                             {"far_clip", 60.0},
                                                                             {"fog_density", 0.05},
                                                                             {"fog_start", 2.0}}),
                                {.pretty = false, .sort_keys = true})
        .value();
}

// A fog box marker's ranges (half sizes in hundredths of a metre).
inline std::string fog_box_extras(std::int64_t x, std::int64_t y, std::int64_t z) {
    return tavik::json::to_text(tavik::json::Value(tavik::json::Object{{dravon_extras::object_type, 73},
                                                                             {"dravon_object_type_name", "Fog Box"},
                                                                             {"dravon_param_x_range", x},
                                                                             {"dravon_param_y_range", y},
                                                                             {"dravon_param_z_range", z}}),
                                {.pretty = false, .sort_keys = true})
        .value();
}

// The extras a loaded model gives a node for that text.
inline tavik::Extras extras_of(const std::string& text) {
    tavik::Extras extras;
    auto parsed = tavik::json::parse(text);
    if (parsed) tavik::gltf::merge_json_extras(extras, &*parsed);
    return extras;
}

}  // namespace tavik_quil::testing
