#include "state/project/rendering.hpp"

#include <algorithm>
#include <bit>

#include "helper/console_log.hpp"
#include "helper/json/record.hpp"

namespace tavik {

namespace {
constexpr const char* log_target = "tavik::state::project::rendering";
}

std::uint32_t supported_sample_count(std::uint32_t requested, std::uint32_t max_samples) {
    if (requested == 0) return 1;
    std::uint32_t count = std::min(requested, std::max(max_samples, 1u));
    return std::bit_floor(count);
}

void RenderingInForce::apply(const Rendering& file, const GpuLimits& limits) {
    if (file.clear_color != values.clear_color) {
        values.clear_color = file.clear_color;
        clear_color_changed = true;
    }
    if (file.present_mode != values.present_mode) {
        values.present_mode = file.present_mode;
        present_mode_changed = true;
    }
    std::uint32_t msaa = supported_sample_count(file.msaa, limits.max_samples);
    if (file.msaa != 0 && !std::has_single_bit(file.msaa)) {
        log_warning(log_target, "rendering: msaa {} is not supported, using {}", file.msaa, msaa);
    }
    if (msaa != values.msaa) {
        values.msaa = msaa;
        msaa_changed = true;
    }
    if (file.shadow != values.shadow) {
        values.shadow = file.shadow;
        shadow_changed = true;
    }
    std::uint32_t resolution = std::min(file.shadow_map_resolution, limits.max_texture_dimension_2d);
    if (resolution == 0) {
        log_warning(log_target, "rendering: shadow map resolution 0, using 1");
        resolution = 1;
    }
    if (resolution != values.shadow_map_resolution) {
        values.shadow_map_resolution = resolution;
        shadow_map_resolution_changed = true;
    }
    values.shadow_max_distance = file.shadow_max_distance;
    values.ssao = file.ssao;
    values.ssao_half_res = file.ssao_half_res;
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
    if (values.max_texture_resolution) {
        values.max_texture_resolution = std::min(*values.max_texture_resolution, limits.max_texture_dimension_2d);
    }
    values.reverse_z = file.reverse_z;
}

}  // namespace tavik

namespace tavik::json {

Result<Rendering> Codec<Rendering>::read(const Cursor& at) {
    const Rendering d;
    ObjectReader r(at, "Rendering");
    Rendering s{
        .clear_color = r.optional("clear_color", d.clear_color),
        .present_mode = r.optional("present_mode", d.present_mode),
        .msaa = r.optional("msaa", d.msaa),
        .shadow = r.optional("shadow", d.shadow),
        .shadow_map_resolution = r.optional("shadow_map_resolution", d.shadow_map_resolution),
        .shadow_max_distance = r.optional("shadow_max_distance", d.shadow_max_distance),
        .ssao = r.optional("ssao", d.ssao),
        .ssao_half_res = r.optional("ssao_half_res", d.ssao_half_res),
        .ssao_radius = r.optional("ssao_radius", d.ssao_radius),
        .ssao_bias = r.optional("ssao_bias", d.ssao_bias),
        .ssao_strength = r.optional("ssao_strength", d.ssao_strength),
        .fog = r.optional("fog", d.fog),
        .fog_color = r.optional("fog_color", d.fog_color),
        .fog_density = r.optional("fog_density", d.fog_density),
        .fog_start = r.optional("fog_start", d.fog_start),
        .fog_end = r.optional("fog_end", d.fog_end),
        .distance_sorting = r.optional("distance_sorting", d.distance_sorting),
        .frustum_culling = r.optional("frustum_culling", d.frustum_culling),
        .occlusion_culling = r.optional("occlusion_culling", d.occlusion_culling),
        .create_mipmaps = r.optional("create_mipmaps", d.create_mipmaps),
        .max_texture_resolution = r.optional<std::uint32_t>("max_texture_resolution"),
        .reverse_z = r.optional("reverse_z", d.reverse_z),
    };
    return r.finish(s);
}

Value Codec<Rendering>::write(const Rendering& s) {
    return ObjectWriter()
        .field("clear_color", s.clear_color)
        .field("present_mode", s.present_mode)
        .field("msaa", s.msaa)
        .field("shadow", s.shadow)
        .field("shadow_map_resolution", s.shadow_map_resolution)
        .field("shadow_max_distance", s.shadow_max_distance)
        .field("ssao", s.ssao)
        .field("ssao_half_res", s.ssao_half_res)
        .field("ssao_radius", s.ssao_radius)
        .field("ssao_bias", s.ssao_bias)
        .field("ssao_strength", s.ssao_strength)
        .field("fog", s.fog)
        .field("fog_color", s.fog_color)
        .field("fog_density", s.fog_density)
        .field("fog_start", s.fog_start)
        .field("fog_end", s.fog_end)
        .field("distance_sorting", s.distance_sorting)
        .field("frustum_culling", s.frustum_culling)
        .field("occlusion_culling", s.occlusion_culling)
        .field("create_mipmaps", s.create_mipmaps)
        .field("max_texture_resolution", s.max_texture_resolution)
        .field("reverse_z", s.reverse_z)
        .finish();
}

}  // namespace tavik::json
