#pragma once
// CullRecords: the per-node cull objects and per-draw slots that the GPU
// occlusion test reads, rebuilt from the render node list only when it
// changed: a different list (by its FNV-1a hash), new geometry or instance
// buffers, or a node whose world bounds moved. Draw slots are uploaded only
// when they or the nodes' runs of slots differ from the last frame's.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "helper/bounding_sphere.hpp"
#include "rendering/draw_slots.hpp"
#include "rendering/gpu/device.hpp"
#include "rendering/scene_render_data.hpp"

namespace tavik {

struct CullObject {
    float min[3]{};
    std::uint32_t padding0 = 0;
    float max[3]{};
    std::uint32_t padding1 = 0;
    std::uint32_t object_id = 0;   // the node's id
    std::uint32_t has_bounds = 0;  // 1: world bounds present and the node takes part in occlusion culling
    std::uint32_t first_slot = 0;
    std::uint32_t slot_count = 0;
};
static_assert(sizeof(CullObject) == 48);

struct CullParams {
    std::uint32_t object_count = 0;
    std::uint32_t slot_count = 0;
    std::uint32_t padding[2]{};
};
static_assert(sizeof(CullParams) == 16);

// The hash of the list: each node's id, culling and visibility settings, its
// components and its number of draw slots.
std::uint64_t render_list_hash(const std::vector<NodeItem>& nodes, const SceneRenderData& data);

class CullRecords {
public:
    explicit CullRecords(gpu::Device& device);
    ~CullRecords();
    CullRecords(const CullRecords&) = delete;
    CullRecords& operator=(const CullRecords&) = delete;

    // With occlusion culling off nothing is built, and the next frame with it
    // on rebuilds everything.
    void update(const std::vector<NodeItem>& nodes, const SceneRenderData& data, bool occlusion_culling);
    // In a frame in which the list kept its nodes, settings and buffers: the
    // cull objects of the given nodes take their world bounds again, each
    // written in place when it moved. Nothing while culling is off.
    void refresh_bounds(const std::vector<NodeItem>& nodes, const SceneRenderData& data);

    gpu::BufferHandle cull_objects_buffer() const { return objects_buffer_; }
    gpu::BufferHandle draw_slots_buffer() const { return slots_.buffer(); }
    gpu::BufferHandle params_buffer() const { return params_buffer_; }
    const std::vector<CullObject>& objects() const { return objects_; }
    const std::vector<DrawSlot>& slots() const { return slots_.slots(); }
    const SlotRangeMap& slot_ranges() const { return slots_.ranges(); }
    // The cull-object count last written to the parameters: what the occlusion test covers.
    std::uint32_t object_count() const { return written_params_ ? written_params_->object_count : 0; }
    // The slots changed in the last update (the occlusion pass refills its arguments).
    bool slots_changed() const { return slots_changed_; }
    // The "Draw Slots Buffer" was made anew in the last update.
    bool slots_buffer_recreated() const { return slots_buffer_recreated_; }
    // The cull-object buffer was made anew in the last update.
    bool objects_buffer_recreated() const { return objects_buffer_recreated_; }

private:
    gpu::Device& device_;
    gpu::BufferHandle objects_buffer_;
    DrawSlots slots_;
    gpu::BufferHandle params_buffer_;
    std::vector<CullObject> objects_;
    std::vector<std::optional<BoundingBox>> bounds_;  // each node's world bounds as last written
    std::unordered_map<std::uint32_t, std::uint32_t> object_index_;  // node id to its cull object
    std::uint64_t hash_ = 0;
    std::uint64_t data_version_ = 0;
    std::optional<CullParams> written_params_;
    bool slots_changed_ = false;
    bool slots_buffer_recreated_ = false;
    bool objects_buffer_recreated_ = false;
};

}  // namespace tavik
