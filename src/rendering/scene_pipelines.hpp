#pragma once
// ScenePipelines: a scene renderer's shader texts and its fixed table of
// render pipelines. The texts are read once; each row's shader module is made
// from its text with the shader limits applied, and kept when the row's
// pipeline is rebuilt for a new sample count, polygon mode or reverse-Z.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rendering/gpu/device.hpp"
#include "rendering/pipeline_table.hpp"

namespace tavik {

struct ScenePipeline {
    std::string name;
    PipelineRow row = PipelineRow::DepthAll;
    gpu::ShaderHandle module;               // none when the row's shader file could not be read
    std::optional<gpu::PipelineHandle> pipeline;  // none until built, or when the device refused it
    bool has_fragment = true;
    bool additive = false;
};

class ScenePipelines {
public:
    // Reads the shader files the table uses; one that cannot be read is logged
    // and its rows are left without a pipeline. `max_lights` is held within
    // what one uniform block of the device takes. Builds the table.
    ScenePipelines(gpu::Device& device, PipelineSettings settings, std::uint32_t max_lights);
    ~ScenePipelines();
    ScenePipelines(const ScenePipelines&) = delete;
    ScenePipelines& operator=(const ScenePipelines&) = delete;

    // With `recreate` and a complete table, every pipeline is rebuilt in place
    // from the module it holds; otherwise the table is made anew from the
    // shader texts. Either way the table has exactly its rows afterwards.
    void create_pipelines(bool recreate);
    void set_reverse_z(bool reverse_z);
    void set_sample_count(std::uint32_t sample_count);
    void set_polygon_mode(gpu::PolygonMode mode);

    const std::vector<ScenePipeline>& table() const { return pipelines_; }
    // The built pipeline of a row, or an empty handle.
    gpu::PipelineHandle pipeline(PipelineRow row) const;
    const PipelineSettings& settings() const { return settings_; }
    std::uint32_t max_lights() const { return max_lights_; }

private:
    void build(ScenePipeline& entry);
    void clear();

    gpu::Device& device_;
    PipelineSettings settings_;
    std::uint32_t max_lights_;
    std::array<std::optional<std::string>, shader_file_count> shader_texts_;
    std::vector<ScenePipeline> pipelines_;
};

}  // namespace tavik
