#pragma once
// SceneRenderer: what one rendered scene keeps on the GPU side: its pipeline
// table, its render data and cull records, and its two depth targets (one with
// the renderer's sample count for the colour pass, one single-sample for the
// depth pass), with the settings copied when it was made. Only the sample
// count, the polygon mode and reverse-Z change afterwards.

#include <cstdint>

#include "rendering/cull_records.hpp"
#include "rendering/gpu/texture.hpp"
#include "rendering/scene_pipelines.hpp"
#include "rendering/scene_render_data.hpp"
#include "state/project/rendering.hpp"
#include "state/project/scene_settings.hpp"

namespace tavik {

struct SceneRendererOptions {
    gpu::TextureFormat color_format = gpu::TextureFormat::Rgba8Unorm;
    std::uint32_t sample_count = 1;  // at least 1, at most the adapter's maximum
    gpu::PolygonMode polygon_mode = gpu::PolygonMode::Fill;
    std::uint32_t width = 1;   // the surface size
    std::uint32_t height = 1;
};

class SceneRenderer {
public:
    SceneRenderer(gpu::Device& device, const Rendering& rendering, const SceneSettings& scene,
                  const SceneRendererOptions& options);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Stores the count, remakes the multisampled depth texture and rebuilds the pipelines.
    void set_sample_count(std::uint32_t sample_count);
    void set_polygon_mode(gpu::PolygonMode mode);
    // Rebuilds the pipelines; the cameras' uniforms must be rewritten with the new value.
    void set_reverse_z(bool reverse_z);
    // Remakes both depth targets at the new surface size.
    void resize(std::uint32_t width, std::uint32_t height);

    ScenePipelines& pipelines() { return pipelines_; }
    SceneRenderData& render_data() { return render_data_; }
    CullRecords& cull_records() { return cull_records_; }
    const gpu::Texture& depth_texture() const { return depth_; }
    const gpu::Texture& single_sample_depth_texture() const { return single_sample_depth_; }
    const Rendering& settings() const { return settings_; }
    std::uint32_t sample_count() const { return pipelines_.settings().sample_count; }
    bool reverse_z() const { return pipelines_.settings().reverse_z; }

private:
    void make_depth_targets();

    gpu::Device& device_;
    Rendering settings_;
    std::uint32_t width_;
    std::uint32_t height_;
    ScenePipelines pipelines_;
    SceneRenderData render_data_;
    CullRecords cull_records_;
    gpu::Texture depth_;
    gpu::Texture single_sample_depth_;
};

}  // namespace tavik
