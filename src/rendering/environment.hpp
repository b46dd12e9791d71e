#pragma once
// SceneEnvironment: how a scene's environment picture is drawn. The picture
// is an equirectangular (latitude-longitude) image: direction d maps to
// u = atan(d.z, d.x) / 2pi + 1/2 and v = acos(d.y) / pi, the top row straight
// up. It serves twice, both read from the texture's mip levels (a picture
// loaded as an environment always has them):
// - as the background: a full-screen triangle drawn first in each camera's
//   colour pass, inside its viewport, without depth test or write, so the
//   scene draws over it; it replaces the clear colour;
// - as image-based light in the colour shader (common/environment.glsl):
//   diffuse from a small level (the picture's average over a wide cone, in
//   place of an irradiance map), specular along the reflected view at a level
//   that grows with roughness, weighted by an analytic fit of the split-sum
//   environment BRDF. The scene's `ibl_diffuse_intensity` (default 1) scales
//   the diffuse part.
// Without a picture (empty or disabled slot, not uploaded yet) nothing is
// drawn, the shader adds no image-based light, and a placeholder keeps the
// binding valid.

#include <optional>
#include <string>

#include "rendering/gpu/device.hpp"
#include "rendering/gpu/texture.hpp"
#include "rendering/pipeline_table.hpp"
#include "rendering/render_state.hpp"

namespace tavik {

// "shader/environment.glsl", relative to the resources folder.
inline constexpr std::string_view environment_shader_path = "shader/environment.glsl";

class SceneEnvironment {
public:
    // Reads the background shader; one that cannot be read is logged once and
    // no background is drawn (the clear colour shows).
    SceneEnvironment(gpu::Device& device, const PipelineSettings& settings);
    ~SceneEnvironment();
    SceneEnvironment(const SceneEnvironment&) = delete;
    SceneEnvironment& operator=(const SceneEnvironment&) = delete;

    // Follows the scene's slot; answers true when the picture in use changed.
    bool update(const Scene& scene, const RenderState& render_state);
    // A new sample count or colour format remakes the background pipeline.
    void set_pipeline_settings(const PipelineSettings& settings);

    bool active() const { return bound_ != placeholder_.view(); }
    // The picture at its texture unit, or the placeholder.
    gpu::BindGroupHandle bind_group() const { return group_; }
    // Records the background into the pass over its viewport; answers the draw calls (0 or 1).
    std::uint32_t draw_background(gpu::RenderPass& pass, gpu::BindGroupHandle camera_group) const;

private:
    void build_pipeline();
    void bind(gpu::TextureHandle texture);

    gpu::Device& device_;
    PipelineSettings settings_;
    std::optional<std::string> shader_text_;
    gpu::ShaderHandle module_;
    std::optional<gpu::PipelineHandle> pipeline_;
    gpu::Texture placeholder_;
    gpu::SamplerHandle sampler_;
    gpu::TextureHandle bound_;
    gpu::BindGroupHandle group_;
};

}  // namespace tavik
