/*
 * Measures GPU time per kind of stage with pairs of timestamp queries and keeps a sliding mean in
 * milliseconds. While a frame is recorded, stages claim query pairs; resolve then copies the
 * stamps towards a mappable buffer, and read_results fetches them without waiting, possibly some
 * frames later. One read-back is in flight at a time, and frames recorded meanwhile are dropped.
 * read_results also frees the query slots, so it belongs after resolve and before the next frame's
 * first stage.
 */
#include "rendering/gpu_timer.hpp"

#include <cstring>
#include <numeric>

#include "helper/console_log.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::gpu_timer";
constexpr std::uint64_t buffer_bytes = std::uint64_t{GpuTimer::query_count} * sizeof(std::uint64_t);
// The GPU layer's timestamps count nanoseconds.
constexpr double timestamp_period_ns = 1.0;

}  // namespace

// Null when the device has no timestamps, so callers must test the result. Stamps are resolved
// into one buffer and copied to a second, the only one that can be mapped.
std::unique_ptr<GpuTimer> GpuTimer::create(gpu::Device& device) {
    if (!device.limits().timestamps) return nullptr;
    return std::make_unique<GpuTimer>(
        device.create_query_set("gpu timer queries", query_count),
        device.create_buffer({"gpu timer resolve buffer", buffer_bytes,
                              gpu::BufferUsage::QueryResolve | gpu::BufferUsage::CopySrc}),
        device.create_buffer({"gpu timer readback buffer", buffer_bytes,
                              gpu::BufferUsage::MapRead | gpu::BufferUsage::CopyDst}));
}

GpuTimer::GpuTimer(gpu::QuerySetHandle queries, gpu::BufferHandle resolve_buffer, gpu::BufferHandle readback_buffer)
    : queries_(queries), resolve_buffer_(resolve_buffer), readback_buffer_(readback_buffer) {}

// The handles keep their values, so the timer must not be used afterwards.
void GpuTimer::release(gpu::Device& device) {
    device.destroy(queries_);
    device.destroy(resolve_buffer_);
    device.destroy(readback_buffer_);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> GpuTimer::begin_stage(TimerKind kind) {
    // When the set is full the stage simply goes unmeasured and no entry is recorded. Otherwise
    // the first stage gets queries 0 and 1, the second 2 and 3.
    if (next_query_ + 2 > query_count) return std::nullopt;
    const std::uint32_t start = next_query_;
    entries_.push_back({kind, start, start + 1});
    next_query_ += 2;
    return std::pair{start, start + 1};
}

std::optional<gpu::PassTimestampWrites> GpuTimer::single_pass(TimerKind kind) {
    const auto queries = begin_stage(kind);
    if (!queries) return std::nullopt;
    return gpu::PassTimestampWrites{queries_, queries->first, queries->second};
}

// With end_of, lets one stage span several passes: the first pass writes the start query, the last
// one the end query.
gpu::PassTimestampWrites GpuTimer::start_of(gpu::QuerySetHandle set, std::uint32_t start) {
    return {set, start, std::nullopt};
}

gpu::PassTimestampWrites GpuTimer::end_of(gpu::QuerySetHandle set, std::uint32_t end) {
    return {set, std::nullopt, end};
}

void GpuTimer::resolve(gpu::ReadbackCommands& gpu) {
    // While a read-back is on its way the readback buffer is asked to be mapped:
    // copying into it would be refused, so this frame goes unmeasured.
    if (next_query_ == 0 || pending_) return;
    // Only the claimed queries are copied: three stages use 6 queries, so 48 bytes.
    gpu.resolve_query_set(queries_, 0, next_query_, resolve_buffer_, 0);
    gpu.copy_buffer_to_buffer(resolve_buffer_, 0, readback_buffer_, 0, std::uint64_t{next_query_} * 8);
    pending_query_count_ = next_query_;
    // The entries must stay with their stamps until these arrive; read_results clears entries_ for
    // the next frame but leaves pending_entries_ alone.
    std::swap(entries_, pending_entries_);
    pending_ = true;
}

void GpuTimer::read_results(gpu::ReadbackCommands& gpu) {
    // Done even while a read-back is pending, otherwise the slots of unmeasured frames would pile
    // up until the set is full.
    next_query_ = 0;
    entries_.clear();
    if (!pending_) return;
    if (!map_requested_) {
        mapped_->reset();
        // The request is made once per read-back; map_requested_ keeps later calls to polling.
        gpu.map_read_async(readback_buffer_, 0, buffer_bytes,
                           [mapped = mapped_](gpu::MapResult result) { *mapped = result; });
        map_requested_ = true;
    }
    gpu.poll();
    if (!mapped_->has_value()) return;  // the results come in a later frame
    const bool failed = **mapped_ == gpu::MapResult::Failed;
    if (failed) log_error(log_target, "gpu timer: the timestamps could not be read back; that frame is not measured");
    else take_results(gpu.mapped_range(readback_buffer_));
    // Comes after take_results, whose span points into the mapped range. A failed mapping has
    // nothing to unmap, yet the flags below are still reset so that measuring resumes.
    if (!failed) gpu.unmap(readback_buffer_);
    mapped_->reset();
    pending_ = false;
    map_requested_ = false;
}

void GpuTimer::take_results(std::span<const std::byte> mapped) {
    // The whole buffer is mapped, but only the stamps resolved for this frame count; the rest may
    // be left from an earlier one.
    std::vector<std::uint64_t> stamps(std::min<std::size_t>(mapped.size() / 8, pending_query_count_));
    if (!stamps.empty()) std::memcpy(stamps.data(), mapped.data(), stamps.size() * 8);
    std::array<std::optional<double>, timer_kind_count> measured{};
    for (const TimerEntry& entry : pending_entries_) {
        if (entry.start_query >= stamps.size() || entry.end_query >= stamps.size()) continue;
        const std::uint64_t start = stamps[entry.start_query];
        const std::uint64_t end = stamps[entry.end_query];
        // An end before its start counts as zero, since the unsigned difference would wrap to a
        // huge time.
        const double ticks = end < start ? 0.0 : static_cast<double>(end - start);
        auto& total = measured[static_cast<std::size_t>(entry.kind)];
        // Stages of the same kind add up: 1,500,000 ns and 500,000 ns give 2.0 ms.
        total = total.value_or(0.0) + ticks * timestamp_period_ns / 1'000'000.0;
    }
    for (std::size_t kind = 0; kind < timer_kind_count; ++kind) {
        std::deque<float>& history = history_[kind];
        if (!measured[kind]) {
            // A kind absent from the measured frame loses its history, so no old mean lingers and
            // a later return starts afresh.
            history.clear();
            results_[kind].reset();
            continue;
        }
        history.push_back(static_cast<float>(*measured[kind]));
        if (history.size() > history_length) history.pop_front();
        results_[kind] = std::accumulate(history.begin(), history.end(), 0.0f) / static_cast<float>(history.size());
    }
}

}  // namespace tavik
