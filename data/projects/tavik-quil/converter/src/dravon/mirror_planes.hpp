#pragma once
// `.rim` files: a level's mirror planes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"

namespace dravon_converter::reader {

// 92 bytes in the file; six 4-byte values after `plane_d` are stepped over.
struct MirrorPlane {
    std::int32_t flags = 0;
    glm::vec3 normal{0.0f};
    float plane_d = 0.0f;
    std::array<glm::vec3, 4> corners{};
};

inline constexpr std::size_t mirror_plane_record_size = 92;

// The count is a u16, unlike the i32 counts of the other record files.
tavik::Result<std::vector<MirrorPlane>> read_mirror_planes(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
