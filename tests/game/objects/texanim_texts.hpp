#pragma once
// dravon_texanim_data texts as the converter writes them, for the texture
// animation tests and the fuzz seeds.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "helper/json/value.hpp"
#include "helper/json/write.hpp"

namespace tavik_quil::testing {

struct TexAnimFrameText {
    double delay = 0.5;
    std::int64_t texture = 0;
    glm::vec2 low{0.0f};   // corners 0 to 3 go round this rectangle
    glm::vec2 size{0.25f};
};

inline std::string texanim_text(const std::vector<TexAnimFrameText>& frames) {
    tavik::json::Array list;
    for (const TexAnimFrameText& frame : frames) {
        const glm::vec2 high = frame.low + frame.size;
        tavik::json::Array uvs{tavik::json::Array{frame.low.x, frame.low.y}, tavik::json::Array{high.x, frame.low.y},
                               tavik::json::Array{high.x, high.y}, tavik::json::Array{frame.low.x, high.y}};
        list.push_back(tavik::json::Object{{"delay", frame.delay}, {"texture", frame.texture}, {"uvs", std::move(uvs)}});
    }
    return tavik::json::to_text(tavik::json::Value(std::move(list))).value();
}

}  // namespace tavik_quil::testing
