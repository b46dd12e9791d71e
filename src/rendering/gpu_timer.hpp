#pragma once
// GpuTimer: how long the GPU spends in each rendering stage, from timestamp
// queries written at the start and end of the stage's passes. The results are
// read back without ever waiting for the GPU: a frame's timestamps are
// resolved and copied at the end of its recording, mapped through polls in
// later frames, and while they are on their way further frames go unmeasured.
// Each stage keeps the mean of its last 30 measured frames.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "rendering/gpu/device.hpp"

namespace tavik {

enum class TimerKind : std::uint8_t { Shadow = 0, DepthPrePass = 1, Ssao = 2, Color = 3, OcclusionCulling = 4, Gui = 5 };
inline constexpr std::size_t timer_kind_count = 6;

struct TimerEntry {
    TimerKind kind = TimerKind::Shadow;
    std::uint32_t start_query = 0;
    std::uint32_t end_query = 0;
};

class GpuTimer {
public:
    static constexpr std::uint32_t query_count = 128;
    static constexpr std::size_t history_length = 30;

    // None when the device has no timestamp queries.
    static std::unique_ptr<GpuTimer> create(gpu::Device& device);
    // Over objects made elsewhere: a query set of query_count queries, a
    // query-resolve buffer and a map-read buffer of query_count × 8 bytes each.
    GpuTimer(gpu::QuerySetHandle queries, gpu::BufferHandle resolve_buffer, gpu::BufferHandle readback_buffer);
    // Gives the query set and the buffers back.
    void release(gpu::Device& device);

    // Two query indices (start, end) for a stage, or none when this frame's queries are used up.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> begin_stage(TimerKind kind);
    // The timestamp writes of a stage that is one pass.
    std::optional<gpu::PassTimestampWrites> single_pass(TimerKind kind);
    // The writes of the first and the last pass of a stage of several passes.
    static gpu::PassTimestampWrites start_of(gpu::QuerySetHandle set, std::uint32_t start);
    static gpu::PassTimestampWrites end_of(gpu::QuerySetHandle set, std::uint32_t end);

    // At the end of a frame's recording: the frame's timestamps resolved and
    // copied for reading back, unless an earlier frame's are still on their way.
    void resolve(gpu::ReadbackCommands& gpu);
    // Before a frame's recording: starts the frame and takes an earlier frame's
    // results when their mapping has completed.
    void read_results(gpu::ReadbackCommands& gpu);
    // The stage's mean in milliseconds over its recent measured frames.
    std::optional<float> result(TimerKind kind) const { return results_[static_cast<std::size_t>(kind)]; }
    gpu::QuerySetHandle query_set() const { return queries_; }

private:
    void take_results(std::span<const std::byte> mapped);

    gpu::QuerySetHandle queries_;
    gpu::BufferHandle resolve_buffer_;
    gpu::BufferHandle readback_buffer_;
    std::uint32_t next_query_ = 0;
    std::vector<TimerEntry> entries_;
    std::vector<TimerEntry> pending_entries_;
    std::uint32_t pending_query_count_ = 0;
    bool pending_ = false;
    bool map_requested_ = false;
    // Set by the mapping's callback, which runs inside a device poll.
    std::shared_ptr<std::optional<gpu::MapResult>> mapped_ = std::make_shared<std::optional<gpu::MapResult>>();
    std::array<std::deque<float>, timer_kind_count> history_{};
    std::array<std::optional<float>, timer_kind_count> results_{};
};

}  // namespace tavik
