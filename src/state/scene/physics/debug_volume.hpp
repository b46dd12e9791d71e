#pragma once
// The simple volumes the renderer's debug pass draws for the physics world's
// colliders, placed where the scene shows them.

#include <array>
#include <cstdint>

#include <glm/mat4x4.hpp>

namespace tavik {

struct DebugVolume {
    enum Kind : std::uint32_t { Box = 0, Sphere = 1, Capsule = 2, BoundsBox = 3 };
    // Collider categories: what a volume belongs to.
    enum Category : std::uint8_t { StaticBody = 0, DynamicBody = 1, KinematicBody = 2, Ground = 3, Character = 5 };

    std::uint32_t kind = Box;
    // Box and bounds box: half extents; sphere: radius; capsule: half segment length, radius.
    std::array<float, 3> params{};
    std::array<float, 3> reserved{};
    glm::mat4 transform{1.0f};  // rotation and translation only
    std::uint8_t category = StaticBody;
};

}  // namespace tavik
