#pragma once
// SceneRenderer: what one rendered scene keeps on the GPU side: its pipeline
// table, its render data and cull records, and its two depth targets (one with
// the renderer's sample count for the colour pass, one single-sample for the
// depth pass), with the settings copied when it was made. Only the sample
// count, the polygon mode and reverse-Z change afterwards.
//
// Once a frame update() brings the scene's GPU data up to date, then
// render_camera() draws every camera in use, in scene order, into the target:
// a depth pass and a colour pass each, where only the first camera clears
// (without multisampling the colour pass reuses the depth pass's depth);
// the colour pass starts with the scene's environment picture, if any.
// Per-camera buffers are kept by camera id and freed when the camera is gone.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rendering/cull_records.hpp"
#include "rendering/debug_dumps.hpp"
#include "rendering/debug_volume_pass.hpp"
#include "rendering/draw_items.hpp"
#include "rendering/environment.hpp"
#include "rendering/frame_uniforms.hpp"
#include "rendering/gpu_timer.hpp"
#include "rendering/light_uniform.hpp"
#include "rendering/occlusion.hpp"
#include "rendering/gpu/texture.hpp"
#include "rendering/scene_pipelines.hpp"
#include "rendering/camera_viewport.hpp"
#include "rendering/render_nodes.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_render_data.hpp"
#include "rendering/shadow_pass.hpp"
#include "rendering/ssao.hpp"
#include "rendering/shadow_resources.hpp"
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

// What the cameras of a scene draw into: the frame's colour view (the resolve
// target when there is a multisampled view) at the renderer's size.
struct RenderTarget {
    gpu::TextureHandle view;
    gpu::TextureHandle msaa_view;  // none without multisampling
    std::uint32_t width = 1;
    std::uint32_t height = 1;
};

struct CameraStats {
    std::uint32_t camera_id = 0;
    std::uint32_t draw_calls = 0;
    // With occlusion culling: the object ids the latest completed read-back found occluded.
    std::vector<std::uint32_t> hidden_objects;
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

    // The clear colour, the scene-wide uniform and lights, the render node
    // list, the render data and cull records, and the draw lists of this frame.
    // The material render items are brought up to date after, in `render_state`.
    // Only what was written since the last update is looked at: the lists
    // stay until a node, a material or an instance list changes, and moved
    // instances only rewrite their records and their nodes' bounds.
    void update(Scene& scene, const Rendering& rendering);
    // Draws every camera the scene uses in this run mode; answers one record per camera drawn.
    std::vector<CameraStats> render_camera(const RenderTarget& target, Scene& scene, const RenderState& render_state,
                                           std::uint8_t run_mode);
    // One pass labelled "depth pass" or "color pass"; answers its draw calls.
    // With `indirect` every item draws with its arguments from the buffer (occlusion culling).
    std::uint32_t depth_pass(const DrawLists& lists, gpu::BindGroupHandle camera_group, const PixelViewport& viewport,
                             bool clear, const RenderState& render_state, const IndirectDraws* indirect = nullptr);
    std::uint32_t color_pass(const RenderTarget& target, const DrawLists& lists, gpu::BindGroupHandle camera_group,
                             const PixelViewport& viewport, bool clear, const RenderState& render_state,
                             const IndirectDraws* indirect = nullptr);

    const SsaoTextures& ssao_textures() const { return ssao_textures_; }

    // What the debug display shows from the next update on.
    // Its pipelines are linked when it is first switched on.
    void set_debug_volumes(const DebugVolumeSwitches& switches);
    // The debug volumes over what the colour pass drew; answers its draw calls.
    std::uint32_t render_debug_volumes(const RenderTarget& target, gpu::BindGroupHandle camera_group,
                                       const PixelViewport& viewport, std::uint32_t camera_id);

    // Asks for pictures of internal textures, written by the next serve_dumps.
    void request_dumps(const DumpRequests& requests) { dumps_ = requests; }
    // Writes the requested pictures into `folder` and clears the requests.
    void serve_dumps(const RenderState& render_state, const std::filesystem::path& folder);

    ScenePipelines& pipelines() { return pipelines_; }
    SceneRenderData& render_data() { return render_data_; }
    CullRecords& cull_records() { return cull_records_; }
    const gpu::Texture& depth_texture() const { return depth_; }
    const gpu::Texture& single_sample_depth_texture() const { return single_sample_depth_; }
    // Single-sample and filled, the colour pass tests the depth pass's own depth
    // for equality and writes none for solid surfaces: each covered pixel is
    // shaded once, however many surfaces overlap there. Without a depth pipeline
    // (its shader could not be read) the colour pass keeps a depth of its own.
    bool shares_depth() const {
        return sample_count() == 1 && pipelines_.settings().polygon_mode == gpu::PolygonMode::Fill &&
               pipelines_.pipeline(PipelineRow::DepthAll).valid();
    }
    // The depth the colour pass draws against.
    const gpu::Texture& color_depth() const { return shares_depth() ? single_sample_depth_ : depth_; }
    const Rendering& settings() const { return settings_; }
    std::uint32_t sample_count() const { return pipelines_.settings().sample_count; }
    bool reverse_z() const { return pipelines_.settings().reverse_z; }
    const DrawLists& draw_lists() const { return draw_lists_; }
    std::size_t camera_count() const { return cameras_.size(); }
    const ShadowResources& shadows() const { return shadows_; }
    DebugVolumes& debug_volumes() { return debug_volumes_; }
    // None when the renderer was made with occlusion culling off or the device cannot run it.
    const OcclusionCulling* occlusion() const { return occlusion_.get(); }
    // None when the device has no timestamp queries.
    const GpuTimer* gpu_timer() const { return timer_.get(); }
    // What the last frame's shadow pass recorded.
    const ShadowPassStats& shadow_stats() const { return shadow_stats_; }
    const SceneEnvironment& environment() const { return environment_; }

private:
    // The shadow pass of the frame, from the scene's first camera in use.
    void render_shadows(const Scene& scene, const RenderState& render_state, std::uint8_t run_mode);
    // The depth attachment both passes use: cleared by the first camera only, to the far plane.
    gpu::DepthAttachment depth_attachment(gpu::TextureHandle view, bool clear) const;
    // Sets the viewport, draws the ordinary, transparent and additive lists, and ends the pass.
    std::uint32_t draw_lists(gpu::RenderPass& pass, PassMode mode, const PixelViewport& viewport,
                             const DrawLists& lists, gpu::BindGroupHandle camera_group,
                             const RenderState& render_state, const IndirectDraws* indirect);
    // The depth passes of a camera that culls: what was visible, the HZB and the
    // check, then what became visible. Answers the draw calls.
    std::uint32_t occlusion_depth_passes(const Camera& camera, const DrawLists& lists,
                                         gpu::BindGroupHandle camera_group, const PixelViewport& viewport, bool clear,
                                         const RenderState& render_state);
    struct CameraGpu {
        gpu::BufferHandle uniform;  // CameraUniform
        gpu::BindGroupHandle group;  // light/camera/scene
        std::optional<CameraUniform> written;
        std::unique_ptr<CameraSsao> ssao;  // made when SSAO is first drawn for the camera
    };
    // The camera's SSAO passes, when SSAO is drawn this frame; answers the passes recorded.
    std::uint32_t camera_ssao(CameraGpu& camera, const CameraData& data, const PixelViewport& viewport, bool first);
    // After the SSAO textures or the depth they read were replaced.
    void forget_camera_ssao();

    // Takes the scene's data-changed flag: materials, the uniform, the lights and the pipelines made again.
    void follow_scene_data(Scene& scene);
    // The render node list, render data, cull records and draw lists of this frame.
    void prepare_nodes(Scene& scene);
    void rebuild_nodes(Scene& scene, bool culling);
    bool used_material_changed();
    void clear_joint_changes();

    void make_depth_targets();
    void make_debug_volume_pipelines();
    void write_scene_uniform(const Scene& scene, const Rendering& rendering);
    void write_scene_uniform(const SceneUniform& u);
    void write_lights(const Scene& scene, bool shadows_on);
    CameraGpu& camera_gpu(std::uint32_t camera_id);
    gpu::BindGroupHandle make_camera_group(std::uint32_t camera_id, gpu::BufferHandle camera_uniform);
    // After the atlas or another texture of the camera groups was replaced.
    void rebuild_camera_groups();
    void forget_cameras_except(const std::vector<std::uint32_t>& kept);
    void release(CameraGpu& camera);

    gpu::Device& device_;
    Rendering settings_;
    std::uint32_t width_;
    std::uint32_t height_;
    ScenePipelines pipelines_;
    SceneRenderData render_data_;
    CullRecords cull_records_;
    SceneEnvironment environment_;
    std::unique_ptr<OcclusionCulling> occlusion_;
    bool occlusion_setting_ = false;  // the rendering setting of this frame
    std::unique_ptr<GpuTimer> timer_;  // the camera passes' stages
    gpu::Texture depth_;
    gpu::Texture single_sample_depth_;
    gpu::Texture depth_pass_color_;  // what the depth pass's fragments go to; never read
    ShadowResources shadows_;
    ShadowPassStats shadow_stats_;
    DebugVolumes debug_volumes_;
    DebugVolumeSwitches debug_switches_;
    // Whether the debug volumes' pipelines match the sample count and depth direction.
    bool debug_pipelines_current_ = false;
    SsaoTextures ssao_textures_;

    std::array<double, 4> clear_color_{0.0, 0.0, 0.0, 1.0};
    gpu::BufferHandle scene_uniform_;
    gpu::BufferHandle lights_;
    gpu::BufferHandle lights_amount_;
    std::optional<SceneUniform> written_scene_;
    std::optional<std::vector<LightUniform>> written_lights_;
    std::size_t warned_light_count_ = 0;  // the light count last warned about, so the warning is not repeated
    std::unordered_map<std::uint32_t, CameraGpu> cameras_;
    DrawLists draw_lists_;
    DumpRequests dumps_;

    // What the frame preparation keeps from frame to frame.
    RenderNodeWatch node_watch_;
    std::vector<NodeItem> render_nodes_;  // every node, hidden ones too
    std::unordered_map<const void*, NodeShape> shapes_;  // by node cell
    std::vector<MaterialShape> used_materials_;  // of draw_lists_.materials, in its order
    std::vector<NodeItem> skinned_nodes_;  // their joints move without writing them
    std::vector<ComponentItem> joints_;
    bool prepared_ = false;
    bool prepared_with_culling_ = false;
};

}  // namespace tavik
