/*
 * Pairs a GPU storage buffer with CPU copies of the slots last written to it and of the node
 * ranges that index them. A caller can ask holds() first, because upload() writes without
 * comparing. An upload grows the buffer if the slots do not fit, writes them, then replaces both
 * copies together so that they describe the same data.
 */
#include "rendering/draw_slots.hpp"

#include <algorithm>
#include <bit>

namespace tavik {

namespace {

constexpr auto slots_usage = gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst;

gpu::BufferHandle make_buffer(gpu::Device& device, std::uint64_t capacity) {
    return device.create_buffer({"Draw Slots Buffer", capacity * sizeof(DrawSlot), slots_usage});
}

}  // namespace

// 1000 gives 1024 and 1025 gives 2048; bit_ceil(0) is 1, so an empty array still gets 1024
// entries.
std::uint64_t array_capacity(std::uint64_t count) { return std::max<std::uint64_t>(1024, std::bit_ceil(count)); }

std::optional<SlotRangeMap::Range> SlotRangeMap::insert(std::uint32_t node_id, std::uint32_t first,
                                                        std::uint32_t count) {
    auto [it, inserted] = ranges_.try_emplace(node_id, Range{first, count});
    // try_emplace leaves an existing entry untouched, so the old pair is still there to be handed
    // back.
    if (inserted) return std::nullopt;
    return std::exchange(it->second, Range{first, count});
}

std::optional<SlotRangeMap::Range> SlotRangeMap::find(std::uint32_t node_id) const {
    auto found = ranges_.find(node_id);
    if (found == ranges_.end()) return std::nullopt;
    return found->second;
}

bool SlotRangeMap::equals(const SlotRangeMap& other) const {
    if (ranges_.size() != other.ranges_.size()) return false;
    return std::all_of(ranges_.begin(), ranges_.end(), [&](const auto& entry) {
        return other.find(entry.first) == entry.second;
    });
}

DrawSlots::DrawSlots(gpu::Device& device) : device_(device), buffer_(make_buffer(device, 1024)), capacity_(1024) {}

DrawSlots::~DrawSlots() { device_.destroy(buffer_); }

bool DrawSlots::holds(const std::vector<DrawSlot>& slots, const SlotRangeMap& ranges) const {
    return slots == slots_ && ranges.equals(ranges_);
}

bool DrawSlots::upload(std::vector<DrawSlot> slots, SlotRangeMap ranges) {
    const std::uint64_t required = array_capacity(slots.size());
    const bool recreated = capacity_ < required;
    if (recreated) {
        device_.destroy(buffer_);
        buffer_ = make_buffer(device_, required);
        capacity_ = required;
    }
    if (!slots.empty()) device_.write_buffer(buffer_, 0, std::as_bytes(std::span(slots)));
    slots_ = std::move(slots);
    ranges_ = std::move(ranges);
    // True means buffer() now answers a different handle, so anything that refers to the old one
    // is stale.
    return recreated;
}

}  // namespace tavik
