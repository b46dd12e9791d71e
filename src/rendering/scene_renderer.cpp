#include "rendering/scene_renderer.hpp"

#include <algorithm>

namespace tavik {

namespace {

PipelineSettings pipeline_settings(const Rendering& rendering, const SceneRendererOptions& options) {
    return {options.color_format, std::max(options.sample_count, 1u), options.polygon_mode, rendering.reverse_z,
            rendering.ssao};
}

}  // namespace

SceneRenderer::SceneRenderer(gpu::Device& device, const Rendering& rendering, const SceneSettings& scene,
                             const SceneRendererOptions& options)
    : device_(device),
      settings_(rendering),
      width_(std::max(options.width, 1u)),
      height_(std::max(options.height, 1u)),
      pipelines_(device, pipeline_settings(rendering, options), scene.max_lights),
      render_data_(device),
      cull_records_(device) {
    make_depth_targets();
}

SceneRenderer::~SceneRenderer() {
    depth_.release(device_);
    single_sample_depth_.release(device_);
}

void SceneRenderer::make_depth_targets() {
    depth_.release(device_);
    single_sample_depth_.release(device_);
    depth_ = gpu::create_depth_texture(device_, sample_count(), width_, height_);
    single_sample_depth_ = gpu::create_depth_texture(device_, 1, width_, height_);
}

void SceneRenderer::set_sample_count(std::uint32_t sample_count) {
    pipelines_.set_sample_count(sample_count);
    depth_.release(device_);
    depth_ = gpu::create_depth_texture(device_, this->sample_count(), width_, height_);
}

void SceneRenderer::set_polygon_mode(gpu::PolygonMode mode) { pipelines_.set_polygon_mode(mode); }

void SceneRenderer::set_reverse_z(bool reverse_z) {
    settings_.reverse_z = reverse_z;
    pipelines_.set_reverse_z(reverse_z);
}

void SceneRenderer::resize(std::uint32_t width, std::uint32_t height) {
    width_ = std::max(width, 1u);
    height_ = std::max(height, 1u);
    make_depth_targets();
}

}  // namespace tavik
