#pragma once
// `.fan` AI node files (the racing line and the track edges the AI drivers
// follow) and `.taz` track zone files (the boxes that tell where on the lap a
// car is).

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"

namespace dravon_converter::reader {

// 76 bytes in the file. A negative link means none.
struct AiNode {
    std::uint8_t priority = 0;
    std::uint8_t start_node = 0;  // not 0 on a start node
    std::uint8_t flag = 0;
    float racing_line = 0.0f;  // fraction across the track between the edges
    float finish_distance = 0.0f;
    float line = 0.0f;  // a second such fraction
    std::int32_t unknown = 0;
    std::int32_t racing_line_speed = 0;
    std::int32_t centre_speed = 0;
    std::array<std::int32_t, 2> prev{};
    std::array<std::int32_t, 2> next{};
    std::int32_t right_speed = 0;
    glm::vec3 right{0.0f};
    std::int32_t left_speed = 0;
    glm::vec3 left{0.0f};
};

inline constexpr std::size_t ai_node_record_size = 76;

struct AiNodeFile {
    std::vector<AiNode> nodes;
    std::uint16_t header = 0;
    // Present in the file only after at least one node.
    std::int32_t trailer_int = 0;
    float trailer_float = 0.0f;
};

// 64 bytes in the file.
struct TrackZone {
    std::int32_t id = 0;  // several boxes may share one
    glm::vec3 centre{0.0f};
    std::array<glm::vec3, 3> axes{};
    glm::vec3 half_size{0.0f};
};

inline constexpr std::size_t track_zone_record_size = 64;

tavik::Result<AiNodeFile> read_ai_nodes(const std::filesystem::path& path);
// Sorted by id; boxes of one id keep their file order.
tavik::Result<std::vector<TrackZone>> read_track_zones(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
