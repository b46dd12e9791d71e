#pragma once
// Renderer: the GPU side of the whole state. It keeps the textures' and
// materials' GPU copies and one SceneRenderer per rendered scene, keyed by
// scene id; a scene's renderer is made the first frame the scene is loaded and
// rendered, and freed when the scene is unloaded or gone.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rendering/gpu_state.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/state.hpp"

namespace tavik {

class Renderer {
public:
    explicit Renderer(GpuState& gpu);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Once a frame before any camera is drawn: scene renderers made and freed,
    // settings in force applied, textures and materials uploaded, and every
    // rendered scene's data refreshed.
    void update(State& state);
    // Draws the cameras of every rendered scene, in scene order, into the target;
    // under a render scale below 1 into a smaller target first, stretched over it.
    std::vector<CameraStats> render(State& state, const RenderTarget& target);
    // The scene was unloaded: its renderer goes.
    void forget_scene(std::uint32_t scene_id);

    SceneRenderer* scene_renderer(std::uint32_t scene_id);
    // The scene renderers' mean GPU time of each timed stage (milliseconds,
    // summed over the scenes), by stage index; absent where none measured it.
    std::array<std::optional<float>, timer_kind_count> gpu_pass_times() const;
    const RenderState& render_state() const { return render_state_; }

private:
    // Only the active scenes draw: a preloaded scene waits, its default camera unseen.
    static bool rendered(const Scene& scene) {
        return scene.render && scene.active && scene.load_state == Scene::Loaded;
    }
    void follow_settings(SceneRenderer& renderer, const Rendering& rendering);
    std::vector<CameraStats> render_scenes(State& state, const RenderTarget& target);
    // The target of the scenes drawn at `scale` of `frame`, made anew when its size or samples change.
    RenderTarget scaled_target(const RenderTarget& frame, float scale);
    void release_scaled();

    GpuState& gpu_;
    RenderState render_state_;
    std::unordered_map<std::uint32_t, std::unique_ptr<SceneRenderer>> scenes_;
    // The materials the last frame's drawn nodes carried themselves.
    std::vector<ComponentItem> node_materials_;
    CaptureTarget scaled_;
};

}  // namespace tavik
