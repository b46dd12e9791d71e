#pragma once
// The uniform records of the light/camera/scene group that resources/shader/
// common/frame.glsl and lights.glsl declare: the camera, the scene-wide values
// and the number of lights in use. Each is plain 4-byte words in std140 order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tavik {

struct CameraUniform {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};  // in the GPU's depth range, see gpu_projection
    glm::mat4 view_projection{1.0f};
    std::array<float, 4> position{0.0f, 0.0f, 0.0f, 1.0f};

    std::span<const std::byte> bytes() const { return std::as_bytes(std::span(this, 1)); }
};
static_assert(sizeof(CameraUniform) == 208);

struct SceneUniform {
    std::array<float, 4> fog_color_density{};  // rgb, density
    std::array<float, 4> fog_range{};          // start, end, fog on (1) or off (0), shadow max distance
    std::array<float, 4> tone{};               // ssao strength, reverse-Z (1 or 0), gamma (0: sRGB), exposure (0: 1)
    std::array<float, 4> environment{};        // image-based diffuse intensity, picture bound (1) or not (0), 0, 0

    std::span<const std::byte> bytes() const { return std::as_bytes(std::span(this, 1)); }
};
static_assert(sizeof(SceneUniform) == 64);

struct LightsAmountUniform {
    std::uint32_t count = 0;
    std::uint32_t padding[3]{};

    std::span<const std::byte> bytes() const { return std::as_bytes(std::span(this, 1)); }
};
static_assert(sizeof(LightsAmountUniform) == 16);

// Camera projections give depth -1..+1; the GPU takes 0..1, and with reverse-Z
// 1 at the near plane and 0 at the far one. This is the one place that maps them.
glm::mat4 gpu_projection(const glm::mat4& projection, bool reverse_z);

CameraUniform make_camera_uniform(const glm::mat4& view, const glm::mat4& projection, glm::vec3 position,
                                  bool reverse_z);

}  // namespace tavik
