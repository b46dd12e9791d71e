#pragma once
// The per-camera buffers of GPU occlusion culling: the visibility of every
// cull object (this frame's, the previous frame's, and a read-back copy the
// CPU maps frames later without waiting), and the indirect draw arguments of
// the draws visible now and of those that became visible in this frame.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "rendering/draw_slots.hpp"
#include "rendering/gpu/device.hpp"

namespace tavik {

struct VisibilityEntry {
    std::uint32_t object_id = 0;
    std::uint32_t visible = 1;  // non-zero visible, 0 occluded

    bool operator==(const VisibilityEntry&) const = default;
};
static_assert(sizeof(VisibilityEntry) == 8);

// One indexed indirect draw: the primitive's whole index list from its
// first index, base vertex 0, its instances from 0.
struct IndirectArgsEntry {
    std::uint32_t index_count = 0;
    std::uint32_t instance_count = 0;
    std::uint32_t first_index = 0;
    std::int32_t base_vertex = 0;
    std::uint32_t first_instance = 0;
};
static_assert(sizeof(IndirectArgsEntry) == 20);

// `capacity` entries: one per slot with its counts, the rest zero.
std::vector<IndirectArgsEntry> build_indirect_entries(const std::vector<DrawSlot>& slots, std::uint64_t capacity);

enum class ReadbackState : std::uint8_t { Idle = 0, CopyRecorded = 1, MapRequested = 2 };

// The visibility read-back: at most one copy in flight, mapped through polls
// that never wait; a completed map replaces the latest results.
class VisibilityReadback {
public:
    explicit VisibilityReadback(gpu::BufferHandle readback_buffer) : buffer_(readback_buffer) {}

    // Copies `count` entries from `source` when no read-back is in flight; answers whether it did.
    bool record_copy(gpu::ReadbackCommands& gpu, gpu::BufferHandle source, std::uint64_t count);
    // Once a frame after the frame's commands went to the GPU.
    void poll(gpu::ReadbackCommands& gpu);
    std::vector<VisibilityEntry> latest_results() const;
    ReadbackState state() const { return static_cast<ReadbackState>(state_.load()); }

private:
    gpu::BufferHandle buffer_;
    // Shared with the map callback, which runs inside a device poll.
    std::shared_ptr<std::atomic<std::uint8_t>> map_status_ = std::make_shared<std::atomic<std::uint8_t>>(0);
    std::atomic<std::uint8_t> state_{0};
    std::atomic<std::uint64_t> readback_count_{0};
    mutable std::mutex latest_mutex_;
    std::vector<VisibilityEntry> latest_;
};

class VisibilityBuffers {
public:
    // Capacity for `required` entries, every entry (0, visible).
    VisibilityBuffers(gpu::Device& device, std::uint64_t required);
    ~VisibilityBuffers();
    VisibilityBuffers(const VisibilityBuffers&) = delete;
    VisibilityBuffers& operator=(const VisibilityBuffers&) = delete;

    // Every entry of both the current and the previous buffer back to (0, visible).
    void reset();
    // After the occlusion test: its results become the previous frame's and,
    // when no read-back is in flight, are copied for reading back.
    void copy_results(std::uint64_t object_count);

    gpu::BufferHandle buffer() const { return buffer_; }
    gpu::BufferHandle prev_buffer() const { return prev_buffer_; }
    std::uint64_t capacity() const { return capacity_; }
    VisibilityReadback& readback() { return readback_; }
    const VisibilityReadback& readback() const { return readback_; }

private:
    gpu::Device& device_;
    std::uint64_t capacity_;
    gpu::BufferHandle buffer_;
    gpu::BufferHandle prev_buffer_;
    gpu::BufferHandle readback_buffer_;
    VisibilityReadback readback_;
};

class IndirectArgs {
public:
    // Capacity for the slots, filled from them.
    IndirectArgs(gpu::Device& device, const std::vector<DrawSlot>& slots);
    ~IndirectArgs();
    IndirectArgs(const IndirectArgs&) = delete;
    IndirectArgs& operator=(const IndirectArgs&) = delete;

    // "Visible" holds every slot's counts, "newly visible" zeros; the capacity stays.
    void refill(const std::vector<DrawSlot>& slots);

    gpu::BufferHandle visible() const { return visible_; }
    gpu::BufferHandle newly_visible() const { return newly_visible_; }
    std::uint64_t capacity() const { return capacity_; }

private:
    gpu::Device& device_;
    std::uint64_t capacity_;
    gpu::BufferHandle visible_;
    gpu::BufferHandle newly_visible_;
};

}  // namespace tavik
