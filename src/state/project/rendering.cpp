/*
 * Fits a project's renderer settings to the GPU and records which changes need renderer work.
 * `apply` copies a file's record into `values`, limiting the sample count, shadow map and texture
 * size on the way, and raises a mark where one of five settings differs from the value in force.
 * The form table at the end gives the record its JSON keys.
 */
#include "state/project/rendering.hpp"

#include <algorithm>
#include <bit>

#include "helper/console_log.hpp"

namespace tavik {

namespace {
constexpr const char* log_target = "tavik::state::project::rendering";
}

std::uint32_t supported_sample_count(std::uint32_t requested, std::uint32_t max_samples) {
    // Handled apart because std::bit_floor(0) is 0, which is no usable sample count.
    if (requested == 0) return 1;
    std::uint32_t count = std::min(requested, std::max(max_samples, 1u));
    // A request for 6 on a GPU allowing 8 stays 6 after the clamp and becomes 4 here; 16 on the
    // same GPU becomes 8. The inner max keeps the count at 1 or more even when the limit is given
    // as 0.
    return std::bit_floor(count);
}

void RenderingInForce::apply(const Rendering& file, const GpuLimits& limits) {
    // Marks are only raised in this function, never lowered, so a second call before the renderer
    // has acted keeps what the first one asked for.
    if (file.clear_color != values.clear_color) {
        values.clear_color = file.clear_color;
        clear_color_changed = true;
    }
    if (file.present_mode != values.present_mode) {
        values.present_mode = file.present_mode;
        present_mode_changed = true;
    }
    std::uint32_t msaa = supported_sample_count(file.msaa, limits.max_samples);
    // Only a count that is no power of two is warned about: 6 logs, while 8 cut down to 4 by the
    // GPU's limit passes silently.
    if (file.msaa != 0 && !std::has_single_bit(file.msaa)) {
        log_warning(log_target, "rendering: msaa {} is not supported, using {}", file.msaa, msaa);
    }
    // Compares the count after limiting, not the file's. With a limit of 4 and 4 in force,
    // applying a file that says 8 raises no mark.
    if (msaa != values.msaa) {
        values.msaa = msaa;
        msaa_changed = true;
    }
    if (file.shadow != values.shadow) {
        values.shadow = file.shadow;
        shadow_changed = true;
    }
    std::uint32_t resolution = std::min(file.shadow_map_resolution, limits.max_texture_dimension_2d);
    // Runs after the cut to the GPU's limit, so a zero from either side ends up as 1.
    if (resolution == 0) {
        log_warning(log_target, "rendering: shadow map resolution 0, using 1");
        resolution = 1;
    }
    if (resolution != values.shadow_map_resolution) {
        values.shadow_map_resolution = resolution;
        shadow_map_resolution_changed = true;
    }
    // From here on values are taken over without a mark, changed or not.
    values.shadow_max_distance = file.shadow_max_distance;
    values.ssao = file.ssao;
    // A software rasteriser forces half resolution even when the file turns it off.
    values.ssao_half_res = file.ssao_half_res || limits.software;
    values.ssao_radius = file.ssao_radius;
    values.ssao_bias = file.ssao_bias;
    values.ssao_strength = file.ssao_strength;
    values.fog = file.fog;
    values.fog_color = file.fog_color;
    values.fog_density = file.fog_density;
    values.fog_start = file.fog_start;
    values.fog_end = file.fog_end;
    values.distance_sorting = file.distance_sorting;
    values.frustum_culling = file.frustum_culling;
    values.occlusion_culling = file.occlusion_culling;
    values.create_mipmaps = file.create_mipmaps;
    values.max_texture_resolution = file.max_texture_resolution;
    // Without a value it stays empty, and texture_size_limit falls back to the GPU's limit; a
    // file's 16384 on a GPU allowing 8192 is stored as 8192.
    if (values.max_texture_resolution) {
        values.max_texture_resolution = std::min(*values.max_texture_resolution, limits.max_texture_dimension_2d);
    }
    values.reverse_z = file.reverse_z;
}

const json::RecordForm<Rendering>& record_form(const Rendering*) {
    using namespace json;
    using R = Rendering;
    // Every key is optional, so an empty record yields the defaults of the struct; these are the
    // file's wishes, before `apply` limits them.
    static const RecordForm<R> form("Rendering", {
        with_default("clear_color", &R::clear_color),
        with_default("present_mode", &R::present_mode),
        with_default("msaa", &R::msaa),
        with_default("shadow", &R::shadow),
        with_default("shadow_map_resolution", &R::shadow_map_resolution),
        with_default("shadow_max_distance", &R::shadow_max_distance),
        with_default("ssao", &R::ssao),
        with_default("ssao_half_res", &R::ssao_half_res),
        with_default("ssao_radius", &R::ssao_radius),
        with_default("ssao_bias", &R::ssao_bias),
        with_default("ssao_strength", &R::ssao_strength),
        with_default("fog", &R::fog),
        with_default("fog_color", &R::fog_color),
        with_default("fog_density", &R::fog_density),
        with_default("fog_start", &R::fog_start),
        with_default("fog_end", &R::fog_end),
        with_default("distance_sorting", &R::distance_sorting),
        with_default("frustum_culling", &R::frustum_culling),
        with_default("occlusion_culling", &R::occlusion_culling),
        with_default("create_mipmaps", &R::create_mipmaps),
        with_default("max_texture_resolution", &R::max_texture_resolution),
        with_default("reverse_z", &R::reverse_z),
    });
    return form;
}

}  // namespace tavik
