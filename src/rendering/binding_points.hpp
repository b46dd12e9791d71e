#pragma once
// Where each bind group's resources sit among the driver's binding points.
// GL has one space of uniform-block bindings and one of texture units for all
// groups together, so every group takes its own numbers; the shader files
// (resources/shader/common/*.glsl) declare the same ones.

#include <cstdint>

namespace tavik::binding {

// Uniform blocks.
inline constexpr std::uint32_t material = 0;       // MaterialUniform
inline constexpr std::uint32_t camera = 1;         // light/camera/scene group, entry 0
inline constexpr std::uint32_t scene = 2;          // entry 1
inline constexpr std::uint32_t lights = 3;         // entry 2: the lights buffer
inline constexpr std::uint32_t lights_amount = 4;  // entry 3
inline constexpr std::uint32_t shading = 5;        // entry 4, fragment only
inline constexpr std::uint32_t joints = 6;         // skeleton/morph group, entry 0
inline constexpr std::uint32_t morph_weights = 7;  // entry 1
inline constexpr std::uint32_t shadow_caster_view = 8;  // shadow view group: the view being drawn
inline constexpr std::uint32_t shadow_views = 9;   // light/camera/scene group: every shadow view's matrix
inline constexpr std::uint32_t debug_volume_view = 10;  // debug volumes group: the viewport lines are drawn in
inline constexpr std::uint32_t ssao_uniform = 11;  // SSAO groups: the camera's SsaoUniform

// Storage buffers.
inline constexpr std::uint32_t debug_volume_instances = 0;  // debug volumes group

// Texture units.
inline constexpr std::uint32_t material_textures = 0;  // one unit per texture slot, slot 0 first (14 units)
inline constexpr std::uint32_t shadow_atlas = 14;      // light/camera/scene group, entries 5 and 6
inline constexpr std::uint32_t ssao = 15;              // entry 7
inline constexpr std::uint32_t morph_targets = 16;     // skeleton/morph group, entry 2
inline constexpr std::uint32_t environment = 17;       // the environment group: the scene's picture
inline constexpr std::uint32_t ssao_depth = 18;        // SSAO groups: the single-sample depth texture
inline constexpr std::uint32_t ssao_input = 19;        // blur and upsample groups: the occlusion they smooth

}  // namespace tavik::binding
