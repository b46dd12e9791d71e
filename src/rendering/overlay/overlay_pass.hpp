#pragma once
// Draws an OverlayList into a frame: after the scene, before the GUI windows are
// laid over. The list's vertices and indices go into two buffers that grow as
// needed; every batch is one indexed draw with its texture bound.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "rendering/gpu/device.hpp"
#include "rendering/overlay/overlay_list.hpp"

namespace tavik::overlay {

inline constexpr std::string_view overlay_shader_path = "shader/overlay.glsl";

class OverlayPass {
public:
    // Without its shader file the pass logs once and draws nothing.
    explicit OverlayPass(gpu::Device& device);
    ~OverlayPass();
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;

    // Blends the list over `target` (a single-sample colour texture) and answers the
    // number of draws issued: one per batch that holds triangles.
    std::uint32_t draw(const OverlayList& list, gpu::TextureHandle target);

private:
    gpu::PipelineHandle pipeline_for(gpu::TextureFormat format);
    // Makes the buffer at least `bytes` long, doubling its size.
    void reserve(gpu::BufferHandle& buffer, std::uint64_t& capacity, std::uint64_t bytes, gpu::BufferUsage usage,
                 const char* label);

    gpu::Device& device_;
    std::optional<std::string> shader_text_;
    gpu::ShaderHandle module_;
    std::unordered_map<std::uint8_t, gpu::PipelineHandle> pipelines_;  // by target format
    gpu::TextureHandle white_;
    gpu::SamplerHandle linear_clamp_;
    gpu::BufferHandle screen_;
    gpu::BufferHandle vertices_;
    gpu::BufferHandle indices_;
    std::uint64_t vertex_capacity_ = 0;
    std::uint64_t index_capacity_ = 0;
};

}  // namespace tavik::overlay
