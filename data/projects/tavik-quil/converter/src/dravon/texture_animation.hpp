#pragma once
// A level's texture animations, as its world file stores them: each a list of
// frames that swap a polygon's page and UVs.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace dravon_converter::reader {

struct TextureAnimFrame {
    std::array<glm::vec2, 4> uvs{};  // legacy UV space, one pair per corner
    std::int32_t texture = 0;        // legacy page number
    float delay = 0.0f;              // seconds the frame is shown
};

struct TextureAnimation {
    std::vector<TextureAnimFrame> frames;  // may be empty
};

}  // namespace dravon_converter::reader
