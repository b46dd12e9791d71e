/*
 * Builds pipeline descriptions from a constant table, without touching a device. A PipelineRow is
 * the index of its entry, which describe_pipeline looks up and combines with the renderer's
 * settings and a shader module. Depth export, shadow and SSAO rows are finished in its switch and
 * return early; the depth and colour rows go on to a common part driven by the entry's flags. The
 * order of the table, the enum and the two row counts therefore have to change together.
 */
#include "rendering/pipeline_table.hpp"

#include "helper/fatal.hpp"
#include "rendering/vertex_layout.hpp"

namespace tavik {

namespace {

using gpu::BlendFactor;
using gpu::CompareFunction;

// Test is not a fixed comparison: it becomes Less or Greater once the settings are known. None
// marks the rows that return from describe_pipeline before the value is read.
enum class Compare : std::uint8_t { Test, Equal, Always, None };

// The three fields after info take effect only in the common part of describe_pipeline. For a
// shadow row, for example, the depth state is written out in the switch, so changing its entry
// here would not alter the pipeline.
struct RowSpec {
    PipelineRowInfo info;
    Compare compare;
    bool depth_write;
    bool scene_samples;  // the renderer's sample count and polygon mode, else 1 and fill
};

// Entries stand in the order of PipelineRow: entry 10, "color pipe over depth", is ColorOverDepth.
// The compiler refuses too many entries but fills missing ones with empty values, so a new row
// needs its entry at the right place. The SSAO rows must stay last, because table_rows leaves them
// out by stopping early.
constexpr std::array<RowSpec, pipeline_rows_with_ssao> rows{{
    {{"depth pipe all", ShaderFile::Depth, true, false, true}, Compare::Test, true, false},
    {{"depth pipe no compare", ShaderFile::Depth, true, false, true}, Compare::Always, true, false},
    {{"depth pipe no write", ShaderFile::Depth, true, false, true}, Compare::Test, false, false},
    {{"depth pipe no compare no write", ShaderFile::Depth, true, false, true}, Compare::Always, false, false},
    {{"color pipe", ShaderFile::Base, true, false, true}, Compare::Test, true, true},
    {{"color pipe no compare", ShaderFile::Base, true, false, true}, Compare::Always, true, true},
    {{"color pipe no write", ShaderFile::Base, true, false, true}, Compare::Test, false, true},
    {{"color pipe no compare no write", ShaderFile::Base, true, false, true}, Compare::Always, false, true},
    {{"color pipe additive", ShaderFile::Base, true, true, true}, Compare::Test, false, true},
    {{"color pipe additive no compare", ShaderFile::Base, true, true, true}, Compare::Always, false, true},
    {{"color pipe over depth", ShaderFile::Base, true, false, true}, Compare::Equal, false, true},
    {{"depth export", ShaderFile::DepthExport, true, false, false}, Compare::None, false, false},
    {{"shadow", ShaderFile::Shadow, false, false, true}, Compare::None, true, false},
    {{"shadow cutout", ShaderFile::Shadow, true, false, true}, Compare::None, true, false},
    {{"ssao", ShaderFile::Ssao, true, false, false}, Compare::None, false, false},
    {{"ssao blur", ShaderFile::Ssao, true, false, false}, Compare::None, false, false},
    {{"ssao upsample", ShaderFile::Ssao, true, false, false}, Compare::None, false, false},
}};

// A row cast from a number outside the table ends in fatal instead of a read past the array.
const RowSpec& spec(PipelineRow row) {
    const auto index = static_cast<std::size_t>(row);
    if (index >= rows.size()) fatal("pipelines: no pipeline row " + std::to_string(index));
    return rows[index];
}

// Expects colours that are not premultiplied, unlike the overlay's: red 1.0 with alpha 0.5 over
// black gives 0.5.
gpu::BlendState alpha_blending() {
    return {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}, {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}};
}

// Adds the colour scaled by its alpha and leaves the target's own alpha as it was. Nothing already
// drawn is darkened, so the order of additive draws does not change the sum.
gpu::BlendState additive_blending() {
    return {{BlendFactor::SrcAlpha, BlendFactor::One}, {BlendFactor::Zero, BlendFactor::One}};
}

}  // namespace

std::string_view shader_path(ShaderFile file) {
    // Without a default case the compiler can warn when a new ShaderFile has no path here; the
    // fatal below catches values that are no enumerator.
    switch (file) {
        case ShaderFile::Base: return "shader/base.glsl";
        case ShaderFile::Depth: return "shader/depth.glsl";
        case ShaderFile::Shadow: return "shader/shadow.glsl";
        case ShaderFile::DepthExport: return "shader/depth_export.glsl";
        case ShaderFile::HzbDownsample: return "shader/compute/hzb_downsample.glsl";
        case ShaderFile::OcclusionHzbCheck: return "shader/compute/occlusion_hzb_check.glsl";
        case ShaderFile::Ssao: return "shader/ssao.glsl";
        case ShaderFile::DebugVolumes: return "shader/debug_volumes.glsl";
    }
    fatal("pipelines: unknown shader file");
}

const PipelineRowInfo& row_info(PipelineRow row) { return spec(row).info; }

std::vector<PipelineRow> table_rows(bool ssao) {
    std::vector<PipelineRow> out;
    // Cuts the table after 14 or 17 rows. As only the tail is left out, each row's position in the
    // result equals its number either way.
    const std::size_t count = ssao ? pipeline_rows_with_ssao : pipeline_rows_without_ssao;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<PipelineRow>(i));
    return out;
}

// With reverse-Z nearer surfaces have larger depths. Both comparisons are strict, so a surface
// drawn again at the same depth fails them; ColorOverDepth uses Equal for that case.
gpu::CompareFunction depth_test(bool reverse_z) { return reverse_z ? CompareFunction::Greater : CompareFunction::Less; }

gpu::RenderPipelineDesc describe_pipeline(PipelineRow row, const PipelineSettings& settings, gpu::ShaderHandle module) {
    const RowSpec& s = spec(row);
    gpu::RenderPipelineDesc desc;
    desc.label = std::string(s.info.name);
    desc.vertex = {module, "vs_main", {}};
    // The plain shadow row is the one without a fragment stage; it writes depth alone.
    if (s.info.has_fragment) desc.fragment = gpu::ShaderStage{module, "fs_main", {}};

    switch (row) {
        case PipelineRow::DepthExport:
            desc.label = "depth_export_pipeline";
            // Returns with no vertex buffers and no depth state, so its vertex shader gets no
            // vertex input. The label set above replaces the one from the table.
            desc.targets = {gpu::ColorTargetState{gpu::TextureFormat::R32Float, std::nullopt}};
            return desc;
        case PipelineRow::Shadow:
        case PipelineRow::ShadowCutout:
            // The bias pushes stored depths away from the light, which keeps a lit surface from
            // shadowing itself through rounding. No colour target is set.
            desc.buffers = scene_vertex_buffers();
            // Shadow maps keep the ordinary depth direction whatever the cameras use.
            desc.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, true, CompareFunction::Less,
                                                        gpu::DepthBiasState{2, 2.0f, 0.0f}};
            return desc;
        case PipelineRow::Ssao:
        case PipelineRow::SsaoBlur:
        case PipelineRow::SsaoUpsample:
            // The three SSAO steps share one module and differ in their entry point. Writing
            // through desc.fragment relies on has_fragment being true in their table entries.
            desc.fragment->entry_point = row == PipelineRow::Ssao       ? "fs_main"
                                         : row == PipelineRow::SsaoBlur ? "fs_blur"
                                                                        : "fs_upsample";
            // Shader constants are passed as numbers, so the flag becomes 1.0 or 0.0. A change of
            // reverse_z needs these pipelines built again.
            desc.fragment->constants = {{"REVERSE_Z", settings.reverse_z ? 1.0 : 0.0}};
            desc.targets = {gpu::ColorTargetState{gpu::TextureFormat::R8Unorm, std::nullopt}};
            return desc;
        default: break;
    }

    desc.buffers = scene_vertex_buffers();
    desc.primitive = {gpu::PrimitiveTopology::TriangleList, gpu::FrontFace::Ccw, gpu::CullMode::None,
                      s.scene_samples ? settings.polygon_mode : gpu::PolygonMode::Fill};
    // Compare::None would end up as Always here, but the rows that carry it have returned by now.
    const CompareFunction compare = s.compare == Compare::Test    ? depth_test(settings.reverse_z)
                                    : s.compare == Compare::Equal ? CompareFunction::Equal
                                                                  : CompareFunction::Always;
    desc.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, s.depth_write, compare, {}};
    desc.targets = {gpu::ColorTargetState{settings.color_format,
                                          s.info.additive ? additive_blending() : alpha_blending()}};
    // With a sample count of 4, "color pipe" gets 4 samples while "depth pipe all" stays at 1, so
    // the two can't be used in the same render pass.
    desc.sample_count = s.scene_samples ? settings.sample_count : 1;
    return desc;
}

}  // namespace tavik
