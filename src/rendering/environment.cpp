/*
 * Draws a scene's environment picture as a background and keeps the bind group through which
 * shaders read it. The constructor loads the shader, builds the pipeline and binds a placeholder;
 * update() then swaps the bound texture as the scene's slot changes. The bound texture is the
 * shared state: while it is the placeholder, active() is false and draw_background() records
 * nothing. A missing shader or a refused pipeline stops the background only, as the bind group is
 * made without either.
 */
#include "rendering/environment.hpp"

#include "helper/console_log.hpp"
#include "rendering/binding_points.hpp"
#include "rendering/gpu/shader_text.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::environment";

// Around the horizon the picture wraps; at the poles it ends.
gpu::SamplerDesc environment_sampler() {
    gpu::SamplerDesc desc;
    desc.label = "environment sampler";
    desc.address_u = gpu::AddressMode::Repeat;
    desc.address_v = gpu::AddressMode::ClampToEdge;
    desc.mag_filter = desc.min_filter = desc.mipmap_filter = gpu::FilterMode::Linear;
    return desc;
}

// The uploaded picture of an enabled slot, or none.
gpu::TextureHandle slot_texture(const Scene& scene, const RenderState& render_state) {
    const std::optional<TextureState>& slot = scene.environment_texture;
    // The tests run in this order because the item may be unwrapped only once it is known to hold
    // a value.
    if (!slot || !slot->enabled || !slot->item.is_value()) return {};
    const gpu::Texture* uploaded = render_state.texture(slot->item.unwrap().read()->id);
    return uploaded == nullptr ? gpu::TextureHandle{} : uploaded->view();
}

}  // namespace

SceneEnvironment::SceneEnvironment(gpu::Device& device, const PipelineSettings& settings)
    : device_(device),
      settings_(settings),
      placeholder_(gpu::create_placeholder_texture(device, "environment", gpu::TextureKind::Colour)),
      sampler_(device.create_sampler(environment_sampler())) {
    auto read = gpu::shader_text::load(environment_shader_path);
    if (read) {
        shader_text_ = std::move(read).value();
        module_ = device_.create_shader_module({"environment background pipe", *shader_text_});
    } else {
        log_warning(log_target, "{}; no environment background is drawn", read.error().to_string());
    }
    // Without a module this leaves the pipeline empty, which draw_background() takes as nothing to
    // draw.
    build_pipeline();
    bind(placeholder_.view());
}

SceneEnvironment::~SceneEnvironment() {
    if (pipeline_) device_.destroy(*pipeline_);
    if (module_) device_.destroy(module_);
    device_.destroy(group_);
    device_.destroy(sampler_);
    placeholder_.release(device_);
}

void SceneEnvironment::build_pipeline() {
    // The old pipeline goes first, so a failed rebuild leaves none rather than one with outdated
    // settings.
    if (pipeline_) device_.destroy(*pipeline_);
    pipeline_.reset();
    if (!module_) return;
    gpu::RenderPipelineDesc desc;
    desc.label = "environment background pipe";
    desc.vertex = {module_, "vs_main", {}};
    desc.fragment = gpu::ShaderStage{module_, "fs_main", {}};
    desc.targets = {gpu::ColorTargetState{settings_.color_format, std::nullopt}};
    // Drawn before the scene: whatever the scene draws later covers it.
    desc.depth_stencil =
        gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, false, gpu::CompareFunction::Always, {}};
    desc.sample_count = settings_.sample_count;
    auto made = device_.create_render_pipeline(desc);
    if (made) pipeline_ = *made;  // a refusal is logged by the device
}

void SceneEnvironment::set_pipeline_settings(const PipelineSettings& settings) {
    // Of the settings, only these two enter the pipeline; a change in any other is stored without
    // a rebuild.
    if (settings.sample_count == settings_.sample_count && settings.color_format == settings_.color_format) {
        settings_ = settings;
        return;
    }
    settings_ = settings;
    build_pipeline();
}

void SceneEnvironment::bind(gpu::TextureHandle texture) {
    // The group is still null on the first call, which comes from the constructor. A group names a
    // fixed texture, so a new picture needs a new group, and handles taken earlier from
    // bind_group() go stale.
    if (group_) device_.destroy(group_);
    bound_ = texture;
    group_ = device_.create_bind_group(
        {"environment bind group", {{binding::environment, gpu::TextureBinding{texture, sampler_}}}});
}

bool SceneEnvironment::update(const Scene& scene, const RenderState& render_state) {
    gpu::TextureHandle wanted = slot_texture(scene, render_state);
    // A slot that is emptied, disabled or not yet uploaded falls back to the placeholder, so the
    // group stays valid and active() turns false.
    if (!wanted) wanted = placeholder_.view();
    if (wanted == bound_) return false;
    bind(wanted);
    return true;
}

std::uint32_t SceneEnvironment::draw_background(gpu::RenderPass& pass, gpu::BindGroupHandle camera_group) const {
    if (!active() || !pipeline_) return 0;
    pass.set_pipeline(*pipeline_);
    pass.set_bind_group(1, camera_group);
    pass.set_bind_group(3, group_);
    // Three vertices make the full-screen triangle; no vertex buffer is set for them.
    pass.draw(3);
    return 1;
}

}  // namespace tavik
