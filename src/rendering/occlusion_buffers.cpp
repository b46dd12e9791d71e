/*
 * Holds one camera's visibility and indirect-argument buffers and brings visibility back to the
 * CPU without blocking. After the check pass, copy_results copies its output to the previous-frame
 * buffer and offers it to the read-back, which goes from Idle through CopyRecorded and
 * MapRequested to Idle again as poll is called. Results offered while a read-back is under way are
 * not queued; a later frame's are taken instead.
 */
#include "rendering/occlusion_buffers.hpp"

#include <algorithm>
#include <cstring>

#include "helper/console_log.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::occlusion";

// Relies on VisibilityEntry's defaults, object 0 and visible 1; a default of 0 would start
// everything as occluded.
std::vector<VisibilityEntry> all_visible(std::uint64_t capacity) {
    return std::vector<VisibilityEntry>(static_cast<std::size_t>(capacity));
}

gpu::BufferHandle make_visibility_buffer(gpu::Device& device, const char* label, std::uint64_t capacity,
                                         gpu::BufferUsage usage, bool all_visible_at_start) {
    const std::vector<VisibilityEntry> entries = all_visible_at_start ? all_visible(capacity) : std::vector<VisibilityEntry>{};
    return device.create_buffer({label, capacity * sizeof(VisibilityEntry), usage}, std::as_bytes(std::span(entries)));
}

}  // namespace

std::vector<IndirectArgsEntry> build_indirect_entries(const std::vector<DrawSlot>& slots, std::uint64_t capacity) {
    std::vector<IndirectArgsEntry> entries(static_cast<std::size_t>(capacity));
    // Surplus slots are dropped and surplus entries stay zero, which draws nothing: 3 slots at
    // capacity 4 leave entry 3 with no indices and no instances.
    for (std::size_t i = 0; i < std::min<std::size_t>(slots.size(), entries.size()); ++i)
        entries[i] = {slots[i].index_count, slots[i].instance_count, 0, 0, 0};
    return entries;
}

// ---- read-back ------------------------------------------------------------

bool VisibilityReadback::record_copy(gpu::ReadbackCommands& gpu, gpu::BufferHandle source, std::uint64_t count) {
    // A buffer waiting to be mapped cannot take another copy, so the call is refused until poll
    // returns the state to Idle.
    if (state() != ReadbackState::Idle || count == 0) return false;
    gpu.copy_buffer_to_buffer(source, 0, buffer_, 0, count * sizeof(VisibilityEntry));
    readback_count_ = count;
    state_ = static_cast<std::uint8_t>(ReadbackState::CopyRecorded);
    return true;
}

void VisibilityReadback::poll(gpu::ReadbackCommands& gpu) {
    if (state() == ReadbackState::CopyRecorded) {
        // Cleared before the request, so that an answer given at once is not overwritten.
        map_status_->store(0);
        // The callback holds its own shared pointer to the status, so it can still run after this
        // object has been destroyed.
        gpu.map_read_async(buffer_, 0, readback_count_ * sizeof(VisibilityEntry),
                           [status = map_status_](gpu::MapResult result) {
                               status->store(static_cast<std::uint8_t>(result));
                           });
        state_ = static_cast<std::uint8_t>(ReadbackState::MapRequested);
    }
    // Not an else: a request made just above can complete in this same call.
    if (state() != ReadbackState::MapRequested) return;
    gpu.poll();
    // 0 is kept for "no answer yet", so a map result must be nonzero to be noticed.
    switch (map_status_->load()) {
        case 0: return;  // still on its way: stays pending into later frames
        case static_cast<std::uint8_t>(gpu::MapResult::Failed):
            // The older results stay in place and the state returns to Idle, so the retry is the
            // next record_copy, not a second map of this copy.
            log_warning(log_target, "visibility readback map failed -> retrying");
            break;
        default: {
            const std::span<const std::byte> mapped = gpu.mapped_range(buffer_);
            const std::size_t count =
                std::min<std::size_t>(mapped.size() / sizeof(VisibilityEntry), readback_count_.load());
            std::vector<VisibilityEntry> entries(count);
            if (count > 0) std::memcpy(entries.data(), mapped.data(), count * sizeof(VisibilityEntry));
            {
                // The copy out of mapped memory happens before the lock, which then covers just
                // the move.
                std::lock_guard lock(latest_mutex_);
                latest_ = std::move(entries);
            }
            gpu.unmap(buffer_);
            break;
        }
    }
    map_status_->store(0);
    state_ = static_cast<std::uint8_t>(ReadbackState::Idle);
}

std::vector<VisibilityEntry> VisibilityReadback::latest_results() const {
    std::lock_guard lock(latest_mutex_);
    return latest_;
}

// ---- visibility buffers ---------------------------------------------------

VisibilityBuffers::VisibilityBuffers(gpu::Device& device, std::uint64_t required)
    : device_(device),
      capacity_(array_capacity(required)),
      buffer_(make_visibility_buffer(device, "visibility buffer", capacity_,
                                     gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst | gpu::BufferUsage::CopySrc,
                                     true)),
      prev_buffer_(make_visibility_buffer(device, "visibility prev buffer", capacity_,
                                          gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst, true)),
      readback_buffer_(make_visibility_buffer(device, "visibility readback buffer", capacity_,
                                              gpu::BufferUsage::MapRead | gpu::BufferUsage::CopyDst, false)),
      readback_(readback_buffer_) {}

VisibilityBuffers::~VisibilityBuffers() {
    device_.destroy(buffer_);
    device_.destroy(prev_buffer_);
    device_.destroy(readback_buffer_);
}

// Leaves the read-back alone: a pending copy still completes, and latest_results can return values
// from before the reset.
void VisibilityBuffers::reset() {
    const std::vector<VisibilityEntry> entries = all_visible(capacity_);
    device_.write_buffer(buffer_, 0, std::as_bytes(std::span(entries)));
    device_.write_buffer(prev_buffer_, 0, std::as_bytes(std::span(entries)));
}

void VisibilityBuffers::copy_results(std::uint64_t object_count) {
    const std::uint64_t count = std::min(capacity_, object_count);
    if (count == 0) return;
    device_.copy_buffer_to_buffer(buffer_, 0, prev_buffer_, 0, count * sizeof(VisibilityEntry));
    // A refusal is ignored: this frame's results then never reach the CPU, while the
    // previous-frame buffer is updated regardless.
    readback_.record_copy(device_, buffer_, count);
}

// ---- indirect arguments ---------------------------------------------------

IndirectArgs::IndirectArgs(gpu::Device& device, const std::vector<DrawSlot>& slots)
    : device_(device), capacity_(array_capacity(slots.size())) {
    constexpr auto usage = gpu::BufferUsage::Indirect | gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst;
    visible_ = device_.create_buffer({"indirect args buffer (visible)", capacity_ * sizeof(IndirectArgsEntry), usage});
    newly_visible_ =
        device_.create_buffer({"indirect args buffer (newly visible)", capacity_ * sizeof(IndirectArgsEntry), usage});
    refill(slots);
}

IndirectArgs::~IndirectArgs() {
    device_.destroy(visible_);
    device_.destroy(newly_visible_);
}

// Writes the full capacity, so shrinking from 10 slots to 6 also zeroes entries 6 to 9 left from
// before.
void IndirectArgs::refill(const std::vector<DrawSlot>& slots) {
    const std::vector<IndirectArgsEntry> visible = build_indirect_entries(slots, capacity_);
    const std::vector<IndirectArgsEntry> none(static_cast<std::size_t>(capacity_));
    device_.write_buffer(visible_, 0, std::as_bytes(std::span(visible)));
    device_.write_buffer(newly_visible_, 0, std::as_bytes(std::span(none)));
}

}  // namespace tavik
