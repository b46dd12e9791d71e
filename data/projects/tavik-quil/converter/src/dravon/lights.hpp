#pragma once
// `.lit` files: a level's legacy lights, as stored.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"

namespace dravon_converter::reader {

// 72 bytes in the file. light_type: 0 omni, 1 omni (normal), 2 spot,
// 3 spot (normal), 4 square shadow; other values are the light step's to report.
struct LightRecord {
    glm::vec3 position{0.0f};
    float reach = 0.0f;
    std::array<glm::vec3, 3> axes{};  // rows of the light's orientation
    float cone = 0.0f;  // degrees
    std::array<float, 3> color{};  // red, green, blue
    std::uint8_t flag = 0;
    std::uint8_t light_type = 0;
    std::uint8_t speed = 0;
};

inline constexpr std::size_t light_record_size = 72;

tavik::Result<std::vector<LightRecord>> read_lights(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
