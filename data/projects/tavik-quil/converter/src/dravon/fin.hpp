#pragma once
// `.fin` instance files: where a level places copies of its small models
// (trees, signs, props), each naming its `.prm` model.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"

namespace dravon_converter::reader {

namespace instance_flags {
inline constexpr std::uint8_t env = 1;
inline constexpr std::uint8_t hide = 2;
inline constexpr std::uint8_t no_mirror = 4;
inline constexpr std::uint8_t no_lights = 8;
inline constexpr std::uint8_t set_model_rgb = 16;
inline constexpr std::uint8_t no_object_collision = 32;
inline constexpr std::uint8_t no_camera_collision = 64;
}  // namespace instance_flags

// 72 bytes in the file.
struct InstanceRecord {
    std::string name;  // up to 9 bytes, UTF-8 with invalid sequences replaced
    std::array<std::int8_t, 3> color{};  // red, green, blue
    std::uint32_t env_color = 0;
    std::uint8_t priority = 0;
    std::uint8_t flags = 0;
    float lod_bias = 0.0f;
    glm::vec3 position{0.0f};
    std::array<glm::vec3, 3> matrix{};  // rows of the orientation
};

inline constexpr std::size_t instance_record_size = 72;

tavik::Result<std::vector<InstanceRecord>> read_instances(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
