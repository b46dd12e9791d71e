#pragma once
// `.fob` object files: a level's game objects (pickups, props, moving and
// interactive objects), each with a type, four numbered parameters and its
// placement.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"

namespace dravon_converter::reader {

// The file stores the type before the parameters; the record keeps them first.
struct ObjectRecord {
    std::array<std::int32_t, 4> flags{};  // meaning depends on the type
    std::int32_t object_type = 0;
    glm::vec3 position{0.0f};
    // In file order: the up vector, then the look vector (legacy axes).
    std::array<glm::vec3, 2> orientation{};

    const glm::vec3& up() const { return orientation[0]; }
    const glm::vec3& look() const { return orientation[1]; }
};

inline constexpr std::size_t object_record_size = 56;

tavik::Result<std::vector<ObjectRecord>> read_objects(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
