#pragma once
// DebugVolumes: the GPU side of the debug display. The six instance lists go
// one after another into one storage buffer that grows by powers of two and
// never shrinks; each shape has a pipeline for its visible lines and one for
// the lines behind scene geometry, which draw fainter. Each vertex shader
// makes its shape's lines from the instance record, with no vertex buffer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rendering/camera_viewport.hpp"
#include "rendering/debug_volume_lists.hpp"
#include "rendering/gpu/device.hpp"

namespace tavik {

struct DebugDrawEntry {
    DebugShape shape = DebugShape::Box;
    std::uint32_t vertex_count = 0;
    std::uint32_t first = 0;  // instances first .. end-1 of the buffer
    std::uint32_t end = 0;
    bool hidden = false;  // the hidden parts are drawn first

    bool operator==(const DebugDrawEntry&) const = default;
};

// Where the pass draws: the colour view (multisampled, resolving into the
// frame's view, when there is one) over the depth the colour pass left.
struct DebugVolumeTarget {
    gpu::TextureHandle view;
    gpu::TextureHandle resolve_target;
    gpu::TextureHandle depth;
};

class DebugVolumes {
public:
    explicit DebugVolumes(gpu::Device& device);
    ~DebugVolumes();
    DebugVolumes(const DebugVolumes&) = delete;
    DebugVolumes& operator=(const DebugVolumes&) = delete;

    // The twelve pipelines; a missing shader file is logged and leaves none.
    void create_pipelines(gpu::TextureFormat surface_format, std::uint32_t samples, bool reverse_z);
    // Writes the lists at their offsets, growing the buffer when they do not
    // fit; answers whether the buffer (and its group) was made anew.
    bool upload(const DebugVolumeLists& lists);
    // One entry per non-empty shape. The gizmo of `selected_camera`, the
    // camera being drawn, is left out by splitting its range round it.
    std::vector<DebugDrawEntry> draw_list(std::optional<std::uint32_t> selected_camera) const;
    // One pass labelled "debug volumes pass" in the camera's viewport; answers its draw calls.
    std::uint32_t render(const DebugVolumeTarget& target, gpu::BindGroupHandle camera_group,
                         const PixelViewport& viewport, std::optional<std::uint32_t> camera_id);

    bool has_data() const { return uploaded_; }
    std::uint64_t capacity() const { return capacity_; }
    gpu::BindGroupHandle bind_group() const { return group_; }

private:
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        bool hidden = false;
    };
    void release_pipelines();
    void make_buffer(std::uint64_t capacity);

    gpu::Device& device_;
    std::optional<std::string> shader_text_;
    gpu::ShaderHandle module_;
    std::array<gpu::PipelineHandle, debug_shape_count> visible_{};
    std::array<gpu::PipelineHandle, debug_shape_count> hidden_{};
    gpu::BufferHandle instances_;
    gpu::BufferHandle view_;  // the viewport size the lines are drawn at
    gpu::BindGroupHandle group_;
    std::uint64_t capacity_ = 0;
    std::array<Range, debug_shape_count> ranges_{};
    std::vector<std::uint32_t> camera_ids_;
    bool uploaded_ = false;
};

}  // namespace tavik
