/*
 * Keeps the shared progress record of scene loads: begin opens a job and adds its units, step
 * counts units off, and remove_scenes closes the job. The writers take the write access
 * themselves, while scene_progress works on a record its caller already has.
 */
#include "state/project/load_status.hpp"

#include <algorithm>

namespace tavik::load_status {

void begin(const LoadStatusHandle& status, const std::vector<std::pair<std::uint32_t, std::string>>& scenes,
           std::uint64_t units) {
    auto s = status.write();
    // Tested before the increment, as the count could not be 0 after it. If a job stands at 3 of
    // 10 units and a second one brings 5, the record reads 3 of 15, so the shown share can drop.
    if (s->active_jobs == 0) *s = LoadStatus{};
    s->active_jobs += 1;
    s->loading.insert(s->loading.end(), scenes.begin(), scenes.end());
    s->total += units;
}

void add_units(const LoadStatusHandle& status, std::uint64_t units) { status.write()->total += units; }

void set_current(const LoadStatusHandle& status, std::string text) { status.write()->current = std::move(text); }

void step(const LoadStatusHandle& status, const ProgressCell& progress, const std::optional<std::string>& source) {
    auto s = status.write();
    s->done += 1;
    if (source) s->loaded.push_back(*source);
    float fraction = 0.0f;
    // 3 of 4 units give 0.75; the cap matters when more steps arrive than units were announced.
    if (s->total > 0) fraction = std::min(1.0f, static_cast<float>(s->done) / static_cast<float>(s->total));
    *progress.write() = fraction;
}

std::optional<float> scene_progress(const LoadStatus& status, std::uint32_t scene_id) {
    const bool listed = std::any_of(status.loading.begin(), status.loading.end(),
                                    [&](const auto& entry) { return entry.first == scene_id; });
    if (!listed) return std::nullopt;
    if (status.total == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(status.done) / static_cast<float>(status.total));
}

void remove_scenes(const LoadStatusHandle& status, const std::vector<std::uint32_t>& scene_ids) {
    auto s = status.write();
    // The count is unsigned: without the test, a call while no job runs would wrap it to
    // 4294967295, and begin would no longer reset the record.
    if (s->active_jobs > 0) s->active_jobs -= 1;
    std::erase_if(s->loading, [&](const auto& entry) {
        return std::find(scene_ids.begin(), scene_ids.end(), entry.first) != scene_ids.end();
    });
    // The done and total counts and the loaded sources stay readable until the next begin.
    if (s->active_jobs == 0) s->current.clear();
}

}  // namespace tavik::load_status
