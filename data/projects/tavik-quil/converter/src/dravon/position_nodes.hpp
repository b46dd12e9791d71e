#pragma once
// `.pan` files: the position nodes along a level's track.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"

namespace dravon_converter::reader {

// 48 bytes in the file. A negative link means none.
struct PositionNode {
    glm::vec3 position{0.0f};
    float distance = 0.0f;
    std::array<std::int32_t, 4> prev{};
    std::array<std::int32_t, 4> next{};
};

inline constexpr std::size_t position_node_record_size = 48;

struct PositionNodeFile {
    std::vector<PositionNode> nodes;
    std::int32_t start_node = 0;  // where a lap starts
    float lap_length = 0.0f;  // legacy units
};

// A count of 0 means a level without a lap: the file is valid whatever follows.
tavik::Result<PositionNodeFile> read_position_nodes(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
