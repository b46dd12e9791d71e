/*
 * Keeps one GPU pipeline per table row and rebuilds them when a setting changes. The constructor
 * loads the shader texts first, because create_pipelines() makes each row's module from them and
 * build() makes the pipeline from that module. A setter stores its value and then asks for a
 * rebuild in place, which reuses the modules. A row whose text or pipeline failed stays in the
 * table, and pipeline() answers it with an empty handle.
 */
#include "rendering/scene_pipelines.hpp"

#include <algorithm>

#include "helper/console_log.hpp"
#include "rendering/gpu/shader_text.hpp"
#include "rendering/shader_limits.hpp"

namespace tavik {

namespace {
constexpr std::string_view log_target = "tavik::rendering::scene_pipelines";
}

ScenePipelines::ScenePipelines(gpu::Device& device, PipelineSettings settings, std::uint32_t max_lights)
    : device_(device),
      settings_(settings),
      max_lights_(clamp_max_lights(max_lights, device.limits().max_uniform_block_size)) {
    // Each file is read once, however many rows share it, so a missing one is reported once.
    std::array<bool, shader_file_count> tried{};
    for (PipelineRow row : table_rows(settings_.ssao)) {
        const auto file = static_cast<std::size_t>(row_info(row).shader);
        // Marked before loading, so a file that failed is not tried again for the next row that
        // shares it.
        if (tried[file]) continue;
        tried[file] = true;
        auto read = gpu::shader_text::load(shader_path(row_info(row).shader));
        if (read) shader_texts_[file] = std::move(read).value();
        else log_warning(log_target, "{}; its pipelines are left out", read.error().to_string());
    }
    create_pipelines(false);
}

ScenePipelines::~ScenePipelines() { clear(); }

void ScenePipelines::clear() {
    for (ScenePipeline& entry : pipelines_) {
        if (entry.pipeline) device_.destroy(*entry.pipeline);
        if (entry.module) device_.destroy(entry.module);
    }
    pipelines_.clear();
}

// Destroys the old pipeline and resets the optional before anything can fail. A row without a
// module, or one the device refuses, therefore ends with no pipeline instead of a handle to a
// destroyed one.
void ScenePipelines::build(ScenePipeline& entry) {
    if (entry.pipeline) device_.destroy(*entry.pipeline);
    entry.pipeline.reset();
    if (!entry.module) return;
    auto made = device_.create_render_pipeline(describe_pipeline(entry.row, settings_, entry.module));
    if (made) entry.pipeline = *made;  // a refusal is logged by the device
}

void ScenePipelines::create_pipelines(bool recreate) {
    const std::vector<PipelineRow> rows = table_rows(settings_.ssao);
    // The in-place path needs one entry per row; the constructor arrives with an empty table and
    // passes false, so it takes the path below.
    if (recreate && pipelines_.size() == rows.size()) {
        for (ScenePipeline& entry : pipelines_) {
            const bool shadow = entry.row == PipelineRow::Shadow || entry.row == PipelineRow::ShadowCutout;
            if (shadow) log_info(log_target, "recreating shadow pipeline");
            else log_info(log_target, "recreating pipeline");
            build(entry);
        }
        return;
    }
    clear();
    for (PipelineRow row : rows) {
        const PipelineRowInfo& info = row_info(row);
        ScenePipeline entry{std::string(info.name), row, {}, std::nullopt, info.has_fragment, info.additive};
        const auto& text = shader_texts_[static_cast<std::size_t>(info.shader)];
        if (text) {
            const bool shadow = info.shader == ShaderFile::Shadow;
            // The shadow shader gets a light limit of 0, the others the clamped max_lights_. A row
            // without limits_applied uses its text as read.
            const std::string module_text =
                info.limits_applied ? apply_shader_limits(*text, shadow ? 0 : max_lights_) : *text;
            entry.module = device_.create_shader_module({entry.name, module_text});
        }
        build(entry);
        pipelines_.push_back(std::move(entry));
    }
}

void ScenePipelines::set_reverse_z(bool reverse_z) {
    settings_.reverse_z = reverse_z;
    create_pipelines(true);
}

void ScenePipelines::set_sample_count(std::uint32_t sample_count) {
    // A count of 0 becomes 1; 4 stays 4.
    settings_.sample_count = std::max(sample_count, 1u);
    create_pipelines(true);
}

void ScenePipelines::set_polygon_mode(gpu::PolygonMode mode) {
    settings_.polygon_mode = mode;
    create_pipelines(true);
}

gpu::PipelineHandle ScenePipelines::pipeline(PipelineRow row) const {
    for (const ScenePipeline& entry : pipelines_)
        if (entry.row == row) return entry.pipeline.value_or(gpu::PipelineHandle{});
    return {};
}

}  // namespace tavik
