#pragma once
// The draw slots of a scene renderer: one 16-byte slot per drawn primitive,
// read by the GPU occlusion test to write indirect draw arguments, with the
// map from a node to its run of slots that the draws look their arguments up
// in. The "Draw Slots Buffer" grows to powers of two and never shrinks.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "rendering/gpu/device.hpp"

namespace tavik {

// Entries a growable GPU array holds for `count`: the larger of 1024 and the
// next power of two.
std::uint64_t array_capacity(std::uint64_t count);

struct DrawSlot {
    std::uint32_t cull_object = 0;  // index of the node's cull object
    std::uint32_t index_count = 0;  // indices the draw takes
    std::uint32_t instance_count = 0;
    std::uint32_t padding = 0;

    bool operator==(const DrawSlot&) const = default;
};
static_assert(sizeof(DrawSlot) == 16);

// Node id to the node's first draw slot and its number of slots.
class SlotRangeMap {
public:
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool operator==(const Range&) const = default;
    };

    // Replaces an entry of the same id; answers the pair it replaced.
    std::optional<Range> insert(std::uint32_t node_id, std::uint32_t first, std::uint32_t count);
    std::optional<Range> find(std::uint32_t node_id) const;
    // The same ids, each with the same pair.
    bool equals(const SlotRangeMap& other) const;
    std::size_t size() const { return ranges_.size(); }

private:
    std::unordered_map<std::uint32_t, Range> ranges_;
};

// Draws that take their arguments from a buffer of 20-byte indirect entries:
// a node's draws sit at the entries of its slots.
inline constexpr std::uint64_t indirect_args_stride = 20;
struct IndirectDraws {
    gpu::BufferHandle arguments;
    const SlotRangeMap* ranges = nullptr;
};

class DrawSlots {
public:
    // An empty store whose buffer holds 1024 slots.
    explicit DrawSlots(gpu::Device& device);
    ~DrawSlots();
    DrawSlots(const DrawSlots&) = delete;
    DrawSlots& operator=(const DrawSlots&) = delete;

    // Writes the slots at offset 0 and keeps them with their map; answers true
    // when the buffer had to be made anew for them.
    bool upload(std::vector<DrawSlot> slots, SlotRangeMap ranges);
    // The slots and map equal the stored ones: an upload would change nothing.
    bool holds(const std::vector<DrawSlot>& slots, const SlotRangeMap& ranges) const;

    const std::vector<DrawSlot>& slots() const { return slots_; }
    const SlotRangeMap& ranges() const { return ranges_; }
    gpu::BufferHandle buffer() const { return buffer_; }
    std::uint64_t capacity() const { return capacity_; }

private:
    gpu::Device& device_;
    std::vector<DrawSlot> slots_;
    gpu::BufferHandle buffer_;
    SlotRangeMap ranges_;
    std::uint64_t capacity_ = 0;
};

}  // namespace tavik
