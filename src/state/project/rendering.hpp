#pragma once
// Rendering: a project's renderer settings as its file stores them, and the
// copy in force in the engine state, which takes a file's record over within
// the GPU's limits and marks the settings whose change needs renderer work.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "helper/json/record.hpp"
#include "state/project/render_debug.hpp"
#include "state/resources/texture_limits.hpp"

namespace tavik {

enum class PresentModeSetting : std::uint8_t { VSync, FastVSync, VSyncOff };

template <>
struct json::EnumNames<PresentModeSetting> {
    static constexpr std::string_view type = "PresentModeSetting";
    static constexpr std::array<std::string_view, 3> names{"VSync", "FastVSync", "VSyncOff"};
};

struct Rendering {
    glm::vec3 clear_color{0.0f};
    PresentModeSetting present_mode = PresentModeSetting::VSync;
    std::uint32_t msaa = 8;  // 0 means 1
    bool shadow = true;
    std::uint32_t shadow_map_resolution = 2048;
    float shadow_max_distance = 100.0f;
    bool ssao = true;
    bool ssao_half_res = false;
    float ssao_radius = 0.5f;
    float ssao_bias = 0.025f;
    float ssao_strength = 1.0f;
    bool fog = false;
    glm::vec3 fog_color{0.6f, 0.7f, 0.8f};
    float fog_density = 0.02f;
    float fog_start = 0.0f;
    float fog_end = 0.0f;
    bool distance_sorting = true;
    bool frustum_culling = true;
    bool occlusion_culling = true;
    bool create_mipmaps = true;
    std::optional<std::uint32_t> max_texture_resolution;  // none: the GPU's largest 2D texture
    bool reverse_z = true;

    bool operator==(const Rendering&) const = default;
};

// What the GPU allows; the values assumed until a device reports its own.
struct GpuLimits {
    std::uint32_t max_samples = 1;
    // A CPU rasteriser shades every fragment on the processor: screen-space
    // occlusion is drawn at half resolution there, a quarter of the fragments.
    bool software = false;
    std::uint32_t max_texture_dimension_2d = texture::max_side;
};

// The settings in force, with a mark for each setting whose change the
// renderer must act on; the renderer clears a mark once it has.
struct RenderingInForce {
    Rendering values;
    bool clear_color_changed = false;
    bool present_mode_changed = false;
    bool msaa_changed = false;
    bool shadow_changed = false;
    bool shadow_map_resolution_changed = false;
    // Set by the debug tools, never by a file; `apply` leaves it alone.
    RenderDebug debug;
    // The share of the frame's width and height the scenes are drawn at before
    // they are stretched over it (the overlay and GUI stay sharp): asked for by
    // a game, never by a file; `apply` leaves it alone.
    float render_scale = 1.0f;

    // Takes `from_file` over within `limits`. The sample count is rounded down
    // to a power of two (the GPU layer takes no other), a shadow map is at least
    // one texel wide.
    void apply(const Rendering& from_file, const GpuLimits& limits);

    // The texture size limit of a scene load.
    std::uint32_t texture_size_limit(const GpuLimits& limits) const {
        return values.max_texture_resolution.value_or(limits.max_texture_dimension_2d);
    }
};

// The sample count a requested count becomes on a GPU allowing `max_samples`.
std::uint32_t supported_sample_count(std::uint32_t requested, std::uint32_t max_samples);

// The stored fields, in their order.
const json::RecordForm<Rendering>& record_form(const Rendering*);

}  // namespace tavik
