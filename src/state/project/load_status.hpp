#pragma once
// LoadStatus: what the running scene loads are doing, shared between the main
// thread and the load workers (a display may read it at any time). Overlapping
// loads add up; the record resets only when a load begins while none runs.
// Lock order: the status before a progress cell.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "helper/shared.hpp"

namespace tavik {

using ProgressCell = Shared<float>;  // 0..1
using LoadingFlag = Shared<bool>;

struct LoadStatus {
    std::vector<std::pair<std::uint32_t, std::string>> loading;  // (scene id, scene name)
    std::string current;               // the file a worker reads now
    std::vector<std::string> loaded;   // sources of the finished units
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::uint32_t active_jobs = 0;
};

using LoadStatusHandle = Shared<LoadStatus>;

namespace load_status {

void begin(const LoadStatusHandle& status, const std::vector<std::pair<std::uint32_t, std::string>>& scenes,
           std::uint64_t units);
void add_units(const LoadStatusHandle& status, std::uint64_t units);
void set_current(const LoadStatusHandle& status, std::string text);
// One unit done; the progress becomes done / total (at most 1, 0 without units).
void step(const LoadStatusHandle& status, const ProgressCell& progress, const std::optional<std::string>& source);
void remove_scenes(const LoadStatusHandle& status, const std::vector<std::uint32_t>& scene_ids);
// The share of the running loads done (0..1) while the scene is one of them; none otherwise.
std::optional<float> scene_progress(const LoadStatus& status, std::uint32_t scene_id);

}  // namespace load_status

}  // namespace tavik
