/*
 * Ranks racers from a snapshot of their entries: one comparison drives a stable sort of indices,
 * which is then turned round into a place per racer. No state is kept between calls.
 */
#include "race/standings.hpp"

#include <algorithm>
#include <compare>
#include <numeric>

namespace tavik_quil::standings {

// With 400 m laps, 2 laps done and 0.25 still to go give 2.75 * 400 = 1100; behind the line with
// 0.1 to go gives -40.
float covered(const StandingsEntry& racer, float lap_length) {
    return (static_cast<float>(racer.laps) - (racer.behind_line ? 1.0f : 0.0f) + 1.0f - racer.lap_fraction) *
           lap_length;
}

bool stands_before(const StandingsEntry& a, const StandingsEntry& b, float lap_length) {
    // A total order ranks even NaN consistently, which the sort relies on; a plain < would not.
    if (a.finish_time && b.finish_time) return std::strong_order(*a.finish_time, *b.finish_time) < 0;
    if (a.finish_time || b.finish_time) return a.finish_time.has_value();
    if (!a.measured || !b.measured) {
        if (a.measured || b.measured) return a.measured;
        if (a.grid_slot && b.grid_slot) return *a.grid_slot < *b.grid_slot;
        return a.grid_slot.has_value() && !b.grid_slot.has_value();
    }
    return std::strong_order(covered(a, lap_length), covered(b, lap_length)) > 0;
}

std::vector<std::size_t> order(std::span<const StandingsEntry> racers, float lap_length) {
    std::vector<std::size_t> indices(racers.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
        return stands_before(racers[a], racers[b], lap_length);
    });
    return indices;
}

std::vector<std::uint32_t> places(std::span<const StandingsEntry> racers, float lap_length) {
    const std::vector<std::size_t> sorted = order(racers, lap_length);
    std::vector<std::uint32_t> place(racers.size());
    // The order 2, 0, 1 gives the places 2, 3, 1.
    for (std::size_t k = 0; k < sorted.size(); ++k) place[sorted[k]] = static_cast<std::uint32_t>(k + 1);
    return place;
}

}  // namespace tavik_quil::standings
