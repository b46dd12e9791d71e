#pragma once
// Limits shared by the shaders and the host, written into the shader texts
// where their placeholders stand.

#include <cstdint>
#include <string>

namespace tavik {

inline constexpr std::uint32_t max_joints = 256;
inline constexpr std::uint32_t max_morph_targets = 256;
inline constexpr std::uint32_t max_shadow_views = 16;

// Replaces every "[MAX_LIGHTS]", "[MAX_JOINTS]", "[MAX_MORPH_TARGETS]" and
// "[MAX_SHADOW_VIEWS]", in that order, by the decimal number.
std::string apply_shader_limits(std::string text, std::uint32_t max_lights);

// The most lights whose records fit one uniform block of the device.
std::uint32_t light_capacity(std::uint32_t max_uniform_block_size);
// A scene's light count within that capacity; a larger one is lowered with a warning.
std::uint32_t clamp_max_lights(std::uint32_t requested, std::uint32_t max_uniform_block_size);

}  // namespace tavik
