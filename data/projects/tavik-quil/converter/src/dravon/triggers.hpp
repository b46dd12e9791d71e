#pragma once
// `.tri` files: a level's trigger volumes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"

namespace dravon_converter::reader {

// 68 bytes in the file; legacy units and axes.
struct Trigger {
    std::int32_t id = 0;  // the trigger's kind
    std::int32_t flags = 0;
    glm::vec3 position{0.0f};  // centre of the volume
    std::array<glm::vec3, 3> axes{};  // rows of the volume's orientation
    glm::vec3 size{0.0f};  // extent along the axes
};

inline constexpr std::size_t trigger_record_size = 68;

tavik::Result<std::vector<Trigger>> read_triggers(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
