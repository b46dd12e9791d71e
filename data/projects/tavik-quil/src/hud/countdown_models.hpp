#pragma once
// The 3D countdown numbers read from the converted models/countdown.json: an
// object of four models, each a list of triangles, each three vertices
// [x, y, z, r, g, b]. The file is outside data: a missing or non-numeric number
// counts 0, as does a vertex that is no array, and colour channels are held to 0..255.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"
#include "hud/overlay2d.hpp"

namespace tavik_quil::hud {

struct CountdownVertex {
    glm::vec3 position{0.0f};
    Rgba colour{0, 0, 0, 255};
};

struct CountdownTriangle {
    std::array<CountdownVertex, 3> vertices;
};

using CountdownModel = std::vector<CountdownTriangle>;

// By their keys in the file: the start signal first, then the numbers 1 to 3.
inline constexpr std::array<std::string_view, 4> countdown_model_names{"gogo", "go1", "go2", "go3"};

struct CountdownModels {
    std::array<CountdownModel, 4> models;  // in the order of countdown_model_names

    bool empty() const;
};

// Fails for text that is no JSON object; a missing key gives an empty model.
tavik::Result<CountdownModels> read_countdown_models(std::string_view text);

}  // namespace tavik_quil::hud
