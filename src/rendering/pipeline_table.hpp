#pragma once
// The fixed table of a scene's render pipelines: each row's name, shader,
// depth test and write, blending, sample count and polygon mode, as plain
// pipeline descriptions. Passes select pipelines by their row.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rendering/gpu/types.hpp"

namespace tavik {

enum class PipelineRow : std::uint8_t {
    DepthAll = 0,
    DepthNoCompare,
    DepthNoWrite,
    DepthNoCompareNoWrite,
    Color,
    ColorNoCompare,
    ColorNoWrite,
    ColorNoCompareNoWrite,
    ColorAdditive,
    ColorAdditiveNoCompare,
    ColorOverDepth,  // shades only the surface the depth pass kept: depth equal, no writes
    DepthExport,
    Shadow,
    ShadowCutout,
    Ssao,
    SsaoBlur,
    SsaoUpsample,
};

inline constexpr std::size_t pipeline_rows_without_ssao = 14;
inline constexpr std::size_t pipeline_rows_with_ssao = 17;

// The shader files a scene renderer reads, in their reading order.
enum class ShaderFile : std::uint8_t {
    Base,
    Depth,
    Shadow,
    DepthExport,
    HzbDownsample,
    OcclusionHzbCheck,
    Ssao,
    DebugVolumes,
};
inline constexpr std::size_t shader_file_count = 8;
// "shader/base.glsl" and so on, relative to the resources folder.
std::string_view shader_path(ShaderFile file);

struct PipelineSettings {
    gpu::TextureFormat color_format = gpu::TextureFormat::Rgba8Unorm;
    std::uint32_t sample_count = 1;
    gpu::PolygonMode polygon_mode = gpu::PolygonMode::Fill;
    bool reverse_z = false;
    bool ssao = false;

    bool operator==(const PipelineSettings&) const = default;
};

struct PipelineRowInfo {
    std::string_view name;  // the pipeline's label
    ShaderFile shader;
    bool has_fragment;
    bool additive;
    bool limits_applied;  // the shader's text takes the shader limits (lights only for depth and colour rows)
};
const PipelineRowInfo& row_info(PipelineRow row);

// The rows a renderer with these settings has, in index order.
std::vector<PipelineRow> table_rows(bool ssao);

// The full description of a row, its stages taken from `module`.
gpu::RenderPipelineDesc describe_pipeline(PipelineRow row, const PipelineSettings& settings, gpu::ShaderHandle module);

// Depth compare of the "test" rows: Greater with reverse-Z, else Less.
gpu::CompareFunction depth_test(bool reverse_z);

}  // namespace tavik
