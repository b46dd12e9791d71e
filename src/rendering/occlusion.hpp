#pragma once
// GPU occlusion culling of a scene renderer's cameras. Each camera keeps its
// hierarchical depth buffer, visibility buffers, indirect draw arguments and
// bind groups, made lazily and remade only when they no longer fit. A frame of
// a camera: a depth pass draws what was visible in the previous frame, the
// depth export and the downsample passes build the HZB from it, the check pass
// tests every cull object and writes the "visible" and "newly visible"
// arguments, a second depth pass draws the newly visible ones, and the colour
// pass draws the visible ones.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rendering/cull_records.hpp"
#include "rendering/hzb.hpp"
#include "rendering/occlusion_buffers.hpp"

namespace tavik {

// Binding points of resources/shader/compute/occlusion_hzb_check.glsl.
namespace occlusion_binding {
inline constexpr std::uint32_t cull_objects = 0;  // storage blocks
inline constexpr std::uint32_t visibility = 1;
inline constexpr std::uint32_t prev_visibility = 2;
inline constexpr std::uint32_t draw_slots = 3;
inline constexpr std::uint32_t visible_args = 4;
inline constexpr std::uint32_t newly_visible_args = 5;
inline constexpr std::uint32_t camera = 0;  // uniform blocks
inline constexpr std::uint32_t params = 1;
inline constexpr std::uint32_t hzb = 0;  // texture unit
}  // namespace occlusion_binding

// Workgroups of the check pass: 64 cull objects each.
std::uint32_t occlusion_check_groups(std::uint32_t object_count);

// One camera's result of the read-back step: the object ids the last completed
// read-back found visible and hidden.
struct CameraVisibility {
    std::uint32_t camera_id = 0;
    std::vector<std::uint32_t> visible;
    std::vector<std::uint32_t> hidden;
};

// What a camera brings to its occlusion resources this frame.
struct OcclusionCamera {
    std::uint32_t id = 0;
    const std::string* name = nullptr;
    gpu::BufferHandle uniform;  // CameraUniform
    CameraViewport viewport;
};

class OcclusionCulling {
public:
    // Reads and builds the two compute pipelines; without them (a shader that
    // cannot be read or compiled, logged) culling never runs.
    OcclusionCulling(gpu::Device& device, bool reverse_z);
    ~OcclusionCulling();
    OcclusionCulling(const OcclusionCulling&) = delete;
    OcclusionCulling& operator=(const OcclusionCulling&) = delete;

    void set_reverse_z(bool reverse_z);
    bool has_pipelines() const { return downsample_ && downsample_pair_ && check_; }

    // Once a frame before the cameras: on becoming active after a frame it was
    // not, every camera's visibility counts as visible again and its arguments
    // are refilled from the slots.
    void set_active(bool active, const CullRecords& records);
    bool active() const { return active_; }

    // The camera's resources made or brought up to date for this frame.
    void prepare_camera(const OcclusionCamera& camera, const CullRecords& records, gpu::TextureHandle depth,
                        std::uint32_t surface_width, std::uint32_t surface_height);
    // The camera's read-back polled; its latest results, when it has any buffers.
    std::optional<CameraVisibility> collect_visibility(std::uint32_t camera_id);
    // Whether the camera's passes run this frame: active, pipelines built, and its resources made.
    bool runs_for(std::uint32_t camera_id) const;

    // Depth export into mip 0 with `depth_export_pipeline`, then one compute pass per two higher mips.
    void build_hzb(std::uint32_t camera_id, gpu::PipelineHandle depth_export_pipeline,
                   const std::optional<gpu::PassTimestampWrites>& timestamps);
    // The check pass, then the copies of its results to the previous-frame and read-back buffers.
    void run_occlusion_check(std::uint32_t camera_id, const CullRecords& records,
                             const std::optional<gpu::PassTimestampWrites>& timestamps);

    // Where the camera's draws take their arguments; none before its resources exist.
    std::optional<IndirectDraws> visible_draws(std::uint32_t camera_id, const CullRecords& records) const;
    std::optional<IndirectDraws> newly_visible_draws(std::uint32_t camera_id, const CullRecords& records) const;

    // Cameras not named lose their resources.
    void forget_cameras_except(const std::vector<std::uint32_t>& kept);
    const gpu::Texture* hzb_texture(std::uint32_t camera_id) const;
    const VisibilityBuffers* visibility(std::uint32_t camera_id) const;

private:
    struct CameraResources {
        gpu::Texture hzb;
        std::vector<gpu::BindGroupHandle> downsample_groups;
        std::unique_ptr<VisibilityBuffers> visibility;
        std::unique_ptr<IndirectArgs> indirect;
        std::optional<DepthExportBinding> depth_export;
        std::array<float, 4> export_viewport{};
        gpu::TextureHandle export_depth;  // the depth texture the export group reads
        gpu::BindGroupHandle occlusion_group;
    };
    void build_pipelines(bool rebuild);
    void release(CameraResources& camera);

    gpu::Device& device_;
    bool reverse_z_;
    std::optional<std::string> downsample_text_;
    std::optional<std::string> check_text_;
    gpu::ShaderHandle downsample_module_;
    gpu::ShaderHandle check_module_;
    std::optional<gpu::ComputePipelineHandle> downsample_;       // one level a pass
    std::optional<gpu::ComputePipelineHandle> downsample_pair_;  // two levels a pass
    std::optional<gpu::ComputePipelineHandle> check_;
    bool active_ = false;
    std::unordered_map<std::uint32_t, CameraResources> cameras_;
};

}  // namespace tavik
