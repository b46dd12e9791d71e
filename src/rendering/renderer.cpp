/*
 * Drives one SceneRenderer per rendered scene around a shared RenderState. A frame calls update()
 * and then render(): the first makes and frees scene renderers, applies settings and refreshes the
 * data, the second only draws with what it finds. The materials carried by drawn nodes are known
 * only after the draw lists are built, so update() runs the render state before and after them and
 * keeps the list for the next frame. A render scale below 1 sends the drawing through an
 * intermediate target owned here.
 */
#include "rendering/renderer.hpp"

#include <algorithm>

#include "rendering/render_debug.hpp"

namespace tavik {

Renderer::Renderer(GpuState& gpu) : gpu_(gpu), render_state_(gpu.device()) {}

Renderer::~Renderer() { release_scaled(); }

void Renderer::release_scaled() {
    if (scaled_.texture) gpu_.device().destroy(scaled_.texture);
    if (scaled_.msaa_texture) gpu_.device().destroy(scaled_.msaa_texture);
    scaled_ = {};
}

RenderTarget Renderer::scaled_target(const RenderTarget& frame, float scale) {
    const auto side = [&](std::uint32_t full) {
        // Rounds to the nearest pixel and keeps at least one: 1366 at 0.75 is 1024.5, plus 0.5
        // gives 1025, while 1 at 0.25 is cut to 0 and raised to 1.
        return std::max(static_cast<std::uint32_t>(static_cast<float>(full) * scale + 0.5f), 1u);
    };
    const PhysicalSize size{side(frame.width), side(frame.height)};
    const bool samples_match = static_cast<bool>(scaled_.msaa_texture) == static_cast<bool>(frame.msaa_view);
    if (!scaled_.texture || scaled_.width != size.width || scaled_.height != size.height || !samples_match) {
        release_scaled();
        scaled_ = gpu_.create_capture_target(size);
    }
    // The multisampled texture is passed on only if the frame has one, so the scenes draw into the
    // same kind of target at either size.
    return {scaled_.texture, frame.msaa_view ? scaled_.msaa_texture : gpu::TextureHandle{}, scaled_.width,
            scaled_.height};
}

SceneRenderer* Renderer::scene_renderer(std::uint32_t scene_id) {
    auto found = scenes_.find(scene_id);
    return found == scenes_.end() ? nullptr : found->second.get();
}

std::array<std::optional<float>, timer_kind_count> Renderer::gpu_pass_times() const {
    std::array<std::optional<float>, timer_kind_count> times{};
    for (const auto& [id, renderer] : scenes_) {
        const GpuTimer* timer = renderer->gpu_timer();
        if (timer == nullptr) continue;
        // A stage stays absent until some scene has a result for it, then adds up: 1.5 ms and 0.5
        // ms in two scenes give 2.0 ms.
        for (std::size_t kind = 0; kind < timer_kind_count; ++kind)
            if (const auto ms = timer->result(static_cast<TimerKind>(kind))) times[kind] = times[kind].value_or(0.0f) + *ms;
    }
    return times;
}

void Renderer::forget_scene(std::uint32_t scene_id) { scenes_.erase(scene_id); }

void Renderer::follow_settings(SceneRenderer& renderer, const Rendering& rendering) {
    // A sample count of 0 is taken as 1. Each setter is called only when the value in force
    // differs.
    const std::uint32_t samples = std::max(gpu_.msaa_samples(), 1u);
    if (renderer.sample_count() != samples) renderer.set_sample_count(samples);
    if (renderer.reverse_z() != rendering.reverse_z) renderer.set_reverse_z(rendering.reverse_z);
}

void Renderer::update(State& state) {
    // Renderers of scenes that left the state go with them.
    std::erase_if(scenes_, [&](const auto& entry) {
        // A scene that is loaded but inactive keeps its renderer, though it is not drawn, so
        // activating it again does not build one anew.
        return std::none_of(state.scenes.begin(), state.scenes.end(), [&](const std::unique_ptr<Scene>& scene) {
            return scene->id == entry.first && scene->load_state != Scene::NotLoaded;
        });
    });

    std::vector<Scene*> rendered_scenes;
    for (const std::unique_ptr<Scene>& scene : state.scenes)
        if (rendered(*scene)) rendered_scenes.push_back(scene.get());
    // Before the draw lists with the last frame's node materials, so that the
    // items of those still in use are kept rather than freed and made again.
    render_state_.update(state, rendered_scenes, node_materials_);

    const Rendering& rendering = state.settings.rendering.values;
    state.settings.rendering.clear_color_changed = false;
    // Refers to the member, so what is gathered below lasts until the first render state update of
    // the next frame.
    std::vector<ComponentItem>& node_materials = node_materials_;
    node_materials.clear();
    for (Scene* scene : rendered_scenes) {
        // The lookup adds an empty entry for a new scene, which is filled just below.
        std::unique_ptr<SceneRenderer>& renderer = scenes_[scene->id];
        if (!renderer) {
            SceneRendererOptions options;
            options.color_format = gpu_.config().format;
            options.sample_count = std::max(gpu_.msaa_samples(), 1u);
            options.width = gpu_.config().width;
            options.height = gpu_.config().height;
            renderer = std::make_unique<SceneRenderer>(gpu_.device(), rendering, scene->settings, options);
        }
        follow_settings(*renderer, rendering);
        apply_render_debug(*renderer, state.settings.rendering.debug);
        renderer->update(*scene, rendering);
        const std::vector<ComponentItem>& used = renderer->draw_lists().materials;
        node_materials.insert(node_materials.end(), used.begin(), used.end());
    }
    // After the draw lists: they name the materials the drawn nodes use.
    render_state_.update(state, rendered_scenes, node_materials);
    for (Scene* scene : rendered_scenes) {
        // Served once the second update has made the items of materials that first appeared in
        // this frame's draw lists.
        scenes_[scene->id]->serve_dumps(render_state_, "data");
        if (state.settings.rendering.debug.dump_hzb) dump_scene_hzb(gpu_.device(), *scenes_[scene->id], *scene, "data");
    }
    // Cleared last, since the loops above still read the requests; each request thus serves a
    // single frame.
    state.settings.rendering.debug.clear_dump_requests();
}

std::vector<CameraStats> Renderer::render(State& state, const RenderTarget& target) {
    const float scale = state.settings.rendering.render_scale;
    // Written as a negation so that a NaN scale also draws at full size. The intermediate target
    // is freed as soon as it is not needed.
    if (!(scale < 1.0f)) {
        release_scaled();
        return render_scenes(state, target);
    }
    const RenderTarget scaled = scaled_target(target, scale);
    // As the frame is: what no camera covers shows black.
    gpu::ColorAttachment clear;
    clear.view = scaled.view;
    clear.clear_value = {0, 0, 0, 1};
    // A pass with no draws, ended at once, whose sole effect is the clear; it must precede the
    // scenes, which draw over it.
    gpu_.device().begin_render_pass({.label = "scaled frame clear", .color_attachments = {clear}}).end();
    std::vector<CameraStats> stats = render_scenes(state, scaled);
    gpu_.device().blit_texture(scaled.view, target.view);
    return stats;
}

std::vector<CameraStats> Renderer::render_scenes(State& state, const RenderTarget& target) {
    std::vector<CameraStats> stats;
    for (const std::unique_ptr<Scene>& scene : state.scenes) {
        if (!rendered(*scene)) continue;
        SceneRenderer* renderer = scene_renderer(scene->id);
        if (renderer == nullptr) continue;  // made by the next update
        std::vector<CameraStats> drawn = renderer->render_camera(target, *scene, render_state_, state.run_mode);
        stats.insert(stats.end(), drawn.begin(), drawn.end());
    }
    return stats;
}

}  // namespace tavik
